#pragma once
// Bitmap fonts in the text form of the BMFont format: an "info"/"common" header, one "page"
// line per page image, one "char" line per glyph and optional "kerning" lines. Page images
// are named relative to the font file's folder and come from the texture cache.
//
// Font files are assets that may be damaged: parsing checks every number and every glyph
// rectangle against its page, so a bad file is refused with a reason and a glyph can never
// make a label read outside a page's pixels.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture;

struct BitmapGlyph {
    // Source rectangle in the page image, pixels from its top left; already clipped to it.
    int x = 0, y = 0, width = 0, height = 0;
    // Where the rectangle goes relative to the pen: right of it and down from the line's top.
    int xOffset = 0, yOffset = 0;
    int xAdvance = 0;
    int page = 0;
};

// What the text of a ".fnt" file says, before any page image is loaded.
struct BitmapFontDescription {
    int lineHeight = 0;
    int base = 0;
    std::vector<std::string> pageFiles;  // by page id, as the file names them
    std::map<std::uint32_t, BitmapGlyph> glyphs;
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> kernings;
};

// Larger values are refused as damage: no real font comes close, and they would make labels
// allocate absurd textures.
inline constexpr int kMaxBitmapFontPages = 64;
inline constexpr int kMaxBitmapFontMetric = 4096;

// Parses the text form. Glyph rectangles are not yet checked against the pages (their sizes
// are unknown here). On failure returns nothing and, when error is given, sets a reason.
std::optional<BitmapFontDescription> parseBitmapFont(std::string_view text, std::string* error = nullptr);

class BitmapFont {
public:
    // Loads the font file and its pages. Nothing, with one diagnostic naming the file, when the
    // file is missing or malformed, names a page outside its own folder, or a page is missing.
    static std::optional<BitmapFont> load(std::string_view fntFile);

    BitmapFont(BitmapFont&& other) noexcept;
    BitmapFont& operator=(BitmapFont&& other) noexcept;
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;
    ~BitmapFont();

    const std::string& fileName() const { return m_fileName; }
    int lineHeight() const { return m_description.lineHeight; }
    int base() const { return m_description.base; }
    // The glyph of the code point, or null when the font has none.
    const BitmapGlyph* glyph(std::uint32_t codePoint) const;
    // The extra advance between two code points (usually negative), 0 when none is listed.
    int kerning(std::uint32_t first, std::uint32_t second) const;
    // The page image (never null for a glyph's page).
    const Texture* page(int id) const;

private:
    BitmapFont() = default;

    std::string m_fileName;
    BitmapFontDescription m_description;
    std::vector<Texture*> m_pages;  // retained
};

}  // namespace engine
