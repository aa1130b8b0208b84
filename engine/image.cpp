/*
 * Turns PNG and JPEG bytes into premultiplied 0xAARRGGBB pixels, and writes such pixels back out
 * as PNG. decodeImage picks a decoder by signature; each decoder reads the header, has the
 * dimensions checked, allocates the pixels and only then decodes the rows into them. Encoding runs
 * the other way: encodePngData undoes the premultiplication and collects the file in memory, and
 * encodePng stores it on disk. Library failures leave their text in a message buffer reached
 * through the library's own error pointer, then jump back to the method that called setjmp, which
 * returns false.
 */
#include "engine/image.h"

#include <png.h>

#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>

namespace engine {
namespace {

// Both libraries report errors by longjmp. Every function below that calls setjmp keeps only
// trivially destructible locals, and the objects that own memory live in the caller, so a jump
// never skips a destructor.

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Callers that do not want the text pass null.
void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// round(c × a / 255) for bytes, without a division.
inline std::uint32_t mulDiv255(std::uint32_t c, std::uint32_t a) {
    // Adding t >> 8 corrects for dividing by 256 instead of 255. For c = a = 255, t is 65153; a
    // plain shift would give 254, while (65153 + 254) >> 8 gives 255, so opaque pixels keep their
    // colour.
    const std::uint32_t t = c * a + 128;
    return (t + (t >> 8)) >> 8;
}

// Returns the problem as text, or an empty string when the size is acceptable. The 64-bit
// parameters keep the product from overflowing for the libraries' 32-bit dimensions.
std::string checkDimensions(std::uint64_t width, std::uint64_t height) {
    if (width == 0 || height == 0) return "the image has no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")";
    if (width > std::uint64_t(kMaxImageSide) || height > std::uint64_t(kMaxImageSide) ||
        width * height > std::uint64_t(kMaxImagePixels))
        return "the image is too large (" + std::to_string(width) + " x " + std::to_string(height) + ")";
    return {};
}

bool allocatePixels(DecodedImage& image, int width, int height, std::string* error) {
    try {
        // Both factors are widened before the multiplication, so the count is not formed in int.
        // Width and height are set only once the memory is there.
        image.pixels.assign(std::size_t(width) * std::size_t(height), 0u);
    } catch (const std::bad_alloc&) {
        setError(error, "out of memory for " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
        return false;
    }
    image.width = width;
    image.height = height;
    return true;
}

// ---- PNG decoding -----------------------------------------------------------------------------

struct PngSource {
    // The bytes are borrowed and must outlive the decoder. The same struct serves as libpng's read
    // pointer and its error pointer, so both callbacks find their state here.
    const unsigned char* data;
    std::size_t size;
    std::size_t position;
    char message[256];
};

void pngReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // Compared with what is left rather than by adding length to position, which could wrap. The
    // subtraction cannot, because position never passes size. png_error does not return, so the
    // copy below runs only when enough bytes remain.
    if (length > source->size - source->position) png_error(png, "the data ends early (truncated file)");
    std::memcpy(out, source->data + source->position, length);
    source->position += length;
}

void pngFailure(png_structp png, png_const_charp message) {
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    // The text is copied into the source, which lives in decodePng, so it is still readable after
    // the jump. A long message is cut to fit.
    std::snprintf(source->message, sizeof source->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings (unknown chunks, odd colour profiles) leave a usable image.
void pngIgnoreWarning(png_structp, png_const_charp) {}

// Owns libpng's read and info structs for one decode. The object lives in decodePng, outside the
// methods that are jumped back into, so its destructor frees both structs after a failure as well.
// Check valid() first, then call readHeader, then readRows.
class PngDecoder {
public:
    explicit PngDecoder(PngSource& source) : m_source(source) {
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, pngFailure, pngIgnoreWarning);
        if (m_png) m_info = png_create_info_struct(m_png);
    }
    ~PngDecoder() {
        // The info struct may be missing when its creation failed; libpng then gets null for it
        // and frees only the read struct.
        if (m_png) png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr);
    }
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    bool valid() const { return m_png && m_info; }

    // Reads up to the image data and asks libpng for 8-bit RGBA rows whatever the file holds.
    bool readHeader(png_uint_32& width, png_uint_32& height) {
        if (setjmp(png_jmpbuf(m_png))) return false;
        png_set_read_fn(m_png, &m_source, pngReadFromMemory);
        // libpng refuses bigger images itself, before it allocates anything for them.
        png_set_user_limits(m_png, png_uint_32(kMaxImageSide), png_uint_32(kMaxImageSide));
        // A checksum error in any chunk means a damaged file. libpng would drop a damaged
        // ancillary chunk and go on, which turns a broken transparency chunk into an opaque image.
        png_set_crc_action(m_png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
        // Text, colour profiles, suggested palettes and Exif never reach a texture: skip them
        // unread. libpng would take a buffer of whatever length a damaged chunk header claims
        // (gigabytes from a file of a few bytes) before finding the data missing.
        static const png_byte kUnusedChunks[] = "iCCP\0sPLT\0tEXt\0zTXt\0iTXt\0eXIf\0pCAL\0sCAL";
        // Each entry is four letters and a NUL, the last NUL coming from the string literal
        // itself; 8 is the number of entries. This has to be set before png_read_info, which reads
        // the chunks ahead of the image data.
        png_set_keep_unknown_chunks(m_png, PNG_HANDLE_CHUNK_NEVER, kUnusedChunks, 8);
        png_read_info(m_png, m_info);

        // The transforms below are chosen from the format stored in the file, so it is read before
        // png_read_update_info changes what these getters report.
        const png_byte colorType = png_get_color_type(m_png, m_info);
        const png_byte bitDepth = png_get_bit_depth(m_png, m_info);
        const bool hasTransparencyChunk = png_get_valid(m_png, m_info, PNG_INFO_tRNS) != 0;
        if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(m_png);
        if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(m_png);
        if (hasTransparencyChunk) png_set_tRNS_to_alpha(m_png);
        if (bitDepth == 16) png_set_scale_16(m_png);
        if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(m_png);
        // Opaque alpha is added only when neither the colour type nor a transparency chunk
        // supplies one. An 8-bit grey image without transparency, for example, grows from one byte
        // to three by the grey conversion and to four here.
        if (!(colorType & PNG_COLOR_MASK_ALPHA) && !hasTransparencyChunk) png_set_filler(m_png, 0xFF, PNG_FILLER_AFTER);
        // Requested before png_read_update_info, so that png_read_image later assembles the passes
        // of an interlaced file into complete rows.
        png_set_interlace_handling(m_png);
        png_read_update_info(m_png, m_info);

        width = png_get_image_width(m_png, m_info);
        height = png_get_image_height(m_png, m_info);
        // decodePng spaces its row pointers exactly width * 4 bytes apart, so a longer row would
        // write past its place. No libpng error is raised here, hence the message is filled in by
        // hand.
        if (png_get_rowbytes(m_png, m_info) != png_size_t(width) * 4) {
            std::snprintf(m_source.message, sizeof m_source.message, "unsupported pixel layout");
            return false;
        }
        return true;
    }

    // Reads every row, then the chunks up to the end marker, so a file cut anywhere fails.
    bool readRows(png_bytep* rows) {
        // The jump target set in readHeader died when that method returned, so each method that
        // calls libpng sets its own before the first call that can fail.
        if (setjmp(png_jmpbuf(m_png))) return false;
        png_read_image(m_png, rows);
        png_read_end(m_png, nullptr);
        return true;
    }

private:
    PngSource& m_source;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

std::optional<DecodedImage> decodePng(const unsigned char* data, std::size_t size, std::string* error) {
    PngSource source{data, size, 0, {}};
    PngDecoder decoder(source);
    if (!decoder.valid()) {
        setError(error, "PNG: cannot set up the decoder");
        return std::nullopt;
    }
    png_uint_32 width = 0, height = 0;
    if (!decoder.readHeader(width, height)) {
        setError(error, std::string("PNG: ") + source.message);
        return std::nullopt;
    }
    // The limits given to libpng bound each side separately; this also bounds their product,
    // before the pixel memory is taken.
    if (const std::string problem = checkDimensions(width, height); !problem.empty()) {
        setError(error, "PNG: " + problem);
        return std::nullopt;
    }
    DecodedImage image;
    if (!allocatePixels(image, int(width), int(height), error)) return std::nullopt;
    // The rows point into image.pixels, so libpng decodes straight into the result without a
    // second buffer. One pixel is one 32-bit word, which matches the four bytes checked in
    // readHeader.
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(image.pixels.data() + std::size_t(y) * width);
    if (!decoder.readRows(rows.data())) {
        setError(error, std::string("PNG: ") + source.message);
        return std::nullopt;
    }
    // The rows hold RGBA bytes; turn each into the texture format in place.
    for (std::uint32_t& pixel : image.pixels) {
        // Copying the bytes out keeps the file's R, G, B, A order on any byte order, and frees the
        // word to be overwritten. Bytes 255, 0, 0, 128 become 0x80800000: alpha 128 and red scaled
        // to 128.
        unsigned char bytes[4];
        std::memcpy(bytes, &pixel, 4);
        pixel = premultipliedPixel(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    return image;
}

// ---- JPEG decoding ----------------------------------------------------------------------------

struct JpegErrors {
    // Must stay the first member: libjpeg only knows a pointer to the manager, and jpegFailure
    // casts that pointer back to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return. The text is formatted before the jump, while
// the details of the error are still in the manager.
[[noreturn]] void jpegFailure(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// libjpeg only warns about damaged or missing image data and fills the gap with grey; for an
// asset that is a broken file, so those warnings fail the decode. Other warnings are harmless.
void jpegMessage(j_common_ptr cinfo, int level) {
    // Warnings arrive with a negative level; zero and above are trace messages, which are dropped.
    if (level >= 0) return;
    switch (cinfo->err->msg_code) {
        case JWRN_JPEG_EOF:
        case JWRN_HIT_MARKER:
        case JWRN_MUST_RESYNC:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_ARITH_BAD_CODE:
        case JWRN_NOT_SEQUENTIAL:
            // Does not return, so nothing falls through to the default case.
            jpegFailure(cinfo);
        default:
            break;
    }
}

// Owns one libjpeg decompressor. readHeader comes first and settles the output format; the caller
// then uses cmyk() to size the scratch row before it calls readPixels. The input bytes are
// borrowed for the decoder's whole life.
class JpegDecoder {
public:
    JpegDecoder(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {
        // The error manager has to be in place before jpeg_create_decompress, which can already
        // report a failure through it.
        m_cinfo.err = jpeg_std_error(&m_errors.manager);
        m_errors.manager.error_exit = jpegFailure;
        m_errors.manager.emit_message = jpegMessage;
        m_errors.message[0] = '\0';
    }
    ~JpegDecoder() {
        if (m_created) jpeg_destroy_decompress(&m_cinfo);
    }
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    const char* message() const { return m_errors.message; }
    bool cmyk() const { return m_cmyk; }

    bool readHeader(JDIMENSION& width, JDIMENSION& height) {
        if (setjmp(m_errors.jump)) return false;
        jpeg_create_decompress(&m_cinfo);
        // Kept as a member, since a local changed after setjmp would have no defined value after a
        // jump. The destructor reads it to learn whether there is a decompressor to destroy.
        m_created = true;
        jpeg_mem_src(&m_cinfo, m_data, static_cast<unsigned long>(m_size));
        // TRUE makes a file that holds only tables, with no image, an error.
        jpeg_read_header(&m_cinfo, TRUE);
        // libjpeg converts YCCK to CMYK but neither of them to RGB, so both are requested as CMYK
        // and converted by convertCmykRow.
        m_cmyk = m_cinfo.jpeg_color_space == JCS_CMYK || m_cinfo.jpeg_color_space == JCS_YCCK;
        // Four bytes a pixel straight into the texture's words: B, G, R, A in memory is
        // 0xAARRGGBB on a little-endian machine. libjpeg fills the alpha byte with 255.
        if (m_cmyk)
            m_cinfo.out_color_space = JCS_CMYK;
        else
            m_cinfo.out_color_space = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
        width = m_cinfo.image_width;
        height = m_cinfo.image_height;
        return true;
    }

    // Decodes every scanline into rows (CMYK into the scratch row, converted on the way).
    bool readPixels(std::uint32_t* pixels, unsigned char* scratch) {
        if (setjmp(m_errors.jump)) return false;
        jpeg_start_decompress(&m_cinfo);
        // The caller sized the pixels from the header's width and height, and the scratch row for
        // four bytes a pixel; any other output shape would overrun them.
        if (m_cinfo.output_components != 4 || m_cinfo.output_width != m_cinfo.image_width ||
            m_cinfo.output_height != m_cinfo.image_height) {
            std::snprintf(m_errors.message, sizeof m_errors.message, "unsupported colour layout");
            return false;
        }
        const JDIMENSION width = m_cinfo.output_width;
        while (m_cinfo.output_scanline < m_cinfo.output_height) {
            // output_scanline is the index of the next row and jpeg_read_scanlines advances it, so
            // the row address is taken before the call.
            std::uint32_t* row = pixels + std::size_t(m_cinfo.output_scanline) * width;
            JSAMPROW target = m_cmyk ? scratch : reinterpret_cast<JSAMPROW>(row);
            // A call that delivers no line would leave output_scanline where it is and the loop
            // would not end, so it counts as a failure.
            if (jpeg_read_scanlines(&m_cinfo, &target, 1) != 1) {
                std::snprintf(m_errors.message, sizeof m_errors.message, "the image data ends early");
                return false;
            }
            if (m_cmyk) convertCmykRow(scratch, row, width);
        }
        jpeg_finish_decompress(&m_cinfo);
        return true;
    }

private:
    // Photoshop's CMYK JPEGs (with the Adobe marker) store inverted ink values.
    void convertCmykRow(const unsigned char* cmyk, std::uint32_t* row, JDIMENSION width) const {
        const bool inverted = m_cinfo.saw_Adobe_marker;
        for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
            std::uint32_t c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
            // After this step 255 means no ink in both variants, so the values can be used as
            // light instead of ink.
            if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
            // Each colour is the light its ink lets through, scaled by the light black lets
            // through. Full cyan alone, without the Adobe marker, gives c = 0 and m = y = k = 255,
            // hence 0xFF00FFFF. Alpha is 255, so no premultiplication is needed.
            row[x] = 0xFF000000u | (mulDiv255(c, k) << 16) | (mulDiv255(m, k) << 8) | mulDiv255(y, k);
        }
    }

    const unsigned char* m_data;
    std::size_t m_size;
    jpeg_decompress_struct m_cinfo{};
    JpegErrors m_errors{};
    bool m_created = false;
    bool m_cmyk = false;
};

std::optional<DecodedImage> decodeJpeg(const unsigned char* data, std::size_t size, std::string* error) {
    JpegDecoder decoder(data, size);
    JDIMENSION width = 0, height = 0;
    if (!decoder.readHeader(width, height)) {
        setError(error, std::string("JPEG: ") + decoder.message());
        return std::nullopt;
    }
    if (const std::string problem = checkDimensions(width, height); !problem.empty()) {
        setError(error, "JPEG: " + problem);
        return std::nullopt;
    }
    DecodedImage image;
    if (!allocatePixels(image, int(width), int(height), error)) return std::nullopt;
    // Only CMYK needs the scratch row; for other files it stays empty and readPixels does not
    // touch it.
    std::vector<unsigned char> scratch(decoder.cmyk() ? std::size_t(width) * 4 : 0);
    if (!decoder.readPixels(image.pixels.data(), scratch.data())) {
        setError(error, std::string("JPEG: ") + decoder.message());
        return std::nullopt;
    }
    return image;
}

// ---- PNG encoding -----------------------------------------------------------------------------

struct PngSink {
    // The output vector belongs to encodePngData. As in decoding, one struct is both the I/O
    // pointer and the error pointer.
    std::vector<unsigned char>* out;
    char message[256];
};

void pngWriteToMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    try {
        // libpng hands over the file in pieces, so each call appends to what is already there.
        sink->out->insert(sink->out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

// Nothing is buffered on this side, so there is nothing to flush.
void pngFlushMemory(png_structp) {}

void pngSinkFailure(png_structp png, png_const_charp message) {
    auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "%s", message);
    png_longjmp(png, 1);
}

// Returns false with an empty message when libpng's structs cannot be created without an error
// text; the caller then supplies its own wording.
bool writePngRows(PngSink& sink, int width, int height, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, pngSinkFailure, pngIgnoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // png and info get their values before setjmp and are not changed until writing has succeeded,
    // so they are still defined when a jump lands here and can be freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, pngWriteToMemory, pngFlushMemory);
    // Screenshots and render textures are written while the game runs: favour speed.
    png_set_compression_level(png, 2);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    // Only the row pointers are handed over; the rows and their pixels remain the caller's and
    // must last until png_write_png returns.
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::uint32_t premultipliedPixel(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return (std::uint32_t(a) << 24) | (mulDiv255(r, a) << 16) | (mulDiv255(g, a) << 8) | mulDiv255(b, a);
}

void unpremultipliedPixel(std::uint32_t pixel, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b, std::uint8_t& a) {
    a = std::uint8_t(pixel >> 24);
    // A fully transparent pixel has no colour left to recover, and the division below needs a
    // nonzero alpha.
    if (a == 0) {
        r = g = b = 0;
        return;
    }
    auto straight = [alpha = std::uint32_t(a)](std::uint32_t c) {
        // Adding half of alpha rounds to the nearest value: colour 64 at alpha 128 gives (16320 +
        // 64) / 128 = 128. The cap is for words whose colour exceeds their alpha: 200 at alpha 100
        // would give 510.
        const std::uint32_t value = (c * 255 + alpha / 2) / alpha;
        return std::uint8_t(value > 255 ? 255 : value);
    };
    r = straight((pixel >> 16) & 0xFF);
    g = straight((pixel >> 8) & 0xFF);
    b = straight(pixel & 0xFF);
}

// Judges by the leading bytes, not by a file name. Each size test comes before the bytes are read,
// so data shorter than a signature is Unknown.
ImageFormat detectImageFormat(const unsigned char* data, std::size_t size) {
    if (!data) return ImageFormat::Unknown;
    if (size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0)
        return ImageFormat::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

std::optional<DecodedImage> decodeImage(const unsigned char* data, std::size_t size, std::string* error) {
    if (!data || size == 0) {
        setError(error, "the file is empty");
        return std::nullopt;
    }
    switch (detectImageFormat(data, size)) {
        case ImageFormat::Png: return decodePng(data, size, error);
        case ImageFormat::Jpeg: return decodeJpeg(data, size, error);
        case ImageFormat::Unknown: break;
    }
    setError(error, "not a PNG or JPEG image (unknown signature)");
    return std::nullopt;
}

std::optional<std::vector<unsigned char>> encodePngData(int width, int height, const std::uint32_t* premultipliedPixels,
                                                        std::string* error) {
    // The product is formed in 64 bits, so that it cannot overflow int before it is compared.
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        std::int64_t(width) * height > kMaxImagePixels) {
        setError(error, "PNG: cannot encode an image of " + std::to_string(width) + " x " + std::to_string(height));
        return std::nullopt;
    }
    if (!premultipliedPixels) {
        setError(error, "PNG: no pixels to encode");
        return std::nullopt;
    }
    std::vector<unsigned char> rgba;
    std::vector<png_bytep> rows;
    std::vector<unsigned char> out;
    try {
        // PNG stores straight alpha, so the pixels are converted into a copy and the caller's stay
        // as they are.
        rgba.resize(std::size_t(width) * std::size_t(height) * 4);
        rows.resize(std::size_t(height));
    } catch (const std::bad_alloc&) {
        setError(error, "PNG: out of memory");
        return std::nullopt;
    }
    const std::size_t count = std::size_t(width) * std::size_t(height);
    for (std::size_t i = 0; i < count; ++i)
        unpremultipliedPixel(premultipliedPixels[i], rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]);
    for (int y = 0; y < height; ++y) rows[std::size_t(y)] = rgba.data() + std::size_t(y) * std::size_t(width) * 4;

    PngSink sink{&out, {}};
    if (!writePngRows(sink, width, height, rows.data())) {
        // The sink's message starts out empty, so an empty one here means that libpng gave no
        // reason.
        setError(error, std::string("PNG: ") + (sink.message[0] ? sink.message : "cannot set up the encoder"));
        return std::nullopt;
    }
    return out;
}

bool encodePng(const std::string& path, int width, int height, const std::uint32_t* premultipliedPixels,
               std::string* error) {
    // Encoding finishes in memory before a file is opened, so a failed encode leaves the disk
    // untouched.
    const auto data = encodePngData(width, height, premultipliedPixels, error);
    if (!data) return false;
    // Written beside the target and renamed over it, so a reader never sees half a file.
    const std::string temporary = path + ".partial";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        setError(error, "cannot create " + temporary + ": " + std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(data->data(), 1, data->size(), file) == data->size();
    // The file is closed even after a failed write. Buffered bytes may reach the disk only now, so
    // a full disk can show up here although fwrite reported success.
    const bool closed = std::fclose(file) == 0;
    std::error_code ec;
    if (!written || !closed) {
        setError(error, "cannot write " + temporary);
        std::filesystem::remove(temporary, ec);
        return false;
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // The message is built before the cleanup, because remove reuses ec and would replace the
        // reason for the failed rename.
        setError(error, "cannot rename " + temporary + " to " + path + ": " + ec.message());
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace engine
