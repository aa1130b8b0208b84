/*
 * Builds autoreleased textures, moving the name and pixels from the parameters into the object; a
 * caller that keeps one must retain it, as the cache does.
 */
#include "engine/texture.h"

#include <utility>

namespace engine {

Texture::Texture(std::string name, int width, int height, std::vector<std::uint32_t> pixels)
    : m_name(std::move(name)), m_width(width), m_height(height), m_pixels(std::move(pixels)) {}

Texture* Texture::create(std::string name, int width, int height, std::vector<std::uint32_t> pixels) {
    auto* texture = new Texture(std::move(name), width, height, std::move(pixels));
    texture->autorelease();
    return texture;
}

}  // namespace engine
