/*
 * Lays out UTF-8 text in a TrueType or bitmap font and draws it as a single texture. FontCache
 * keeps the loaded fonts and hands out raw pointers that it still owns, so it must outlive their
 * use by labels. A change of text, alignment or dimensions runs relayout(), which decodes the
 * text, splits it into m_lines and sets the content size; a change of effects just marks the
 * texture dirty. The pixels are built on demand: draw() asks getTexture(), which runs render()
 * when the mark is set, and render() puts shadow and glow beneath the output of renderText().
 */
#include "engine/label.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/bitmap_font.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "engine/texture.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// TrueType faces

namespace {

// Font files store their numbers big-endian. Each byte is widened before the shift, since a byte
// promoted to int could overflow when shifted by 24.
std::uint32_t readBig32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// FreeType opens a font whose tables run past the end of the file and fails only later, on
// some glyph. Checking the table directory first turns a cut-off file into one clear failure
// at load time. Returns an empty string when the directory is sound.
std::string sfntProblem(const std::vector<unsigned char>& bytes) {
    const std::size_t size = bytes.size();
    if (size < 12) return "too short for a font";
    std::size_t directory = 0;
    const std::uint32_t tag = readBig32(bytes.data());
    if (tag == 0x74746366u) {  // 'ttcf': a collection; check its first font
        if (size < 16) return "the collection header is cut off";
        // The offset of the first font follows the 12-byte collection header, which is why 16
        // bytes are needed here.
        directory = readBig32(bytes.data() + 12);
        // Leaves at least 12 bytes at the directory, so the table count read below lies inside the
        // data. Written as size - 12, which cannot wrap after the check above, rather than as a
        // sum with the untrusted offset.
        if (directory > size - 12) return "the collection's first font lies past the end";
    } else if (tag != 0x00010000u && tag != 0x4F54544Fu && tag != 0x74727565u) {  // 1.0, 'OTTO', 'true'
        return "not a TrueType or OpenType font";
    }
    const unsigned tables = unsigned(bytes[directory + 4]) << 8 | bytes[directory + 5];
    if (tables == 0) return "the font has no tables";
    // The directory is a 12-byte header and 16 bytes for each table: ten tables end 172 bytes
    // after its start.
    const std::size_t recordsEnd = directory + 12 + std::size_t(tables) * 16;
    if (recordsEnd > size) return "the table directory is cut off";
    for (unsigned i = 0; i < tables; ++i) {
        const unsigned char* record = bytes.data() + directory + 12 + std::size_t(i) * 16;
        // Offset and length sit at bytes 8 and 12 of a record. They are held in 64 bits because
        // the sum of two 32-bit values could wrap and pass the check.
        const std::uint64_t offset = readBig32(record + 8);
        const std::uint64_t length = readBig32(record + 12);
        if (offset + length > size) return "a table runs past the end of the file (cut off?)";
    }
    return {};
}

// Turns UTF-8 into code points and never fails: a byte that starts no valid sequence becomes one
// U+FFFD, and decoding resumes at the very next byte. For example, E2 82 AC gives U+20AC, while a
// text ending after E2 82 gives two replacements.
std::vector<std::uint32_t> decodeUtf8(std::string_view text) {
    std::vector<std::uint32_t> out;
    out.reserve(text.size());
    constexpr std::uint32_t kReplacement = 0xFFFD;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            // The lead byte tells how many continuation bytes follow and supplies the top bits;
            // each continuation byte then adds six more.
            extra = 1, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        if (i + std::size_t(extra) >= text.size()) {  // cut off at the end
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(text[i + std::size_t(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = cp << 6 | (cc & 0x3F);
        }
        // The smallest code point that needs each sequence length, indexed by the number of
        // continuation bytes. It rejects overlong forms: C0 AF decodes to 0x2F, below 0x80, so
        // both bytes become replacements. Surrogates and values above 0x10FFFF are refused too.
        static constexpr std::uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += std::size_t(extra) + 1;
    }
    return out;
}

// Largest label texture drawn; a longer text is laid out but not drawn (with a diagnostic).
constexpr int kMaxLabelSide = 8192;
// Tighter than the side limit alone: 8192 x 2048 just fits, while 8192 x 8192 would be four times
// too many.
constexpr std::int64_t kMaxLabelPixels = std::int64_t(1) << 24;

}  // namespace

// The bytes of one font file, shared by its faces at every size. FreeType reads a memory face
// straight from this buffer without copying it, so the bytes must stay in place and unchanged as
// long as a face is open. An unusable file keeps its entry, which stops further loading attempts.
struct FontCache::FontFile {
    std::vector<unsigned char> bytes;
    bool usable = false;
};

// One font file at one size, with its glyphs rasterised on first use and kept. It owns the FT_Face
// it is given and closes it on destruction, so the FreeType library and the file's bytes must
// still exist then; copying is disabled because two owners would close the face twice.
class TrueTypeFont {
public:
    struct Glyph {
        float advance = 0.0f;
        int left = 0, top = 0, width = 0, rows = 0;  // bitmap placement from the pen on the baseline
        std::vector<std::uint8_t> coverage;         // width × rows, top row first
        unsigned index = 0;
    };

    TrueTypeFont(std::string file, FT_Face face) : m_file(std::move(file)), m_face(face) {
        // The face must already have its size set, as these are the scaled metrics. FreeType
        // counts in 1/64 pixel and gives the descender as negative below the baseline: 1216 and
        // -256 become 19 and 4, a line height of 23.
        const FT_Size_Metrics& metrics = face->size->metrics;
        m_ascender = float(metrics.ascender) / 64.0f;
        m_descender = float(-metrics.descender) / 64.0f;
    }
    ~TrueTypeFont() { FT_Done_Face(m_face); }
    TrueTypeFont(const TrueTypeFont&) = delete;
    TrueTypeFont& operator=(const TrueTypeFont&) = delete;

    float ascender() const { return m_ascender; }
    float lineHeight() const { return m_ascender + m_descender; }
    // True once a glyph failed to load: the file is damaged where the directory check cannot see.
    bool broken() const { return m_broken; }

    // The reference stays valid while more glyphs are added, because map nodes do not move. After
    // the first failure the font counts as broken, and code points not cached yet get an empty
    // glyph without asking FreeType again, so the diagnostic appears once per font object.
    const Glyph& glyph(std::uint32_t codePoint) {
        const auto found = m_glyphs.find(codePoint);
        if (found != m_glyphs.end()) return found->second;
        Glyph& g = m_glyphs[codePoint];
        if (m_broken) return g;
        g.index = FT_Get_Char_Index(m_face, codePoint);
        if (FT_Load_Glyph(m_face, g.index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0 ||
            m_face->glyph->format != FT_GLYPH_FORMAT_BITMAP) {
            m_broken = true;
            diagnosticf("font \"%s\" is damaged: glyph U+%04X cannot be loaded; its labels stay empty", m_file.c_str(),
                        unsigned(codePoint));
            return g;
        }
        const FT_GlyphSlot slot = m_face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        g.advance = float(slot->advance.x) / 64.0f;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        // A glyph without a bitmap, such as a space, keeps zero width and rows and contributes its
        // advance alone. The coverage is copied because the slot's bitmap is overwritten by the
        // next glyph load.
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer) {
            g.width = int(bitmap.width);
            g.rows = int(bitmap.rows);
            g.coverage.resize(std::size_t(g.width) * std::size_t(g.rows));
            for (int y = 0; y < g.rows; ++y) {
                // Rows lie pitch bytes apart, which may differ from the width, so they are copied
                // one by one into a tightly packed array.
                const unsigned char* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
                std::memcpy(g.coverage.data() + std::size_t(y) * std::size_t(g.width), row, std::size_t(g.width));
            }
        }
        return g;
    }

    // A previous code point of 0 means the start of a line and gives no kerning. FreeType wants
    // glyph indices, so both glyphs go through the cache, which may load them.
    float kerning(std::uint32_t previous, std::uint32_t codePoint) {
        if (!previous || !FT_HAS_KERNING(m_face) || m_broken) return 0.0f;
        FT_Vector delta{0, 0};
        if (FT_Get_Kerning(m_face, glyph(previous).index, glyph(codePoint).index, FT_KERNING_DEFAULT, &delta) != 0)
            return 0.0f;
        return float(delta.x) / 64.0f;
    }

private:
    std::string m_file;
    FT_Face m_face;
    float m_ascender = 0.0f;
    float m_descender = 0.0f;
    bool m_broken = false;
    std::map<std::uint32_t, Glyph> m_glyphs;
};

FontCache::FontCache() = default;

FontCache::~FontCache() {
    // The faces close before the library does: FT_Done_FreeType destroys the faces still open, and
    // closing them afterwards would touch freed memory. The file bytes are a member and go last,
    // after this body.
    m_faces.clear();
    m_bitmapFonts.clear();
    if (m_library) FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

FontCache::FontFile* FontCache::fontFile(std::string_view file) {
    if (const auto it = m_files.find(file); it != m_files.end()) return it->second.get();
    auto entry = std::make_unique<FontFile>();
    FontFile* font = entry.get();
    // Stored before loading, so a missing or damaged file is remembered as unusable and reported
    // once. The raw pointer stays good, as the map holds the entry through a unique_ptr.
    m_files.emplace(std::string(file), std::move(entry));
    const std::string name(file);
    std::optional<std::vector<unsigned char>> data = runtime().fileSystem().getDataFromFile(file);
    if (!data) {
        diagnosticf("font \"%s\" not found in the asset folders; its labels stay empty", name.c_str());
        return font;
    }
    if (const std::string problem = sfntProblem(*data); !problem.empty()) {
        diagnosticf("font \"%s\" cannot be used: %s; its labels stay empty", name.c_str(), problem.c_str());
        return font;
    }
    font->bytes = std::move(*data);
    font->usable = true;
    return font;
}

// Returns the face for a file and size, or null when there is none. Failures are cached as null
// under the same key, so asking again neither retries nor repeats the diagnostic.
TrueTypeFont* FontCache::trueTypeFont(std::string_view file, float size) {
    // The negated comparison also turns away NaN, which would pass a plain size <= 0 test.
    if (!(size > 0.0f) || size > 4096.0f) return nullptr;
    // Sizes are told apart to 1/64 of a unit, FreeType's own precision.
    const std::pair<std::string, int> key(std::string(file), int(std::lround(size * 64.0f)));
    if (const auto it = m_faces.find(key); it != m_faces.end()) return it->second.get();
    FontFile* font = fontFile(file);
    TrueTypeFont* result = nullptr;
    if (font->usable) {
        // The library starts with the first usable font; a failed start is remembered and not
        // tried again.
        if (!m_library && !m_libraryFailed) {
            FT_Library library = nullptr;
            if (FT_Init_FreeType(&library) != 0) {
                m_libraryFailed = true;
                diagnostic("the font rasteriser cannot start; every TrueType label stays empty");
            } else {
                m_library = library;
            }
        }
        FT_Face face = nullptr;
        if (m_library) {
            if (FT_New_Memory_Face(static_cast<FT_Library>(m_library), font->bytes.data(), FT_Long(font->bytes.size()),
                                   0, &face) != 0) {
                font->usable = false;
                // Marks the file itself, so other sizes not cached yet fail without another
                // attempt.
                diagnosticf("font \"%s\" cannot be opened as a font; its labels stay empty", key.first.c_str());
            } else if (FT_Set_Char_Size(face, 0, FT_F26Dot6(key.second), 72, 72) != 0) {
                FT_Done_Face(face);
                font->usable = false;
                diagnosticf("font \"%s\" cannot be scaled to %.2f; its labels stay empty", key.first.c_str(),
                            double(size));
            } else {
                auto owned = std::make_unique<TrueTypeFont>(key.first, face);
                result = owned.get();
                m_faces.emplace(key, std::move(owned));
                return result;
            }
        }
    }
    m_faces.emplace(key, nullptr);
    return nullptr;
}

const BitmapFont* FontCache::bitmapFont(std::string_view file) {
    if (const auto it = m_bitmapFonts.find(file); it != m_bitmapFonts.end()) return it->second.get();
    std::optional<BitmapFont> font = BitmapFont::load(file);
    auto owned = font ? std::make_unique<BitmapFont>(std::move(*font)) : nullptr;
    // Taken before the move, which leaves the unique_ptr empty. A font that failed to load is
    // cached as null and not loaded again.
    const BitmapFont* result = owned.get();
    m_bitmapFonts.emplace(std::string(file), std::move(owned));
    return result;
}

// ---------------------------------------------------------------------------------------------
// Label

Label::Label() { setAnchorPoint(Point(0.5f, 0.5f)); }

Label::~Label() { setTexture(nullptr); }

Label* Label::createWithTTF(std::string_view text, std::string_view fontFile, float fontSize, const Size& dimensions,
                            TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    label->autorelease();
    label->m_fontFile = std::string(fontFile);
    label->m_fontSize = fontSize;
    label->m_ttf = runtime().fontCache().trueTypeFont(fontFile, fontSize);
    // trueTypeFont() reports damaged and missing files itself but returns null silently for a size
    // out of range, so that case is reported here.
    if (!label->m_ttf && !(fontSize > 0.0f && fontSize <= 4096.0f))
        diagnosticf("label with font \"%s\" has the size %g, outside 0 to 4096; it stays empty",
                    label->m_fontFile.c_str(), double(fontSize));
    label->m_text = std::string(text);
    label->m_dimensions = dimensions;
    label->m_hAlignment = hAlignment;
    label->m_vAlignment = vAlignment;
    label->relayout();
    return label;
}

Label* Label::createWithBMFont(std::string_view fntFile, std::string_view text, TextHAlignment hAlignment,
                               float maxLineWidth) {
    auto* label = new Label();
    label->autorelease();
    label->m_bitmap = true;
    label->m_fontFile = std::string(fntFile);
    label->m_bmfont = runtime().fontCache().bitmapFont(fntFile);
    // A bitmap font has no requested size; its line height stands in, and render() derives the
    // glow radius from it.
    if (label->m_bmfont) label->m_fontSize = float(label->m_bmfont->lineHeight());
    label->m_text = std::string(text);
    // A width of 0 switches wrapping off, and a height of 0 lets the label's height follow its
    // lines.
    label->m_dimensions = Size(std::max(maxLineWidth, 0.0f), 0.0f);
    label->m_hAlignment = hAlignment;
    label->relayout();
    return label;
}

void Label::setString(std::string_view text) {
    if (text == m_text) return;
    m_text = std::string(text);
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == m_hAlignment) return;
    m_hAlignment = alignment;
    relayout();
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == m_vAlignment) return;
    m_vAlignment = alignment;
    relayout();
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    relayout();
}

void Label::setDimensions(float width, float height) {
    // Negative values become 0, which for either side means taking the size from the text.
    const Size dimensions(std::max(width, 0.0f), std::max(height, 0.0f));
    if (dimensions == m_dimensions) return;
    m_dimensions = dimensions;
    relayout();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
    m_shadow = true;
    m_shadowColor = color;
    m_shadowOffset = offset;
    m_shadowBlur = std::clamp(blurRadius, 0, 64);
    // Effects change neither the lines nor the content size, so a new texture is enough and no
    // layout is needed.
    m_textureDirty = true;
}

void Label::enableGlow(const Color4B& color) {
    m_glow = true;
    m_glowColor = color;
    m_textureDirty = true;
}

void Label::disableEffects() {
    m_shadow = false;
    m_glow = false;
    m_textureDirty = true;
}

// True while glyphs can be had. A TrueType font can turn from usable to broken during a layout, so
// relayout() asks twice.
bool Label::hasFont() const {
    if (m_bitmap) return m_bmfont != nullptr;
    return m_ttf != nullptr && !m_ttf->broken();
}

float Label::lineHeight() const {
    if (m_bitmap) return m_bmfont ? float(m_bmfont->lineHeight()) : 0.0f;
    return m_ttf ? m_ttf->lineHeight() : 0.0f;
}

// The pen advance of a code point after another (kerning included).
float Label::advanceOf(std::uint32_t codePoint, std::uint32_t previous) const {
    if (m_bitmap) {
        const BitmapGlyph* glyph = m_bmfont->glyph(codePoint);
        // The callers take kerning out again by subtracting the advance with a previous of 0.
        return glyph ? float(glyph->xAdvance + (previous ? m_bmfont->kerning(previous, codePoint) : 0)) : 0.0f;
    }
    return m_ttf->glyph(codePoint).advance + m_ttf->kerning(previous, codePoint);
}

// How far right of the pen the glyph's pixels reach.
float Label::extentOf(std::uint32_t codePoint) const {
    if (m_bitmap) {
        const BitmapGlyph* glyph = m_bmfont->glyph(codePoint);
        return glyph ? float(glyph->xOffset + glyph->width) : 0.0f;
    }
    const TrueTypeFont::Glyph& glyph = m_ttf->glyph(codePoint);
    return float(glyph.left + glyph.width);
}

// Places the glyphs of one line from a pen at 0. With advances of 10 and a kerning of -1, the
// second glyph goes to 9 and the pen ends at 19. The width is the larger of the pen and the
// furthest pixel, since a slanted glyph can reach past its own advance.
Label::LaidLine Label::measure(const std::vector<std::uint32_t>& codePoints, std::size_t begin, std::size_t end) const {
    LaidLine line;
    float pen = 0.0f;
    float reach = 0.0f;
    std::uint32_t previous = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const std::uint32_t cp = codePoints[i];
        if (m_bitmap && !m_bmfont->glyph(cp)) continue;  // a character the font lacks is skipped
        // Kerning moves the glyph itself, so it applies before placing it.
        const float advance = advanceOf(cp, previous);
        const float kern = advance - advanceOf(cp, 0);
        pen += kern;
        line.glyphs.push_back({cp, pen});
        reach = std::max(reach, pen + extentOf(cp));
        pen += advance - kern;
        previous = cp;
    }
    line.width = std::max(pen, reach);
    return line;
}

// Splits the text into m_lines at newlines and, when wrapWidth is positive, at spaces. Empty
// paragraphs still make a line, so "a" followed by a newline gives two lines.
void Label::layoutLines(const std::vector<std::uint32_t>& codePoints, float wrapWidth) {
    m_lines.clear();
    std::size_t paragraph = 0;
    while (paragraph <= codePoints.size()) {
        std::size_t paragraphEnd = paragraph;
        while (paragraphEnd < codePoints.size() && codePoints[paragraphEnd] != '\n') ++paragraphEnd;
        if (wrapWidth <= 0.0f) {
            m_lines.push_back(measure(codePoints, paragraph, paragraphEnd));
        } else {
            // Greedy: as many words as fit; a word wider than the line is cut between characters.
            std::size_t lineStart = paragraph;
            while (true) {
                if (lineStart >= paragraphEnd) {
                    // An empty paragraph takes up a line; reaching the end after a break adds
                    // none, so trailing spaces do not create an extra line.
                    if (lineStart == paragraph) m_lines.push_back(LaidLine{});
                    break;
                }
                std::size_t fitEnd = lineStart;  // end of the longest prefix ending at a word break that fits
                std::size_t charEnd = lineStart;
                // The prefix is measured as it grows, the way measure() does it, so a long line
                // costs one pass.
                float pen = 0.0f, reach = 0.0f;
                std::uint32_t previous = 0;
                for (std::size_t i = lineStart; i < paragraphEnd; ++i) {
                    const std::uint32_t cp = codePoints[i];
                    // Must skip the same characters as measure(), or the width tested here would
                    // differ from that of the line produced.
                    if (!m_bitmap || m_bmfont->glyph(cp)) {
                        const float advance = advanceOf(cp, previous);
                        const float kern = advance - advanceOf(cp, 0);
                        reach = std::max(reach, pen + kern + extentOf(cp));
                        pen += advance;
                        previous = cp;
                    }
                    if (std::max(pen, reach) > wrapWidth) break;
                    charEnd = i + 1;
                    // A word ends at the paragraph's end or before a space. With characters 10
                    // wide and a limit of 55, "aa bb cc" has word ends at 2 and 5 that fit, so the
                    // first line is "aa bb".
                    if (charEnd == paragraphEnd || codePoints[charEnd] == ' ') fitEnd = charEnd;
                }
                // Without a fitting word end the cut falls after the last character that fits. At
                // least one character is taken even when it is wider than the line, since
                // otherwise lineStart would not move and the loop would never end.
                std::size_t cut = fitEnd > lineStart ? fitEnd : std::max(charEnd, lineStart + 1);
                m_lines.push_back(measure(codePoints, lineStart, cut));
                // The spaces at a break belong to neither line.
                while (cut < paragraphEnd && codePoints[cut] == ' ') ++cut;
                lineStart = cut;
            }
        }
        if (paragraphEnd >= codePoints.size()) break;
        paragraph = paragraphEnd + 1;
    }
}

// Rebuilds lines and content size from the current text, font and dimensions; every setter that
// affects them ends here. Without a font or text there are no lines, and the size is the given
// dimensions, with 0 for those left open.
void Label::relayout() {
    m_lines.clear();
    m_textureDirty = true;
    if (hasFont() && !m_text.empty()) {
        const std::vector<std::uint32_t> codePoints = decodeUtf8(m_text);
        layoutLines(codePoints, m_dimensions.width);
        // A glyph that failed while measuring means the whole file is suspect.
        if (!hasFont()) m_lines.clear();
    }
    float textWidth = 0.0f;
    for (const LaidLine& line : m_lines) textWidth = std::max(textWidth, line.width);
    const float textHeight = float(m_lines.size()) * lineHeight();
    setContentSize(Size(m_dimensions.width > 0.0f ? m_dimensions.width : std::ceil(textWidth),
                        m_dimensions.height > 0.0f ? m_dimensions.height : std::ceil(textHeight)));
}

namespace {

// Separable box blur of an alpha plane, run twice (close to a Gaussian of the radius). The
// vertical pass walks rows with running column sums, so both passes read memory in order.
void blurAlpha(std::vector<std::uint8_t>& alpha, int width, int height, int radius) {
    // Outside pixels count as transparent: the sums skip them, but the divisor stays the full
    // window. A lone 255 with radius 1 becomes 85, 85, 85 in the horizontal pass.
    if (radius <= 0 || width <= 0 || height <= 0) return;
    const int window = 2 * radius + 1;
    const std::size_t w = std::size_t(width);
    std::vector<std::uint8_t> scratch(alpha.size());
    std::vector<int> sums(w);
    for (int round = 0; round < 2; ++round) {
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* from = alpha.data() + std::size_t(y) * w;
            std::uint8_t* to = scratch.data() + std::size_t(y) * w;
            int sum = 0;
            for (int i = 0; i <= radius && i < width; ++i) sum += from[i];
            for (int x = 0; x < width; ++x) {
                to[x] = std::uint8_t(sum / window);
                // The running sum drops the pixel leaving on the left and adds the one entering on
                // the right, so the cost per pixel does not depend on the radius.
                if (x - radius >= 0) sum -= from[x - radius];
                if (x + radius + 1 < width) sum += from[x + radius + 1];
            }
        }
        // The vertical pass reads scratch and writes alpha, so rows still needed for the sums are
        // not overwritten. The second round then starts from this result.
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = 0; y <= radius && y < height; ++y)
            for (std::size_t x = 0; x < w; ++x) sums[x] += scratch[std::size_t(y) * w + x];
        for (int y = 0; y < height; ++y) {
            std::uint8_t* to = alpha.data() + std::size_t(y) * w;
            for (std::size_t x = 0; x < w; ++x) to[x] = std::uint8_t(sums[x] / window);
            if (y - radius >= 0) {
                const std::uint8_t* leaving = scratch.data() + std::size_t(y - radius) * w;
                for (std::size_t x = 0; x < w; ++x) sums[x] -= leaving[x];
            }
            if (y + radius + 1 < height) {
                const std::uint8_t* entering = scratch.data() + std::size_t(y + radius + 1) * w;
                for (std::size_t x = 0; x < w; ++x) sums[x] += entering[x];
            }
        }
    }
}

// Scales the colour's own alpha by the given one, then multiplies the channels by the result.
// Alpha 128 with a colour alpha of 128 gives 64, and a red of 200 becomes 50.
std::uint32_t premultiplied(const Color4B& color, unsigned alpha) {
    const unsigned a = alpha * color.a / 255;
    return std::uint32_t(a) << 24 | std::uint32_t(color.r * a / 255) << 16 | std::uint32_t(color.g * a / 255) << 8 |
           std::uint32_t(color.b * a / 255);
}

// Source-over of premultiplied pixels.
inline std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
    const std::uint32_t alpha = src >> 24;
    if (alpha == 255 || dst == 0) return src;
    if (src == 0) return dst;
    const std::uint32_t inverse = 255 - alpha;
    // d × inverse / 255 for two channels at once (red and blue, then alpha and green).
    auto scale = [inverse](std::uint32_t pair) {
        // Each 16-bit half holds one product of at most 255 x 255; with the rounding terms it
        // stays below 65536, so nothing carries into the other channel. For example, 255 x 127
        // gives exactly 127.
        std::uint32_t t = pair * inverse + 0x00800080u;
        return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    };
    const std::uint32_t rb = scale(dst & 0x00FF00FFu), ag = scale((dst >> 8) & 0x00FF00FFu);
    // Premultiplied channels never exceed their alpha, so the sums stay within a byte.
    return src + (rb | ag << 8);
}

}  // namespace

// Draws the laid-out lines into a buffer whose rows run downwards. The origin is the content's top
// left corner within the buffer, moved in by the effect margins. Alignment is applied here and not
// in the layout: a line of 60 in a content width of 100 starts at 20 when centred and at 40 when
// right-aligned.
void Label::renderText(std::vector<std::uint32_t>& pixels, int width, int height, int originX, int originY) const {
    const Size content = getContentSize();
    const float lh = lineHeight();
    const float blockHeight = float(m_lines.size()) * lh;
    float blockTop = 0.0f;  // rows below the content's top edge
    if (m_vAlignment == TextVAlignment::Center) blockTop = (content.height - blockHeight) * 0.5f;
    if (m_vAlignment == TextVAlignment::Bottom) blockTop = content.height - blockHeight;

    auto put = [&](int x, int y, std::uint32_t src) {
        // Clips each pixel, because glyphs may overhang the content and a text larger than fixed
        // dimensions can start at negative positions.
        if (x < 0 || y < 0 || x >= width || y >= height || !src) return;
        std::uint32_t& dst = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
        dst = over(src, dst);
    };
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const LaidLine& line = m_lines[i];
        float lineX = 0.0f;
        if (m_hAlignment == TextHAlignment::Center) lineX = (content.width - line.width) * 0.5f;
        if (m_hAlignment == TextHAlignment::Right) lineX = content.width - line.width;
        const float lineTop = blockTop + float(i) * lh;
        for (const PlacedGlyph& placed : line.glyphs) {
            // The sum is rounded once per glyph, so rounding errors do not add up along the line.
            const int penX = originX + int(std::lround(lineX + placed.penX));
            if (m_bitmap) {
                const BitmapGlyph* glyph = m_bmfont->glyph(placed.codePoint);
                const Texture* page = glyph ? m_bmfont->page(glyph->page) : nullptr;
                // A page that is not there skips the glyph; the rest of the line keeps its place.
                if (!page) continue;
                const int x0 = penX + glyph->xOffset;
                const int y0 = originY + int(std::lround(lineTop)) + glyph->yOffset;
                const std::vector<std::uint32_t>& source = page->pixels();
                for (int gy = 0; gy < glyph->height; ++gy)
                    for (int gx = 0; gx < glyph->width; ++gx)
                        put(x0 + gx, y0 + gy,
                            source[std::size_t(glyph->y + gy) * std::size_t(page->pixelsWide()) +
                                   std::size_t(glyph->x + gx)]);
            } else {
                const TrueTypeFont::Glyph& glyph = m_ttf->glyph(placed.codePoint);
                const int baseline = originY + int(std::lround(lineTop + m_ttf->ascender()));
                const int x0 = penX + glyph.left;
                // glyph.top counts upwards from the baseline while rows count downwards: with the
                // baseline at 19 and a top of 14, the bitmap starts at row 5.
                const int y0 = baseline - glyph.top;
                for (int gy = 0; gy < glyph.rows; ++gy)
                    for (int gx = 0; gx < glyph.width; ++gx) {
                        const std::uint32_t a = glyph.coverage[std::size_t(gy) * std::size_t(glyph.width) + std::size_t(gx)];
                        // Premultiplied white with the coverage as alpha, so 128 becomes
                        // 0x80808080. The text colour comes in at draw().
                        put(x0 + gx, y0 + gy, a << 24 | a << 16 | a << 8 | a);
                    }
            }
        }
    }
}

void Label::render() {
    // Cleared first, so an empty or oversized text is not laid into pixels, or reported, again on
    // each draw.
    m_textureDirty = false;
    setTexture(nullptr);
    m_textureRect = Rect();
    if (m_lines.empty()) return;
    const Size content = getContentSize();

    // Margins for the effects: the shadow's offset and blur, the glow's halo.
    const int shadowX = int(std::lround(m_shadowOffset.width)), shadowY = int(std::lround(-m_shadowOffset.height));
    // Eight percent of the font size, but at least 2 pixels: a size of 40 gives 3, a size of 10
    // gives 2.
    const int glowRadius = m_glow ? std::max(2, int(std::lround(m_fontSize * 0.08f))) : 0;
    int left = glowRadius, right = glowRadius, top = glowRadius, bottom = glowRadius;
    if (m_shadow) {
        // An offset of (2, -2) with blur 1 moves the shadow right and down, so without a glow the
        // margins are 0 left and top, 3 right and bottom. The offset's height points up while rows
        // run down, hence the changed sign above.
        left = std::max(left, -shadowX + m_shadowBlur);
        right = std::max(right, shadowX + m_shadowBlur);
        top = std::max(top, -shadowY + m_shadowBlur);
        bottom = std::max(bottom, shadowY + m_shadowBlur);
    }
    // The sizes are kept in 64 bits until the limits are checked, so their product cannot overflow
    // an int.
    const std::int64_t width = std::int64_t(std::ceil(content.width)) + left + right;
    const std::int64_t height = std::int64_t(std::ceil(content.height)) + top + bottom;
    if (width <= 0 || height <= 0) return;
    if (width > kMaxLabelSide || height > kMaxLabelSide || width * height > kMaxLabelPixels) {
        diagnosticf("label text with font \"%s\" is %lld x %lld pixels, too large to draw; it is not drawn",
                    m_fontFile.c_str(), static_cast<long long>(width), static_cast<long long>(height));
        return;
    }
    const int w = int(width), h = int(height);
    std::vector<std::uint32_t> text(std::size_t(w) * std::size_t(h), 0);
    renderText(text, w, h, left, top);

    std::vector<std::uint32_t> pixels;
    if (m_shadow || m_glow) {
        pixels.assign(text.size(), 0);
        std::vector<std::uint8_t> alpha(text.size());
        // Adds one effect beneath the text: it takes the text's alpha shifted by (dx, dy), blurs
        // it, and composes the colour over the earlier layers. It reads the text buffer, which
        // must therefore stay unchanged until both effects are done. The shared alpha plane is
        // fully rewritten each time, with 0 where the source lies outside.
        auto layer = [&](const Color4B& color, int dx, int dy, int radius, unsigned gain) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int sx = x - dx, sy = y - dy;
                    alpha[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                        sx >= 0 && sy >= 0 && sx < w && sy < h
                            ? std::uint8_t(text[std::size_t(sy) * std::size_t(w) + std::size_t(sx)] >> 24)
                            : 0;
                }
            blurAlpha(alpha, w, h, radius);
            for (std::size_t i = 0; i < pixels.size(); ++i)
                if (alpha[i]) pixels[i] = over(premultiplied(color, std::min(255u, alpha[i] * gain)), pixels[i]);
        };
        if (m_shadow) layer(m_shadowColor, shadowX, shadowY, m_shadowBlur, 1);
        // The gain of 2 makes up for what the blur thins out: a blurred alpha of 100 counts as
        // 200, and anything from 128 up is capped at 255.
        if (m_glow) layer(m_glowColor, 0, 0, glowRadius, 2);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = over(text[i], pixels[i]);
    } else {
        pixels = std::move(text);
    }
    Texture* texture = Texture::create("label:" + m_fontFile, w, h, std::move(pixels));
    setTexture(texture);
    // The rectangle is in node space with y pointing up, and it extends past the content by the
    // margins. With a content height of 20 and margins of 3 above and 5 below, h is 28 and the
    // bottom edge lies at -5.
    m_textureRect = Rect(float(-left), content.height + float(top) - float(h), float(w), float(h));
}

void Label::setTexture(Texture* texture) {
    // Retained before the old one is released, so setting the texture already held cannot destroy
    // it in between.
    if (texture) texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
}

// Builds the texture if needed; null means there is nothing to draw. The label keeps its own
// reference and drops it at the next render, so a caller that holds on to the result must retain
// it.
Texture* Label::getTexture() {
    if (m_textureDirty) render();
    return m_texture;
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToFrame) {
    Texture* texture = getTexture();
    if (!texture) return;
    // Colour and opacity are passed with each draw instead of being baked into the pixels, so
    // changing them needs no new texture.
    renderer.drawTexture(*texture, Rect(0, 0, float(texture->pixelsWide()), float(texture->pixelsHigh())),
                         m_textureRect, nodeToFrame, getColor(), getOpacity(), kBlendPremultiplied);
}

}  // namespace engine
