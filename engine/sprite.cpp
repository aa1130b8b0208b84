/*
 * Builds sprites and swaps their textures. Both image factories start from the plain create() and
 * end in setTexture(Texture*), where the retained texture, the image name and the content size
 * change together.
 */
#include "engine/sprite.h"

#include "engine/runtime.h"
#include "engine/texture.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint(Point(0.5f, 0.5f)); }

Sprite::~Sprite() {
    if (m_texture) m_texture->release();
}

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create(std::string_view imageFile) {
    Sprite* sprite = create();
    sprite->setTexture(imageFile);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    Sprite* sprite = create();
    sprite->setTexture(texture);
    return sprite;
}

void Sprite::setTexture(std::string_view imageFile) {
    Texture* texture = runtime().textureCache().addImage(imageFile);
    setTexture(texture);
    // A missing image still names the sprite, so tools find it by the name the game asked for.
    if (!texture) m_imageName = std::string(imageFile);
}

void Sprite::setTexture(Texture* texture) {
    // Retaining before releasing keeps the texture alive when the new one is the one already held
    // and this sprite has the last reference to it.
    if (texture) texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
    m_imageName = texture ? texture->name() : std::string();
    setContentSize(texture ? texture->contentSize() : Size());
}

}  // namespace engine
