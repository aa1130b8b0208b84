#pragma once
// A job's growable list of sprites that it keeps beyond the scene graph's own hold: each sprite
// is retained when it is appended and released when the list goes with the job layer, so an
// entry stays a valid sprite even after it has been removed from its parent.

#include <cstddef>
#include <vector>

#include "engine/sprite.h"

class RetainedSprites {
public:
    RetainedSprites() = default;
    RetainedSprites(const RetainedSprites&) = delete;
    RetainedSprites& operator=(const RetainedSprites&) = delete;
    ~RetainedSprites() {
        for (engine::Sprite* sprite : m_sprites) sprite->release();
    }

    void push_back(engine::Sprite* sprite) {
        sprite->retain();
        m_sprites.push_back(sprite);
    }
    std::size_t size() const { return m_sprites.size(); }
    // Null past the end.
    engine::Sprite* at(std::size_t i) const { return i < m_sprites.size() ? m_sprites[i] : nullptr; }
    auto begin() const { return m_sprites.begin(); }
    auto end() const { return m_sprites.end(); }

private:
    std::vector<engine::Sprite*> m_sprites;
};
