#pragma once
// An off-screen picture that nodes are drawn into: a node in the scene that shows its texture,
// centred on its position (content size = its size, anchor in the middle), and a target that
// keeps what is drawn into it until it is cleared.
//
// Use: begin(); drawNode(...) any number of times; end(). A node drawn into it need not be in
// any scene: its own transform is taken relative to the target's origin (bottom left, y up,
// one pixel per point) and its parent chain is not used. Drawing the running scene into a
// target of the design size gives the screen as the design space lays it out.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/node.h"

namespace engine {

class Texture;

class RenderTexture : public Node {
public:
    // width × height pixels, cleared to transparent. A size below 1 or beyond the image limits
    // gives one diagnostic and an empty target that draws and saves nothing.
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;

    int pixelsWide() const { return m_width; }
    int pixelsHigh() const { return m_height; }
    // The target texture (a sprite can show it too); null for an empty target.
    Texture* getTexture() const { return m_texture; }

    // Brackets drawing into the target. drawNode() outside a begin()/end() pair, a second
    // begin() or an end() without begin() gives a diagnostic and is ignored.
    void begin();
    void drawNode(Node* node);
    void end();
    bool isDrawing() const { return m_drawing; }

    // Sets every pixel to the colour (components 0..1, straight alpha).
    void clear(float r, float g, float b, float a);

    // Reads the pixels: premultiplied 0xAARRGGBB, width × height, top row first (upright).
    const std::vector<std::uint32_t>& pixels() const;

    // Saves the picture upright as an RGBA PNG, alpha kept, under the file name in the app's
    // writable folder, replacing an older file. The name must be a plain file name (no folder
    // part): the picture never lands outside that folder. Returns false when the name is refused
    // or the file cannot be written (nothing is left at the path), with one diagnostic; or, for
    // a caller that reports the failure in its own words, with the reason in *reason instead.
    bool saveToFile(const std::string& fileName, std::string* reason = nullptr) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToFrame) override;

protected:
    RenderTexture() = default;

private:
    bool initWithSize(int width, int height);

    int m_width = 0;
    int m_height = 0;
    Texture* m_texture = nullptr;
    std::unique_ptr<Renderer> m_target;
    bool m_drawing = false;
};

}  // namespace engine
