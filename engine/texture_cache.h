#pragma once
// Images decoded once per name (PNG or JPEG, chosen by the file's content) and kept for the
// runtime's life.

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace engine {

class Texture;

class TextureCache {
public:
    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();

    // The texture of the named asset, or null when it is missing or cannot be decoded; that
    // gives one diagnostic naming the file, once per name.
    Texture* addImage(std::string_view name);
    // Adds a texture made in memory under a name (render textures); the cache retains it.
    void addTexture(std::string_view name, Texture* texture);
    Texture* textureForName(std::string_view name) const;
    void removeAll();

    std::size_t textureCount() const { return m_textures.size(); }
    // Every name that could not be loaded.
    const std::set<std::string, std::less<>>& failedNames() const { return m_failed; }

private:
    std::map<std::string, Texture*, std::less<>> m_textures;
    std::set<std::string, std::less<>> m_failed;
};

}  // namespace engine
