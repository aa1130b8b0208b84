#pragma once
// Image decoding and encoding for textures: PNG and JPEG from memory into the texture pixel
// format (premultiplied 0xAARRGGBB, rows from the top; see engine/texture.h), and PNG files
// with alpha from that format (render textures, screenshots).
//
// The bytes come from asset files that may be damaged, so every decoder is bounds-checked:
// truncated or garbage data is a failure with a reason, never a crash or a read past the end.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Larger images are refused before any pixel memory is taken: no asset of the game comes
// close, and a damaged header must not make the decoder allocate gigabytes.
inline constexpr int kMaxImageSide = 16384;
inline constexpr std::int64_t kMaxImagePixels = std::int64_t(1) << 26;  // 256 MiB of pixels

enum class ImageFormat { Unknown, Png, Jpeg };

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // width × height, premultiplied 0xAARRGGBB, top row first
};

// The format the data's magic bytes announce (the file name's extension is not trusted).
ImageFormat detectImageFormat(const unsigned char* data, std::size_t size);

// Decodes PNG (every colour type and bit depth, palette and tRNS transparency, interlaced)
// or JPEG (grey, colour, CMYK). On failure returns nothing and, when error is given, sets it
// to a one-line reason.
std::optional<DecodedImage> decodeImage(const unsigned char* data, std::size_t size, std::string* error = nullptr);
inline std::optional<DecodedImage> decodeImage(const std::vector<unsigned char>& data, std::string* error = nullptr) {
    return decodeImage(data.data(), data.size(), error);
}

// Encodes premultiplied pixels (width × height, top row first) as an 8-bit RGBA PNG with
// straight alpha, the way image files keep it. Fully transparent pixels come out as 0,0,0,0.
std::optional<std::vector<unsigned char>> encodePngData(int width, int height,
                                                        const std::uint32_t* premultipliedPixels,
                                                        std::string* error = nullptr);
// The same, written to a file; on failure nothing is left at the path.
bool encodePng(const std::string& path, int width, int height, const std::uint32_t* premultipliedPixels,
               std::string* error = nullptr);

// Conversions between straight RGBA bytes and the texture pixel format.
std::uint32_t premultipliedPixel(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
void unpremultipliedPixel(std::uint32_t pixel, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b, std::uint8_t& a);

}  // namespace engine
