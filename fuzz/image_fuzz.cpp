// The input is an image file's bytes as the texture cache reads them. A decoded image must be
// what textures take: as many pixels as its size says, inside the size limits, premultiplied.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/image.h"
#include "fuzz/fuzz_targets.h"

namespace fuzz_targets::image {

int fuzzOne(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::optional<engine::DecodedImage> decoded = engine::decodeImage(data, size, &error);
    if (!decoded) {
        if (error.empty()) reportViolation("a refused image gave no reason");
        return 0;
    }
    const std::int64_t width = decoded->width, height = decoded->height;
    if (width < 1 || height < 1 || width > engine::kMaxImageSide || height > engine::kMaxImageSide ||
        width * height > engine::kMaxImagePixels) {
        reportViolation("a decoded image is %lld x %lld", static_cast<long long>(width), static_cast<long long>(height));
        return 1;
    }
    if (decoded->pixels.size() != std::size_t(width * height)) {
        reportViolation("a %lld x %lld image has %zu pixels", static_cast<long long>(width),
                        static_cast<long long>(height), decoded->pixels.size());
        return 1;
    }
    for (const std::uint32_t pixel : decoded->pixels) {
        const std::uint32_t a = pixel >> 24;
        if (((pixel >> 16) & 0xFF) > a || ((pixel >> 8) & 0xFF) > a || (pixel & 0xFF) > a) {
            reportViolation("pixel 0x%08x is not premultiplied", unsigned(pixel));
            break;
        }
    }
    return 1;
}

}  // namespace fuzz_targets::image
