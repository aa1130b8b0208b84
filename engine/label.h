#pragma once
// Text nodes. A label lays out its text with a TrueType font at a size or with a bitmap font,
// takes the laid-out size as its content size, and draws the text as one textured quad from a
// texture of its own, made again whenever the text or the layout changes. Glyphs are not
// children. Labels default to anchor (0.5, 0.5) like sprites.
//
// Sizes are in design units, one unit a pixel of the label's texture. A TrueType label's lines
// are the font's line height apart; a bitmap label's the font's "lineHeight".
//
// A font that is missing or broken gives one diagnostic naming the file (once per file for
// the runtime's life) and an empty label: content size 0 × 0, or its dimensions when set,
// drawing nothing. The text is still kept and read back.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/node.h"

namespace engine {

class BitmapFont;
class Texture;
class TrueTypeFont;

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
public:
    // A TrueType label. With dimensions of zero the label is as large as its text; a non-zero
    // width wraps lines at spaces (or inside a word longer than the width) and a non-zero height
    // fixes the height; the text is aligned inside that box.
    static Label* createWithTTF(std::string_view text, std::string_view fontFile, float fontSize,
                                const Size& dimensions = Size(), TextHAlignment hAlignment = TextHAlignment::Left,
                                TextVAlignment vAlignment = TextVAlignment::Top);
    // A bitmap-font label; a maxLineWidth above zero wraps lines as a width does above.
    static Label* createWithBMFont(std::string_view fntFile, std::string_view text,
                                   TextHAlignment hAlignment = TextHAlignment::Left, float maxLineWidth = 0.0f);
    ~Label() override;

    // Changing the text lays the label out again at once (its content size follows).
    void setString(std::string_view text);
    const std::string& getString() const { return m_text; }

    void setHorizontalAlignment(TextHAlignment alignment);
    void setVerticalAlignment(TextVAlignment alignment);
    void setAlignment(TextHAlignment hAlignment) { setHorizontalAlignment(hAlignment); }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    TextHAlignment getHorizontalAlignment() const { return m_hAlignment; }
    TextVAlignment getVerticalAlignment() const { return m_vAlignment; }

    void setDimensions(float width, float height);
    const Size& getDimensions() const { return m_dimensions; }
    void setMaxLineWidth(float width) { setDimensions(width, m_dimensions.height); }

    // A copy of the text under it, moved by offset (design units, y up) and softened by a blur
    // of that radius in pixels (0 for a hard shadow). The content size stays that of the text.
    void enableShadow(const Color4B& color = Color4B{0, 0, 0, 255}, const Size& offset = Size(2, -2), int blurRadius = 0);
    // A soft halo of the colour around the glyphs.
    void enableGlow(const Color4B& color);
    void disableEffects();

    const std::string& getFontFile() const { return m_fontFile; }
    float getFontSize() const { return m_fontSize; }
    bool isBitmapFont() const { return m_bitmap; }
    // Lines after layout (wrapping included).
    std::size_t getLineCount() const { return m_lines.size(); }

    // The texture the label draws, made now when the layout changed; null for an empty label.
    // Its pixels cover the content rectangle, plus the shadow and glow margins given by
    // textureRect().
    Texture* getTexture();
    // Where that texture goes in the label's content space (origin bottom left); empty for an
    // empty label.
    Rect textureRect() {
        getTexture();
        return m_textureRect;
    }

    void draw(Renderer& renderer, const AffineTransform& nodeToFrame) override;

protected:
    Label();

private:
    struct PlacedGlyph {
        std::uint32_t codePoint;
        float penX;  // from the line's left edge
    };
    struct LaidLine {
        std::vector<PlacedGlyph> glyphs;
        float width = 0.0f;
    };

    bool hasFont() const;
    void relayout();
    void layoutLines(const std::vector<std::uint32_t>& codePoints, float wrapWidth);
    LaidLine measure(const std::vector<std::uint32_t>& codePoints, std::size_t begin, std::size_t end) const;
    float advanceOf(std::uint32_t codePoint, std::uint32_t previous) const;
    float extentOf(std::uint32_t codePoint) const;
    float lineHeight() const;
    void render();
    // Draws the laid-out glyphs as premultiplied pixels; (originX, originY) is the content
    // rectangle's top left in the pixel buffer.
    void renderText(std::vector<std::uint32_t>& pixels, int width, int height, int originX, int originY) const;
    void setTexture(Texture* texture);

    bool m_bitmap = false;
    std::string m_fontFile;
    float m_fontSize = 0.0f;
    TrueTypeFont* m_ttf = nullptr;         // owned by the runtime's font cache
    const BitmapFont* m_bmfont = nullptr;  // owned by the runtime's font cache
    std::string m_text;
    TextHAlignment m_hAlignment = TextHAlignment::Left;
    TextVAlignment m_vAlignment = TextVAlignment::Top;
    Size m_dimensions;

    bool m_shadow = false;
    Color4B m_shadowColor{0, 0, 0, 255};
    Size m_shadowOffset;
    int m_shadowBlur = 0;
    bool m_glow = false;
    Color4B m_glowColor{255, 255, 255, 255};

    std::vector<LaidLine> m_lines;
    bool m_textureDirty = true;
    Texture* m_texture = nullptr;  // retained
    Rect m_textureRect;
};

// Fonts of the runtime, loaded once: TrueType faces per (file, size), bitmap fonts per file.
// A file that fails to load is remembered, so it gives its diagnostic once.
class FontCache {
public:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Null, after one diagnostic per file, when the file is missing or not a usable font.
    TrueTypeFont* trueTypeFont(std::string_view file, float size);
    const BitmapFont* bitmapFont(std::string_view file);

private:
    struct FontFile;
    FontFile* fontFile(std::string_view file);

    void* m_library = nullptr;  // the FreeType library, opened on first use
    bool m_libraryFailed = false;
    std::map<std::string, std::unique_ptr<FontFile>, std::less<>> m_files;
    std::map<std::pair<std::string, int>, std::unique_ptr<TrueTypeFont>, std::less<>> m_faces;
    std::map<std::string, std::unique_ptr<BitmapFont>, std::less<>> m_bitmapFonts;
};

}  // namespace engine
