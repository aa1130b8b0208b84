#pragma once
// Used by the game only as the holder of a texture from which plain sprites are made.

#include <string_view>

#include "engine/node.h"

namespace engine {

class Texture;

class SpriteBatchNode : public Node {
public:
    // A missing image gives a batch without a texture (sprites made from it are empty).
    static SpriteBatchNode* create(std::string_view imageFile);
    ~SpriteBatchNode() override;
    Texture* getTexture() const { return m_texture; }

private:
    SpriteBatchNode() = default;
    Texture* m_texture = nullptr;
};

}  // namespace engine
