#pragma once
// A decoded image: premultiplied 32-bit pixels (0xAARRGGBB in native byte order, rows from the
// top), with its pixel size as the content size of sprites made from it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class Texture : public Ref {
public:
    // Takes the pixels; width × height entries, top row first.
    static Texture* create(std::string name, int width, int height, std::vector<std::uint32_t> pixels);

    const std::string& name() const { return m_name; }
    int pixelsWide() const { return m_width; }
    int pixelsHigh() const { return m_height; }
    Size contentSize() const { return Size(float(m_width), float(m_height)); }
    const std::vector<std::uint32_t>& pixels() const { return m_pixels; }
    std::vector<std::uint32_t>& mutablePixels() { return m_pixels; }

private:
    Texture(std::string name, int width, int height, std::vector<std::uint32_t> pixels);

    std::string m_name;
    int m_width;
    int m_height;
    std::vector<std::uint32_t> m_pixels;
};

}  // namespace engine
