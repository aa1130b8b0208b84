// Decoding PNG and JPEG into premultiplied texture pixels, refusing damaged data without
// crashing, and writing PNG files with alpha.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "engine/image.h"

using engine::decodeImage;
using engine::DecodedImage;

namespace {

using Bytes = std::vector<unsigned char>;

// Straight colour, so r, g and b are not yet scaled by a. All four are meant to lie in 0..255;
// they are ints so that the arithmetic on them cannot wrap.
struct Rgba {
    int r, g, b, a;
};

// The premultiplied pixel a straight colour should become, computed the slow, obvious way.
std::uint32_t expectedPremultiplied(Rgba c) {
    // Rounds to nearest: 200 at alpha 128 is 100.39 and becomes 100. Alpha 255 leaves a channel as
    // it is, and alpha 0 turns every channel into 0, so a fully transparent colour becomes the
    // pixel 0 whatever its r, g and b.
    auto mul = [&](int v) { return std::uint32_t(std::lround(v * c.a / 255.0)); };
    // Packed as 0xAARRGGBB. No masks are needed, because for inputs in 0..255 no product exceeds
    // 255.
    return (std::uint32_t(c.a) << 24) | (mul(c.r) << 16) | (mul(c.g) << 8) | mul(c.b);
}

// One 8-bit channel of a packed pixel: shift 24 gives alpha, 16 red, 8 green and 0 blue.
int channel(std::uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); }

Bytes readFile(const std::filesystem::path& path) {
    // Binary mode keeps line-end bytes as they are. A file that cannot be opened gives an empty
    // result, which the caller has to check.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes placeholder(const char* name) {
    Bytes data = readFile(std::filesystem::path(PLACEHOLDER_DIR) / name);
    // EXPECT rather than ASSERT, since ASSERT needs a function returning void. A missing file is
    // reported here by name and the empty data still goes back to the test.
    EXPECT_FALSE(data.empty()) << name << " is missing from the placeholder pack";
    return data;
}

// ---- Test files written with libpng directly, to cover every layout a PNG can have ----------

struct PngLayout {
    // One of libpng's PNG_COLOR_TYPE_ values; channelsOf() turns it into the number of samples per
    // pixel.
    int colorType;
    // Bits per sample, not per pixel: 8 with RGB means 24 bits a pixel.
    int bitDepth;
    bool interlaced = false;
    std::vector<png_color> palette = {};
    // Alpha for the first palette entries only; entries beyond the end of this list are opaque.
    // With {255, 128}, index 1 is half transparent and index 2 is solid.
    std::vector<png_byte> paletteAlpha = {};
    bool transparentColor = false;  // tRNS for grey or RGB files
    // Read only when transparentColor is set. Its members run index, red, green, blue, gray, so
    // {0, 0, 0, 0, 100} names grey value 100 and {0, 0, 255, 0, 0} names pure green.
    png_color_16 transparent = {};
};

struct PngWriteState {
    // Borrowed: the vector must outlive the write.
    Bytes* out;
};

// libpng calls this for each piece of output, and the pieces are joined in call order. The io
// pointer is the one handed to png_set_write_fn().
void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
    state->out->insert(state->out->end(), data, data + length);
}

// Kept apart from makePng() because libpng reports errors with longjmp, which must not skip the
// destructors of C++ objects. So this function has only plain locals, and the vectors live in its
// caller.
bool writeRawPng(PngWriteState& state, const PngLayout& layout, int width, int height, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 at first; a libpng error in a later call lands here a second time with a
    // nonzero value, and the write ends with false after its structures are released.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &state, appendPngBytes, nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), layout.bitDepth, layout.colorType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    // The palette is set before its alpha list, which refers to palette entries.
    if (!layout.palette.empty()) png_set_PLTE(png, info, layout.palette.data(), int(layout.palette.size()));
    if (!layout.paletteAlpha.empty())
        png_set_tRNS(png, info, layout.paletteAlpha.data(), int(layout.paletteAlpha.size()), nullptr);
    // For grey and RGB files tRNS holds a single colour instead of a list: pixels that match it
    // exactly are transparent, the rest opaque.
    if (layout.transparentColor) png_set_tRNS(png, info, nullptr, 0, &layout.transparent);
    // Only the pointers are handed over, so the caller's rows must stay alive and in place until
    // png_write_png() returns.
    png_set_rows(png, info, rows);
    // Writes header, image and end in one call, including the Adam7 passes if asked for. The
    // identity transform means the rows must already be packed as the file stores them, which
    // makePng() does.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

int channelsOf(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY: return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
        default: return 1;  // palette index
    }
}

// samples: width × channels values per row, each at the layout's bit depth, packed here the way
// PNG stores them (most significant bits first, 16-bit values big-endian).
Bytes makePng(const PngLayout& layout, int width, int height, const std::vector<unsigned>& samples) {
    // Samples per row, not pixels: a 3-pixel RGB row has 9.
    const int perRow = width * channelsOf(layout.colorType);
    // Rounds up to whole bytes, as each PNG row starts on a byte: three 4-bit samples are 12 bits,
    // and (12 + 7) / 8 gives 2 bytes.
    const std::size_t rowBytes = (std::size_t(perRow) * std::size_t(layout.bitDepth) + 7) / 8;
    // The rows must start as zeros, because samples smaller than a byte are merged in with |=
    // below.
    std::vector<Bytes> rows(std::size_t(height), Bytes(rowBytes, 0));
    for (int y = 0; y < height; ++y) {
        for (int i = 0; i < perRow; ++i) {
            // The samples run row by row from the top, so the caller must supply at least height ×
            // perRow of them; nothing here checks the count.
            const unsigned v = samples[std::size_t(y * perRow + i)];
            Bytes& row = rows[std::size_t(y)];
            if (layout.bitDepth == 16) {
                // High byte first. Test values of the form v * 257 have both bytes equal to v (100
                // * 257 is 0x6464), so reducing them to 8 bits gives exactly v.
                row[std::size_t(i) * 2] = png_byte(v >> 8);
                row[std::size_t(i) * 2 + 1] = png_byte(v & 0xFF);
            } else if (layout.bitDepth == 8) {
                row[std::size_t(i)] = png_byte(v);
            } else {
                // Offset of the sample's first bit within the row. Depths 1, 2 and 4 divide 8, so
                // a sample never straddles two bytes.
                const int bit = i * layout.bitDepth;
                // Shifts the sample to its place counted from the top bit. At depth 2 the samples
                // 0, 1, 2, 3 move by 6, 4, 2 and 0 bits and give the byte 0x1B.
                row[std::size_t(bit / 8)] |= png_byte(v << (8 - layout.bitDepth - bit % 8));
            }
        }
    }
    // Collected only after all rows have their final size, since a resize could move the data
    // these pointers refer to.
    std::vector<png_bytep> pointers;
    for (Bytes& row : rows) pointers.push_back(row.data());
    Bytes out;
    PngWriteState state{&out};
    EXPECT_TRUE(writeRawPng(state, layout, width, height, pointers.data()));
    return out;
}

// ---- Test JPEGs written with libjpeg directly --------------------------------------------------

struct JpegWriteErrors {
    // Must stay the first member: libjpeg knows only the address of this manager, and
    // jpegWriteFailed() casts that address back to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Replaces libjpeg's standard handler, which ends the process. The jump goes back to the setjmp in
// writeRawJpeg(), so a failed write becomes a return value of false.
void jpegWriteFailed(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegWriteErrors*>(cinfo->err)->jump, 1); }

struct JpegLayout {
    // The colour space of the samples handed in. It must agree with components: 3 for JCS_RGB, 1
    // for JCS_GRAYSCALE, 4 for JCS_CMYK.
    J_COLOR_SPACE space;
    int components;
    bool progressive = false;
};

// Like writeRawPng(), it holds no C++ object with a destructor, because an error leaves by
// longjmp. On success *buffer is memory from malloc that the caller must free.
bool writeRawJpeg(const JpegLayout& layout, int width, int height, unsigned char* samples, unsigned char** buffer,
                  unsigned long* size) {
    jpeg_compress_struct cinfo;
    JpegWriteErrors errors;
    // The error manager is installed before jpeg_create_compress(), so that a failure there is
    // already handled. jpeg_std_error() fills in every handler, hence the own error_exit is set
    // after it.
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegWriteFailed;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, buffer, size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = layout.components;
    cinfo.in_color_space = layout.space;
    // Needs in_color_space to be set already, since it chooses the file's colour space and
    // sampling from it. Quality and progression come afterwards, or this call would overwrite
    // them.
    jpeg_set_defaults(&cinfo);
    // A high quality keeps the loss on a flat colour small enough for the tolerance of 3 that the
    // colour test allows.
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (layout.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // next_scanline is advanced by the library as it accepts rows, so the loop needs no counter of
    // its own.
    while (cinfo.next_scanline < cinfo.image_height) {
        // One byte per component and no padding between rows: row 2 of a 24-pixel RGB image starts
        // at byte 2 * 72 = 144.
        JSAMPROW row = samples + std::size_t(cinfo.next_scanline) * std::size_t(width * layout.components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// Every pixel the same colour: samples is one pixel's components.
Bytes makeJpeg(const JpegLayout& layout, int width, int height, const std::vector<unsigned char>& pixel) {
    std::vector<unsigned char> samples;
    for (int i = 0; i < width * height; ++i) samples.insert(samples.end(), pixel.begin(), pixel.end());
    // Null and size 0 tell jpeg_mem_dest() to allocate the output itself.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    EXPECT_TRUE(writeRawJpeg(layout, width, height, samples.data(), &buffer, &size));
    Bytes out(buffer, buffer + size);
    // The buffer came from malloc inside libjpeg, so it takes free, not delete, and only after the
    // bytes have been copied.
    std::free(buffer);
    return out;
}

// Rows of varied colour and alpha, as premultiplied pixels.
std::vector<std::uint32_t> gradient(int width, int height) {
    std::vector<std::uint32_t> pixels;
    // At the 20 × 10 used below nothing wraps: red reaches 209, green 207, blue 171, and alpha
    // falls from 255 to 122. Larger sizes would wrap in the 8-bit casts.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(engine::premultipliedPixel(std::uint8_t(x * 11), std::uint8_t(y * 23), std::uint8_t(x * y),
                                                        std::uint8_t(255 - x * 7)));
    return pixels;
}

Bytes encoded(int width, int height, const std::vector<std::uint32_t>& pixels) {
    const auto data = engine::encodePngData(width, height, pixels.data());
    EXPECT_TRUE(data.has_value());
    // A failed encode is reported above and then yields empty data, so the calling test goes on to
    // fail in its decode rather than reading a missing value.
    return data.value_or(Bytes());
}

// ---- Every PNG layout decodes to the same straight colours ------------------------------------

struct PngCase {
    const char* name;
    PngLayout layout;
    int width;
    // Raw values at the layout's own bit depth, or palette indices; expected holds the straight
    // 8-bit colours they stand for.
    std::vector<unsigned> samples;
    std::vector<Rgba> expected;
};

TEST(ImageDecodeTest, EveryPngLayoutGivesPremultipliedPixels) {
    const std::vector<png_color> rgbPalette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}};
    // Low depths are stretched to the full 0..255 range: a 2-bit value counts 85 a step (2 gives
    // 170), a 4-bit value 17 (8 gives 136). Palette and tRNS cases must come out with real alpha,
    // and any alpha of 0 must give pixel 0.
    const std::vector<PngCase> cases = {
        {"grey 1-bit", {PNG_COLOR_TYPE_GRAY, 1}, 4, {0, 1, 1, 0},
         {{0, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}}},
        {"grey 2-bit", {PNG_COLOR_TYPE_GRAY, 2}, 4, {0, 1, 2, 3},
         {{0, 0, 0, 255}, {85, 85, 85, 255}, {170, 170, 170, 255}, {255, 255, 255, 255}}},
        {"grey 4-bit", {PNG_COLOR_TYPE_GRAY, 4}, 3, {0, 15, 8},
         {{0, 0, 0, 255}, {255, 255, 255, 255}, {136, 136, 136, 255}}},
        {"grey 8-bit", {PNG_COLOR_TYPE_GRAY, 8}, 3, {0, 100, 255},
         {{0, 0, 0, 255}, {100, 100, 100, 255}, {255, 255, 255, 255}}},
        {"grey 16-bit", {PNG_COLOR_TYPE_GRAY, 16}, 3, {0, 100 * 257, 65535},
         {{0, 0, 0, 255}, {100, 100, 100, 255}, {255, 255, 255, 255}}},
        {"grey with a transparent value",
         {PNG_COLOR_TYPE_GRAY, 8, false, {}, {}, true, png_color_16{0, 0, 0, 0, 100}}, 3, {0, 100, 255},
         {{0, 0, 0, 255}, {0, 0, 0, 0}, {255, 255, 255, 255}}},
        {"grey and alpha 8-bit", {PNG_COLOR_TYPE_GRAY_ALPHA, 8}, 3, {200, 128, 50, 0, 255, 255},
         {{200, 200, 200, 128}, {50, 50, 50, 0}, {255, 255, 255, 255}}},
        {"grey and alpha 16-bit", {PNG_COLOR_TYPE_GRAY_ALPHA, 16}, 2, {200 * 257, 128 * 257, 65535, 1 * 257},
         {{200, 200, 200, 128}, {255, 255, 255, 1}}},
        {"RGB 8-bit", {PNG_COLOR_TYPE_RGB, 8}, 3, {255, 0, 0, 0, 255, 0, 1, 2, 3},
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {1, 2, 3, 255}}},
        {"RGB 16-bit", {PNG_COLOR_TYPE_RGB, 16}, 2, {65535, 0, 10 * 257, 20 * 257, 30 * 257, 40 * 257},
         {{255, 0, 10, 255}, {20, 30, 40, 255}}},
        {"RGB with a transparent colour",
         {PNG_COLOR_TYPE_RGB, 8, false, {}, {}, true, png_color_16{0, 0, 255, 0, 0}}, 3,
         {255, 0, 0, 0, 255, 0, 0, 0, 255}, {{255, 0, 0, 255}, {0, 0, 0, 0}, {0, 0, 255, 255}}},
        {"RGBA 8-bit", {PNG_COLOR_TYPE_RGB_ALPHA, 8}, 3, {200, 100, 50, 128, 10, 20, 30, 0, 1, 2, 3, 255},
         {{200, 100, 50, 128}, {10, 20, 30, 0}, {1, 2, 3, 255}}},
        {"RGBA 16-bit", {PNG_COLOR_TYPE_RGB_ALPHA, 16}, 1, {250 * 257, 125 * 257, 60 * 257, 77 * 257},
         {{250, 125, 60, 77}}},
        {"palette 8-bit with alpha", {PNG_COLOR_TYPE_PALETTE, 8, false, rgbPalette, {255, 128}}, 3, {0, 1, 2},
         {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 255}}},
        {"palette 2-bit", {PNG_COLOR_TYPE_PALETTE, 2, false, rgbPalette}, 4, {3, 2, 1, 0},
         {{10, 20, 30, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}}},
        {"palette 4-bit with alpha", {PNG_COLOR_TYPE_PALETTE, 4, false, rgbPalette, {0, 0, 0, 64}}, 2, {3, 0},
         {{10, 20, 30, 64}, {255, 0, 0, 0}}},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = makePng(c.layout, c.width, 1, c.samples);
        std::string error;
        const auto image = decodeImage(file, &error);
        // ASSERT here and for the pixel count below, because the lines after them dereference the
        // image and index its pixels.
        ASSERT_TRUE(image.has_value()) << error;
        ASSERT_EQ(image->width, c.width);
        ASSERT_EQ(image->height, 1);
        ASSERT_EQ(image->pixels.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(image->pixels[i], expectedPremultiplied(c.expected[i])) << "pixel " << i << std::hex
                                                                              << " got 0x" << image->pixels[i];
    }
}

TEST(ImageDecodeTest, InterlacedPngKeepsEveryPixelInPlace) {
    constexpr int kSide = 11;  // not a multiple of 8, so every Adam7 pass has ragged edges
    std::vector<unsigned> samples;
    std::vector<Rgba> expected;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // Red gives the column and green the row, so no two pixels are alike and one put in
            // the wrong place is noticed. Alpha goes only from 255 down to 235, which leaves these
            // steps distinct after premultiplication.
            const Rgba c{x * 23, y * 23, (x * y) % 256, 255 - x - y};
            expected.push_back(c);
            samples.insert(samples.end(), {unsigned(c.r), unsigned(c.g), unsigned(c.b), unsigned(c.a)});
        }
    PngLayout layout{PNG_COLOR_TYPE_RGB_ALPHA, 8};
    layout.interlaced = true;
    const auto image = decodeImage(makePng(layout, kSide, kSide, samples));
    ASSERT_TRUE(image.has_value());
    // The index runs row by row, so i % kSide is the column and i / kSide the row in the message.
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(image->pixels[i], expectedPremultiplied(expected[i])) << "pixel (" << i % kSide << ", " << i / kSide << ")";
}

TEST(ImageDecodeTest, RowsComeTopFirst) {
    // Two rows: red on top, blue below.
    const Bytes file = makePng({PNG_COLOR_TYPE_RGB, 8}, 1, 2, {255, 0, 0, 0, 0, 255});
    const auto image = decodeImage(file);
    ASSERT_TRUE(image.has_value());
    // Opaque pixels keep their straight colour, so the literals read directly as alpha, red,
    // green, blue. A decoder that filled rows from the bottom would swap the two values.
    EXPECT_EQ(image->pixels[0], 0xFFFF0000u);
    EXPECT_EQ(image->pixels[1], 0xFF0000FFu);
}

// ---- JPEG ---------------------------------------------------------------------------------------

struct JpegCase {
    const char* name;
    JpegLayout layout;
    // The components handed to the compressor, in the layout's colour space; expected is the RGB
    // colour they must decode to.
    std::vector<unsigned char> pixel;
    Rgba expected;
};

TEST(ImageDecodeTest, JpegColourSpacesGiveOpaquePixels) {
    const std::vector<JpegCase> cases = {
        {"colour", {JCS_RGB, 3}, {200, 100, 50}, {200, 100, 50, 255}},
        {"progressive colour", {JCS_RGB, 3, true}, {30, 160, 220}, {30, 160, 220, 255}},
        {"grey", {JCS_GRAYSCALE, 1}, {77}, {77, 77, 77, 255}},
        // libjpeg writes CMYK with the Adobe marker, whose ink values are stored inverted: this is red.
        {"CMYK", {JCS_CMYK, 4}, {255, 0, 0, 255}, {255, 0, 0, 255}},
    };
    for (const JpegCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto image = decodeImage(makeJpeg(c.layout, 24, 16, c.pixel), &error);
        ASSERT_TRUE(image.has_value()) << error;
        EXPECT_EQ(image->width, 24);
        EXPECT_EQ(image->height, 16);
        // First, middle and last pixel stand for the whole flat image; the middle index 192 is the
        // start of row 8.
        for (std::uint32_t pixel : {image->pixels.front(), image->pixels[image->pixels.size() / 2], image->pixels.back()}) {
            // Alpha must be exact despite the lossy format. Being 255, it also makes premultiplied
            // and straight channels equal, so the channels below compare directly with the
            // expected colour.
            EXPECT_EQ(channel(pixel, 24), 255);
            // Lossy, but a flat colour comes back within a few steps.
            EXPECT_NEAR(channel(pixel, 16), c.expected.r, 3);
            EXPECT_NEAR(channel(pixel, 8), c.expected.g, 3);
            EXPECT_NEAR(channel(pixel, 0), c.expected.b, 3);
        }
    }
}

// ---- The placeholder pack, as the game sees it --------------------------------------------------

// A PNG placeholder has real art's soft edge: see-through corners and an anti-aliased rim; the
// border just inside it is opaque and darker than the middle. A JPEG has no alpha and stays a box.
TEST(ImageDecodeTest, PlaceholderImagesAreTintedBoxesWithADarkerBorderAndASoftEdge) {
    struct Case {
        const char* name;
        int width, height;
        // It differs per image, as the soft edge is wider on the large box (row 3) than on the 8 ×
        // 8 one (row 1).
        int borderRow;  // a row of the opaque border, inside the soft edge
        bool jpeg;
    };
    for (const Case& c : {Case{"test_box.png", 100, 50, 3, false}, Case{"test_red.png", 8, 8, 1, false},
                          Case{"test_photo.jpg", 64, 32, 1, true}}) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto image = decodeImage(placeholder(c.name), &error);
        ASSERT_TRUE(image.has_value()) << error;
        ASSERT_EQ(image->width, c.width);
        ASSERT_EQ(image->height, c.height);
        auto at = [&](int x, int y) { return image->pixels[std::size_t(y * c.width + x)]; };
        const std::uint32_t centre = at(c.width / 2, c.height / 2);
        const std::uint32_t border = at(c.width / 2, c.borderRow);
        EXPECT_EQ(channel(centre, 24), 255);
        EXPECT_EQ(channel(border, 24), 255);
        // The margin of 20 applies to each colour channel, so the border has to be clearly darker
        // and not just differ by rounding or JPEG loss.
        for (int shift : {16, 8, 0}) EXPECT_LT(channel(border, shift) + 20, channel(centre, shift));
        if (c.jpeg) {
            for (std::uint32_t pixel : image->pixels) ASSERT_EQ(channel(pixel, 24), 255) << "a JPEG is opaque";
            // The remaining checks concern transparency, which a JPEG cannot have.
            continue;
        }
        // A see-through premultiplied pixel is 0 in all four channels, so the whole word can be
        // compared with 0.
        for (const auto& [x, y] : {std::pair{0, 0}, {c.width - 1, 0}, {0, c.height - 1}, {c.width - 1, c.height - 1}})
            EXPECT_EQ(at(x, y), 0u) << "corner " << x << "," << y << " is see-through";
        const std::uint32_t rim = at(c.width / 2, 0);
        EXPECT_GT(channel(rim, 24), 0) << "the rim is anti-aliased, not cut";
        EXPECT_LT(channel(rim, 24), 255);
        // A premultiplied channel is colour × alpha / 255 and so cannot exceed alpha. Straight
        // colours stored by mistake would break this at the half-transparent rim.
        for (int shift : {16, 8, 0}) EXPECT_LE(channel(rim, shift), channel(rim, 24)) << "premultiplied";
    }
}

TEST(ImageDecodeTest, PlaceholderOverlayIsClearInsideItsOutline) {
    const auto image = decodeImage(placeholder("test_overlay.png"));
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, 40);
    ASSERT_EQ(image->height, 40);
    // Row 20, column 20: the centre of the 40 × 40 image.
    EXPECT_EQ(image->pixels[20 * 40 + 20], 0u) << "the image under an overlay must show through";
    EXPECT_EQ(image->pixels.front(), 0u) << "its corners are see-through";
    // Row 3 at the middle column lies on the outline, which must be partly transparent: neither
    // clear nor solid.
    const std::uint32_t outline = image->pixels[3 * 40 + 20];
    EXPECT_GT(channel(outline, 24), 0);
    EXPECT_LT(channel(outline, 24), 255);
    for (int shift : {16, 8, 0}) EXPECT_LE(channel(outline, shift), channel(outline, 24)) << "premultiplied";
}

// Shapes drawn over a picture are see-through inside as well: between the rays, in the ring's
// middle, around a spot.
TEST(ImageDecodeTest, PlaceholderShapesAreSeeThroughInsideToo) {
    constexpr int kSide = 64;
    constexpr double kPi = 3.14159265358979323846;
    struct Case {
        const char* name;
        double radius;  // of the circle sampled around the centre
        // Equal values mean an unbroken line along the circle, as for the ring; a wide range means
        // the circle crosses both shape and gap, as for the rays.
        int lowest, highest;  // the alpha range on that circle, each within 30
        int centre;  // the alpha at the centre, within 30
    };
    for (const Case& c : {Case{"test_rays.png", 20, 0, 159, 255}, Case{"test_ring.png", 26, 255, 255, 0},
                          Case{"test_spot.png", 31.5, 0, 20, 255}}) {
        SCOPED_TRACE(c.name);
        const auto image = decodeImage(placeholder(c.name));
        ASSERT_TRUE(image.has_value());
        ASSERT_EQ(image->width, kSide);
        ASSERT_EQ(image->height, kSide);
        auto alphaAt = [&](int x, int y) { return channel(image->pixels[std::size_t(y * kSide + x)], 24); };
        EXPECT_NEAR(alphaAt(kSide / 2, kSide / 2), c.centre, 30);
        EXPECT_EQ(alphaAt(0, 0), 0) << "corners are see-through";
        int low = 255, high = 0;
        // One sample per degree, keeping the smallest and largest alpha met on the way round.
        for (int step = 0; step < 360; ++step) {
            const double angle = step * kPi / 180.0;
            // The casts cut off the fraction, which keeps even the largest radius inside the
            // image: 32 + 31.5 gives 63 and 32 - 31.5 gives 0.
            const int alpha = alphaAt(int(kSide / 2 + c.radius * std::cos(angle)), int(kSide / 2 + c.radius * std::sin(angle)));
            low = std::min(low, alpha), high = std::max(high, alpha);
        }
        EXPECT_NEAR(low, c.lowest, 30);
        EXPECT_NEAR(high, c.highest, 30);
    }
}

TEST(ImageDecodeTest, NeighbouringPlaceholdersHaveDifferentTints) {
    const auto box = decodeImage(placeholder("test_box.png"));
    const auto red = decodeImage(placeholder("test_red.png"));
    ASSERT_TRUE(box && red);
    // Compares the centre pixels, (50, 25) of the box and (4, 4) of the red one, well away from
    // border and soft edge.
    EXPECT_NE(box->pixels[25 * 100 + 50], red->pixels[4 * 8 + 4]);
}

// ---- Damaged data -------------------------------------------------------------------------------

struct NamedFile {
    std::string name;
    Bytes data;
};

// Small files that take different paths through the decoder: plain, interlaced and palette PNG,
// baseline, progressive and CMYK JPEG. They are kept small because the tests below decode each
// file once or more for every byte in it.
std::vector<NamedFile> sampleFiles() {
    PngLayout interlaced{PNG_COLOR_TYPE_RGB_ALPHA, 8};
    interlaced.interlaced = true;
    std::vector<unsigned> samples;
    // 9 × 9 pixels of 4 samples. The step of 37 modulo 256 makes the bytes vary, so the compressed
    // data is not one trivial run.
    for (int i = 0; i < 9 * 9 * 4; ++i) samples.push_back(unsigned(i * 37 % 256));
    return {
        {"encoded PNG", encoded(20, 10, gradient(20, 10))},
        {"interlaced PNG", makePng(interlaced, 9, 9, samples)},
        {"palette PNG", makePng({PNG_COLOR_TYPE_PALETTE, 8, false, {{1, 2, 3}, {4, 5, 6}}, {128}}, 4, 1, {0, 1, 1, 0})},
        {"placeholder PNG", placeholder("test_overlay.png")},
        {"JPEG", makeJpeg({JCS_RGB, 3}, 24, 16, {200, 100, 50})},
        {"progressive JPEG", makeJpeg({JCS_RGB, 3, true}, 24, 16, {10, 200, 50})},
        {"CMYK JPEG", makeJpeg({JCS_CMYK, 4}, 16, 8, {0, 255, 0, 255})},
        {"placeholder JPEG", placeholder("test_photo.jpg")},
    };
}

TEST(ImageDecodeTest, EveryTruncationFailsWithAReason) {
    for (const NamedFile& file : sampleFiles()) {
        SCOPED_TRACE(file.name);
        // The whole file must decode first; otherwise the failures below would prove nothing about
        // the cut.
        ASSERT_TRUE(decodeImage(file.data).has_value());
        // Starts at the empty prefix and stops one byte short of the whole file. For JPEG this is
        // a strict demand: libjpeg by itself only warns about data that ends early and fills in
        // the rest.
        for (std::size_t length = 0; length < file.data.size(); ++length) {
            // An exact-size copy, so reading past the end is a real overrun (seen by the sanitizers).
            const Bytes prefix(file.data.begin(), file.data.begin() + std::ptrdiff_t(length));
            std::string error;
            const auto image = decodeImage(prefix.data(), prefix.size(), &error);
            ASSERT_FALSE(image.has_value()) << "cut after " << length << " of " << file.data.size() << " bytes";
            ASSERT_FALSE(error.empty()) << "cut after " << length << " bytes";
        }
    }
}

TEST(ImageDecodeTest, DamagedBytesNeverCrashAndDamagedPngsFail) {
    for (const NamedFile& file : sampleFiles()) {
        SCOPED_TRACE(file.name);
        // Taken from the intact file, because damage to the first bytes can change what the format
        // detection sees.
        const bool png = engine::detectImageFormat(file.data.data(), file.data.size()) == engine::ImageFormat::Png;
        for (std::size_t at = 0; at < file.data.size(); ++at) {
            Bytes damaged = file.data;
            // XOR with a nonzero value always changes the byte, so every round tests real damage,
            // one byte at a time.
            damaged[at] ^= 0x5A;
            std::string error;
            const auto image = decodeImage(damaged, &error);
            if (png) {
                // Every PNG chunk carries a checksum, so no damage goes unnoticed.
                EXPECT_FALSE(image.has_value()) << "byte " << at << " damaged";
            } else if (image) {
                // JPEG data has no checksum: damage may decode, but into a consistent image.
                EXPECT_EQ(image->pixels.size(), std::size_t(image->width) * std::size_t(image->height));
            } else {
                EXPECT_FALSE(error.empty());
            }
        }
    }
}

TEST(ImageDecodeTest, GarbageFailsWithAReason) {
    // The fixed seed makes each run use the same data, so a failing round number can be
    // reproduced.
    std::mt19937 random(20240611);
    const Bytes pngStart = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const Bytes jpegStart = {0xFF, 0xD8, 0xFF};
    for (int round = 0; round < 300; ++round) {
        Bytes data;
        // The rounds take turns: pure noise, noise after a PNG signature, noise after a JPEG
        // start. The last two get past the format detection and reach the decoders themselves.
        if (round % 3 == 1) data = pngStart;
        if (round % 3 == 2) data = jpegStart;
        // 0 to 699 bytes. With 0 the data is a bare signature or nothing at all, which must fail
        // with a reason too.
        const std::size_t extra = random() % 700;
        for (std::size_t i = 0; i < extra; ++i) data.push_back(static_cast<unsigned char>(random()));
        std::string error;
        EXPECT_FALSE(decodeImage(data, &error).has_value()) << "round " << round;
        EXPECT_FALSE(error.empty()) << "round " << round;
    }
}

TEST(ImageDecodeTest, UnknownOrEmptyDataIsRefusedByItsContent) {
    struct Case {
        const char* name;
        Bytes data;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"half a PNG signature", {0x89, 'P', 'N', 'G'}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(decodeImage(c.data, &error).has_value()) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    // No data at all is a valid question with a plain answer; with length 0 the null pointer must
    // not be read.
    EXPECT_EQ(engine::detectImageFormat(nullptr, 0), engine::ImageFormat::Unknown);
}

// A PNG of the signature, a header chunk claiming the given size and the start of the image
// data, so that everything up to the size check reads fine.
Bytes pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    Bytes data = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // Width, then height, each as four bytes with the highest first, as PNG stores its numbers.
    for (std::uint32_t v : {width, height})
        for (int shift : {24, 16, 8, 0}) data.push_back(static_cast<unsigned char>(v >> shift));
    data.insert(data.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    // The checksum covers the chunk type and its data but not the length field: it starts after 8
    // signature and 4 length bytes, and spans 4 + 13 = 17 bytes. With a wrong value the file would
    // be refused for its checksum and the size check never reached.
    const uLong crc = crc32(0, data.data() + 12, 17);
    for (int shift : {24, 16, 8, 0}) data.push_back(static_cast<unsigned char>(crc >> shift));
    data.insert(data.end(), {0, 0, 0, 0, 'I', 'D', 'A', 'T'});
    return data;
}

// The same JPEG claiming another size in its frame header.
Bytes jpegClaimingSize(Bytes jpeg, unsigned width, unsigned height) {
    // The bound keeps i + 8, the last byte written below, inside the data.
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        // 0xFF 0xC0 starts a baseline frame header; a progressive file uses another marker and
        // would not be found. After the marker come two length bytes and one for precision, which
        // puts the height at offsets 5 and 6 and the width at 7 and 8.
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            // High byte first, in 16 bits, so a claimed size can be at most 65535. A width of
            // 20000 is 0x4E20 and is stored as 0x4E, 0x20.
            jpeg[i + 5] = static_cast<unsigned char>(height >> 8);
            jpeg[i + 6] = static_cast<unsigned char>(height);
            jpeg[i + 7] = static_cast<unsigned char>(width >> 8);
            jpeg[i + 8] = static_cast<unsigned char>(width);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

TEST(ImageDecodeTest, AbsurdSizesAreRefusedBeforeDecoding) {
    // A valid small file; only its claimed size is changed, so the data present is far less than
    // the claim.
    const Bytes jpeg = makeJpeg({JCS_RGB, 3}, 16, 16, {1, 2, 3});
    struct Case {
        const char* name;
        Bytes data;
        bool refusedForSize;  // false where the library refuses it first, in its own words
    };
    const std::vector<Case> cases = {
        {"PNG wider than the limit", pngHeaderOnly(engine::kMaxImageSide + 1, 1), false},
        {"PNG taller than the limit", pngHeaderOnly(1, 100000), false},
        {"PNG within the side limit but of too many pixels",
         pngHeaderOnly(engine::kMaxImageSide, engine::kMaxImageSide), true},
        {"JPEG wider than the limit", jpegClaimingSize(jpeg, 20000, 16), true},
        {"JPEG of too many pixels", jpegClaimingSize(jpeg, 16000, 16000), true},
        {"JPEG of no pixels", jpegClaimingSize(jpeg, 0, 16), false},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(decodeImage(c.data, &error).has_value()) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        // The wording is checked only where the decoder's own limit must speak; elsewhere any
        // reason will do.
        if (c.refusedForSize) {
            EXPECT_NE(error.find("too large"), std::string::npos) << c.name << ": " << error;
        }
    }
}

// ---- Encoding -----------------------------------------------------------------------------------

TEST(ImageEncodeTest, PngRoundTripKeepsPremultipliedPixels) {
    // Straight alpha in the file and premultiplied in memory: every byte value of alpha, and
    // colours that premultiplication rounds, must come back exactly.
    std::vector<std::uint32_t> pixels;
    // One pixel for each alpha, 256 in all, which fills the 16 × 16 image; the index of a pixel is
    // therefore its alpha, as the message below says. The blue value wraps at 256 on purpose of
    // variety only and has no effect on the alpha.
    for (int a = 0; a < 256; ++a)
        pixels.push_back(engine::premultipliedPixel(std::uint8_t(255 - a), std::uint8_t(a), std::uint8_t(a * 7), std::uint8_t(a)));
    const auto image = decodeImage(encoded(16, 16, pixels));
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->pixels.size(), pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(image->pixels[i], pixels[i]) << "alpha " << i;
}

TEST(ImageEncodeTest, PngFileKeepsStraightAlpha) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "image_test_encode";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "half.png").string();
    // Half-transparent white, premultiplied: 0x80808080.
    const std::vector<std::uint32_t> pixels(6, engine::premultipliedPixel(255, 255, 255, 128));
    std::string error;
    ASSERT_TRUE(engine::encodePng(path, 3, 2, pixels.data(), &error)) << error;

    // Read back with libpng's own simple reader: an image viewer must see white at half alpha.
    png_image png{};
    // libpng's simple reader requires the version to be set before the first call.
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&png, path.c_str()));
    // Set between the two read calls: the header has been read, and this asks for the pixels as
    // straight RGBA bytes whatever the file's layout.
    png.format = PNG_FORMAT_RGBA;
    // The size macro uses width, height and format, so it comes after both the header read and the
    // format: 3 × 2 × 4 = 24 bytes.
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr));
    EXPECT_EQ(png.width, 3u);
    EXPECT_EQ(png.height, 2u);
    // White must come back as 255. Had the premultiplied values been written unchanged, the
    // colours would read 128 and the picture would look grey.
    EXPECT_EQ(std::vector<png_byte>(rgba.begin(), rgba.begin() + 4), (std::vector<png_byte>{255, 255, 255, 128}));
    // After a successful write nothing with the ".partial" suffix may be left beside the picture.
    EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
    std::filesystem::remove_all(folder);
}

TEST(ImageEncodeTest, BadArgumentsOrPathsFailWithAReason) {
    // Enough for 2 × 2 only. The too-wide case claims more pixels than this, so the size must be
    // refused before any pixel is read.
    const std::vector<std::uint32_t> pixels(4, 0xFF00FF00u);
    struct Case {
        const char* name;
        std::string path;
        int width, height;
        const std::uint32_t* pixels;
    };
    // Shared by the cases with bad arguments and never to be created: a file already there under
    // this name would make the last check fail.
    const std::string good = (std::filesystem::temp_directory_path() / "image_test_unused.png").string();
    const std::vector<Case> cases = {
        {"missing folder", "/nonexistent-folder/shot.png", 2, 2, pixels.data()},
        {"zero width", good, 0, 2, pixels.data()},
        {"negative height", good, 2, -1, pixels.data()},
        {"too wide", good, engine::kMaxImageSide + 1, 1, pixels.data()},
        {"no pixels", good, 2, 2, nullptr},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::encodePng(c.path, c.width, c.height, c.pixels, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        // A refused call must leave nothing behind, not even an empty file.
        EXPECT_FALSE(std::filesystem::exists(c.path)) << c.name;
    }
}

}  // namespace
