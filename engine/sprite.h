#pragma once
// A textured node. Its content size is its texture's pixel size; a sprite whose image is
// missing is empty (0 × 0) and draws nothing.

#include <string>
#include <string_view>

#include "engine/color.h"
#include "engine/node.h"

namespace engine {

class Texture;

class Sprite : public Node {
public:
    // From an image file; a missing file gives an empty sprite (never null).
    static Sprite* create(std::string_view imageFile);
    // From a texture (a batch's, a render texture's); its image name is the texture's name.
    static Sprite* createWithTexture(Texture* texture);
    // With no image.
    static Sprite* create();
    ~Sprite() override;

    // Replaces the texture and resets the content size to the new image.
    void setTexture(std::string_view imageFile);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return m_texture; }
    const std::string& imageName() const override { return m_imageName; }

    // Flips mirror the image only, not the children.
    void setFlippedX(bool flipped) { m_flippedX = flipped; }
    void setFlippedY(bool flipped) { m_flippedY = flipped; }
    bool isFlippedX() const { return m_flippedX; }
    bool isFlippedY() const { return m_flippedY; }

    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    // Draws the whole texture over the content rectangle (engine/sprite_draw.cpp).
    void draw(Renderer& renderer, const AffineTransform& nodeToFrame) override;

protected:
    Sprite();

private:
    Texture* m_texture = nullptr;
    std::string m_imageName;
    bool m_flippedX = false;
    bool m_flippedY = false;
    BlendFunc m_blendFunc = kBlendPremultiplied;
};

}  // namespace engine
