// The input is a ".fnt" file beside its page image, as the game's labels load it. A font that
// loads must keep every glyph inside its page, and a label in it must lay out and draw its
// glyphs (wrapped and not) without reading outside the page's pixels.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/bitmap_font.h"
#include "engine/label.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "engine/utf8.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

namespace fuzz_targets::bitmap_font {
namespace {

constexpr const char* kFileName = "font.fnt";
// Seeds name this page; its size is what glyph rectangles are clipped to.
constexpr const char* kPageName = "page.png";
constexpr int kPageSide = 64;
// Enough glyphs for a line break and kerning pairs, few enough to keep each input quick.
constexpr std::size_t kLabelGlyphs = 24;

void checkGlyphs(const engine::BitmapFont& font, const engine::BitmapFontDescription& description) {
    for (const auto& entry : description.glyphs) {
        const std::uint32_t id = entry.first;
        const engine::BitmapGlyph* glyph = font.glyph(id);
        if (!glyph) {
            reportViolation("glyph %u of the file is missing from the loaded font", unsigned(id));
            continue;
        }
        const engine::Texture* page = font.page(glyph->page);
        if (!page) {
            reportViolation("glyph %u is on page %d, which the font does not have", unsigned(id), glyph->page);
            continue;
        }
        if (glyph->x < 0 || glyph->y < 0 || glyph->width < 0 || glyph->height < 0 ||
            glyph->x + glyph->width > page->pixelsWide() || glyph->y + glyph->height > page->pixelsHigh())
            reportViolation("glyph %u (%d, %d, %d x %d) is not inside its %d x %d page", unsigned(id), glyph->x,
                            glyph->y, glyph->width, glyph->height, page->pixelsWide(), page->pixelsHigh());
    }
}

// The font's own glyphs in file order, a line break half way.
std::string labelText(const engine::BitmapFontDescription& description) {
    std::string text;
    std::size_t count = 0;
    for (const auto& entry : description.glyphs) {
        if (count == kLabelGlyphs) break;
        if (count == kLabelGlyphs / 2) text += '\n';
        engine::appendUtf8(text, entry.first);
        ++count;
    }
    return text;
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<engine::BitmapFontDescription> description = engine::parseBitmapFont(text);
    if (!description) return 0;

    InputRuntime rt;
    writeScratchImage(kPageName, kPageSide, kPageSide);
    if (!writeScratchFile(kFileName, data, size)) {
        reportViolation("cannot write the font file into the scratch folder");
        return 0;
    }
    const std::optional<engine::BitmapFont> font = engine::BitmapFont::load(kFileName);
    if (!font) return 0;
    checkGlyphs(*font, *description);

    engine::Scene* scene = engine::Scene::create();
    rt->sceneManager().runWithScene(scene);
    const std::string shown = labelText(*description);
    for (const float wrapWidth : {0.0f, 40.0f}) {
        engine::Label* label = engine::Label::createWithBMFont(kFileName, shown, engine::TextHAlignment::Center, wrapWidth);
        label->setPosition(48, 32);
        label->getTexture();
        scene->addChild(label);
    }
    rt->attachRenderer();
    rt->step();
    return 1;
}

}  // namespace fuzz_targets::bitmap_font
