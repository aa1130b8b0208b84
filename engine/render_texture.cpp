/*
 * Pairs an off-screen texture with a renderer that writes into it, and shows that texture as a
 * node. When the size is refused both stay null, and drawing, clearing, saving and showing check
 * for that. begin() and end() only switch the flag that drawNode() tests; clear() and saveToFile()
 * work whatever its state.
 */
#include "engine/render_texture.h"

#include <algorithm>
#include <cmath>

#include "engine/image.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "engine/texture.h"

namespace engine {

namespace {

const std::vector<std::uint32_t> kNoPixels;

// An embedded NUL is refused too, since C file calls would end the path there.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Clamps before scaling, so 0.5 gives 127.5 and rounds to 128, while 2.0 gives 255; NaN and
// infinities give 0.
std::uint8_t unitByte(float v) {
    return std::uint8_t(std::lround(std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) * 255.0f : 0.0f));
}

}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    auto* target = new RenderTexture();
    target->initWithSize(width, height);
    target->autorelease();
    return target;
}

bool RenderTexture::initWithSize(int width, int height) {
    setAnchorPoint(Point(0.5f, 0.5f));
    const bool fits = width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
                      std::int64_t(width) * height <= kMaxImagePixels;
    if (!fits) {
        diagnosticf("render texture: size %d x %d is not usable; the target stays empty", width, height);
        return false;
    }
    m_width = width;
    m_height = height;
    m_texture = Texture::create("", width, height, std::vector<std::uint32_t>(std::size_t(width) * height, 0u));
    // This reference is the node's own, given back in the destructor; the renderer made next
    // retains the texture separately.
    m_texture->retain();
    m_target = std::make_unique<Renderer>(*m_texture);
    setContentSize(Size(float(width), float(height)));
    return true;
}

RenderTexture::~RenderTexture() {
    m_target.reset();
    if (m_texture) m_texture->release();
}

void RenderTexture::begin() {
    if (m_drawing) {
        diagnostic("render texture: begin while already drawing; ignored");
        return;
    }
    m_drawing = true;
}

void RenderTexture::end() {
    if (!m_drawing) {
        diagnostic("render texture: end without begin; ignored");
        return;
    }
    m_drawing = false;
}

void RenderTexture::drawNode(Node* node) {
    if (!m_drawing) {
        diagnostic("render texture: drawNode outside begin and end; nothing drawn");
        return;
    }
    if (!node || !m_target) return;
    // Design and pixel size are equal, so the scale is 1 and only y flips: in a target 100 high, y
    // = 0 maps to frame row 100 and y = 100 to row 0.
    m_target->drawNode(node, Renderer::designToFrame(Size(float(m_width), float(m_height)), m_width, m_height));
}

void RenderTexture::clear(float r, float g, float b, float a) {
    if (m_target) m_target->clear(Color4B{unitByte(r), unitByte(g), unitByte(b), unitByte(a)});
}

const std::vector<std::uint32_t>& RenderTexture::pixels() const { return m_texture ? m_texture->pixels() : kNoPixels; }

bool RenderTexture::saveToFile(const std::string& fileName, std::string* reason) const {
    // Reports to the caller's string or to the log, not both, and returns false so a refusal fits
    // in one return statement.
    const auto refuse = [reason](const std::string& why) {
        if (reason) *reason = why;
        else diagnosticf("render texture: %s", why.c_str());
        return false;
    };
    if (!isPlainFileName(fileName)) return refuse("\"" + fileName + "\" is not a plain file name; not saved");
    const std::string path = runtime().fileSystem().getWritablePath() + fileName;
    if (!m_texture) return refuse("the target is empty; " + path + " not saved");
    std::string error;
    if (!encodePng(path, m_width, m_height, m_texture->pixels().data(), &error))
        return refuse("cannot save " + path + ": " + error);
    return true;
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& nodeToFrame) {
    if (!m_texture) return;
    // The pixels are already multiplied by their alpha, so a blend that multiplied by source alpha
    // again would darken translucent parts.
    renderer.drawTexture(*m_texture, Rect(0, 0, float(m_width), float(m_height)), Rect(Point(), getContentSize()),
                         nodeToFrame, getColor(), getOpacity(), kBlendPremultiplied);
}

}  // namespace engine
