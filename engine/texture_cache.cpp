#include "engine/texture_cache.h"

#include <string>
#include <utility>

#include "engine/image.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/texture.h"

namespace engine {

TextureCache::~TextureCache() { removeAll(); }

Texture* TextureCache::addImage(std::string_view name) {
    if (Texture* cached = textureForName(name)) return cached;
    // A name that failed once is not looked up again: one diagnostic per name, and sprites
    // that keep asking for a missing image cost nothing.
    if (m_failed.count(name)) return nullptr;

    const std::string key(name);
    FileSystem& files = runtime().fileSystem();
    const std::optional<std::vector<unsigned char>> data = files.getDataFromFile(name);
    if (!data) {
        m_failed.insert(key);
        // The file system refuses names that climb out of the asset folders without saying so.
        const char* hint = key.find("..") != std::string::npos ? " (names with \"..\" segments are refused)" : "";
        diagnosticf("image \"%s\" not found in the asset folders%s; using an empty image", key.c_str(), hint);
        return nullptr;
    }
    std::string reason;
    std::optional<DecodedImage> image = decodeImage(*data, &reason);
    if (!image) {
        m_failed.insert(key);
        diagnosticf("image \"%s\" (%s) cannot be decoded: %s; using an empty image", key.c_str(),
                    files.fullPathForFilename(name).c_str(), reason.c_str());
        return nullptr;
    }
    // create() hands its reference to the autorelease pool; the cache keeps one of its own.
    Texture* texture = Texture::create(key, image->width, image->height, std::move(image->pixels));
    texture->retain();
    m_textures.emplace(key, texture);
    return texture;
}

void TextureCache::addTexture(std::string_view name, Texture* texture) {
    if (!texture) return;
    texture->retain();
    const auto it = m_textures.find(name);
    if (it != m_textures.end()) {
        it->second->release();
        it->second = texture;
    } else {
        m_textures.emplace(std::string(name), texture);
    }
    // The name has a texture now, whatever happened to it before.
    if (const auto failed = m_failed.find(name); failed != m_failed.end()) m_failed.erase(failed);
}

Texture* TextureCache::textureForName(std::string_view name) const {
    const auto it = m_textures.find(name);
    return it != m_textures.end() ? it->second : nullptr;
}

// Failed names stay remembered, so a purge does not repeat their diagnostics.
void TextureCache::removeAll() {
    std::map<std::string, Texture*, std::less<>> textures;
    textures.swap(m_textures);
    for (auto& [name, texture] : textures) texture->release();
}

}  // namespace engine
