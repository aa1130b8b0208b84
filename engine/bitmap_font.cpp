/*
 * Reads a text font description and turns it into a font whose pages are loaded textures. The text
 * is cut into lines, each line into a tag and key=value fields, and the parser checks every number
 * as it stores it, leaving the checks that need the whole file to the end. Loading then resolves
 * the page names beside the font file, retains each page's texture and clips the glyph rectangles
 * to it. The first failure ends the work with a reason, and the finished font answers glyph,
 * kerning and page lookups from what was stored.
 */
#include "engine/bitmap_font.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "engine/log.h"
#include "engine/file_system.h"
#include "engine/runtime.h"
#include "engine/texture.h"

namespace engine {
namespace {

// The carriage return counts as space because parse() cuts lines at '\n' only: with CRLF line ends
// the '\r' stays on the line and would otherwise become part of the last value.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// One line cut into views of the parsed text, so a Line must not outlive that text.
struct Line {
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> fields;

    // Returns the first match, so the earlier value wins when a key is repeated. Null means that
    // the key is absent; a key written without a value gives a pointer to an empty view.
    const std::string_view* field(std::string_view key) const {
        for (const auto& [k, v] : fields)
            if (k == key) return &v;
        return nullptr;
    }
};

// "tag key=value key="quoted value" ..."; false when a quote is not closed.
bool splitLine(std::string_view text, Line& line) {
    std::size_t i = 0;
    auto skipSpace = [&] {
        while (i < text.size() && isSpace(text[i])) ++i;
    };
    skipSpace();
    const std::size_t tagStart = i;
    while (i < text.size() && !isSpace(text[i])) ++i;
    // A blank line leaves the tag empty, which parse() takes as a line to skip.
    line.tag = text.substr(tagStart, i - tagStart);
    while (true) {
        skipSpace();
        if (i >= text.size()) return true;
        // A key ends at '=' or at a space, and a word without '=' is kept with an empty value:
        // "char x=12 bold" gives the tag "char" and the fields ("x", "12") and ("bold", "").
        const std::size_t keyStart = i;
        while (i < text.size() && text[i] != '=' && !isSpace(text[i])) ++i;
        const std::string_view key = text.substr(keyStart, i - keyStart);
        std::string_view value;
        if (i < text.size() && text[i] == '=') {
            ++i;
            if (i < text.size() && text[i] == '"') {
                // Inside quotes, spaces and '=' belong to the value, so file="my page.png" stays
                // one field. There is no escape character: the next quote ends the value.
                const std::size_t close = text.find('"', i + 1);
                if (close == std::string_view::npos) return false;
                value = text.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const std::size_t valueStart = i;
                while (i < text.size() && !isSpace(text[i])) ++i;
                value = text.substr(valueStart, i - valueStart);
            }
        }
        line.fields.emplace_back(key, value);
    }
}

// Good for one parse() only: the counters are not reset between calls, and a successful parse
// moves the description out.
class Parser {
public:
    std::optional<BitmapFontDescription> parse(std::string_view text) {
        // Checked before any line is counted, so this reason carries no line number.
        if (text.size() >= 3 && text.substr(0, 3) == "BMF") return fail("binary font files are not supported");
        std::size_t start = 0;
        bool sawCommon = false;
        // -1 stands for "no count announced" and switches off the comparison at the end; 0 is a
        // real count that allows no lines at all.
        long declaredChars = -1, declaredKernings = -1;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            // A last line without a newline ends at the end of the text; start then becomes size +
            // 1, which ends the loop.
            if (end == std::string_view::npos) end = text.size();
            const std::string_view raw = text.substr(start, end - start);
            start = end + 1;
            ++m_lineNumber;
            Line line;
            if (!splitLine(raw, line)) return fail("a quoted value is not closed");
            if (line.tag.empty()) continue;
            if (line.tag == "common") {
                sawCommon = true;
                if (!number(line, "lineHeight", 1, kMaxBitmapFontMetric, m_font.lineHeight)) return std::nullopt;
                // The line height is the fallback for a missing base, so it has to be read first.
                m_font.base = m_font.lineHeight;
                if (line.field("base") && !number(line, "base", 0, kMaxBitmapFontMetric, m_font.base)) return std::nullopt;
            } else if (line.tag == "page") {
                int id = 0;
                if (!number(line, "id", 0, kMaxBitmapFontPages - 1, id)) return std::nullopt;
                const std::string_view* file = line.field("file");
                if (!file || file->empty()) return fail("the page has no file name");
                // Pages may be listed in any order. If id=2 comes first, the list grows to three
                // names with 0 and 1 empty; a gap that is never filled is refused after the loop.
                // The range check on id keeps the list at kMaxBitmapFontPages names or fewer.
                if (std::size_t(id) >= m_font.pageFiles.size()) m_font.pageFiles.resize(std::size_t(id) + 1);
                m_font.pageFiles[std::size_t(id)] = std::string(*file);
            } else if (line.tag == "chars") {
                int count = 0;
                if (line.field("count") && !number(line, "count", 0, 0x10FFFF, count)) return std::nullopt;
                declaredChars = line.field("count") ? count : -1;
            } else if (line.tag == "char") {
                if (!parseGlyph(line)) return std::nullopt;
            } else if (line.tag == "kernings") {
                int count = 0;
                if (line.field("count") && !number(line, "count", 0, 1 << 24, count)) return std::nullopt;
                declaredKernings = line.field("count") ? count : -1;
            } else if (line.tag == "kerning") {
                int first = 0, second = 0, amount = 0;
                if (!number(line, "first", 0, 0x10FFFF, first) || !number(line, "second", 0, 0x10FFFF, second) ||
                    !number(line, "amount", -kMaxBitmapFontMetric, kMaxBitmapFontMetric, amount))
                    return std::nullopt;
                // A repeated pair overwrites the earlier amount but still adds to m_kerningLines,
                // because the announced count is compared with lines and not with distinct pairs.
                m_font.kernings[{std::uint32_t(first), std::uint32_t(second)}] = amount;
                ++m_kerningLines;
            } else if (line.tag != "info") {
                // An "info" line is accepted and its fields are ignored; any other tag not handled
                // above refuses the file.
                return fail("unknown line \"" + printable(line.tag) + "\"");
            }
        }
        // The checks below concern the whole file, so zero makes fail() leave out the "line N: "
        // prefix.
        m_lineNumber = 0;
        if (!sawCommon) return fail("the \"common\" line is missing");
        if (m_font.pageFiles.empty()) return fail("no page is listed");
        for (std::size_t i = 0; i < m_font.pageFiles.size(); ++i)
            if (m_font.pageFiles[i].empty()) return fail("page " + std::to_string(i) + " is not listed");
        // Done after the loop because a glyph line may come before the line of its page.
        // BitmapFont::load relies on it when it indexes the loaded pages by glyph.page.
        for (const auto& [id, glyph] : m_font.glyphs)
            if (std::size_t(glyph.page) >= m_font.pageFiles.size())
                return fail("glyph " + std::to_string(id) + " is on page " + std::to_string(glyph.page) +
                            ", which is not listed");
        // The counts are how a cut-off file shows itself: its last lines are simply gone.
        if (declaredChars >= 0 && long(m_charLines) != declaredChars)
            return fail("it lists " + std::to_string(m_charLines) + " glyphs of the " + std::to_string(declaredChars) +
                        " it announces (cut off?)");
        if (declaredKernings >= 0 && long(m_kerningLines) != declaredKernings)
            return fail("it lists " + std::to_string(m_kerningLines) + " kerning pairs of the " +
                        std::to_string(declaredKernings) + " it announces (cut off?)");
        return std::move(m_font);
    }

    const std::string& error() const { return m_error; }

private:
    // Every field except the page is required; a glyph without one stays on page 0. Offsets and
    // advance may be negative, position and size may not. The glyph is stored only once all its
    // numbers have passed.
    bool parseGlyph(const Line& line) {
        int id = 0;
        BitmapGlyph g;
        const int m = kMaxBitmapFontMetric;
        if (!number(line, "id", 0, 0x10FFFF, id) || !number(line, "x", 0, m, g.x) || !number(line, "y", 0, m, g.y) ||
            !number(line, "width", 0, m, g.width) || !number(line, "height", 0, m, g.height) ||
            !number(line, "xoffset", -m, m, g.xOffset) || !number(line, "yoffset", -m, m, g.yOffset) ||
            !number(line, "xadvance", -m, m, g.xAdvance))
            return false;
        if (line.field("page") && !number(line, "page", 0, kMaxBitmapFontPages - 1, g.page)) return false;
        // A repeated id replaces the earlier glyph, yet both lines count towards m_charLines.
        m_font.glyphs[std::uint32_t(id)] = g;
        ++m_charLines;
        return true;
    }

    // Reads a required whole number within low..high, both included. On failure it records the
    // reason through fail() and leaves out as it was; callers with an optional key test field()
    // first.
    bool number(const Line& line, std::string_view key, int low, int high, int& out) {
        const std::string_view* text = line.field(key);
        if (!text) {
            // Built by appending: a chain of + here trips a false overlap warning of the compiler.
            std::string message = "\"";
            message.append(line.tag).append("\" has no ").append(key);
            fail(message);
            return false;
        }
        int value = 0;
        const char* first = text->data();
        const char* last = first + text->size();
        const auto [end, ec] = std::from_chars(first, last, value);
        // from_chars stops at the first character that does not fit, so "12a" is refused by end !=
        // last. An empty value, a leading '+' or a number too large for int is reported in ec.
        if (ec != std::errc() || end != last || value < low || value > high) {
            fail(std::string(key) + "=" + printable(*text) + " is not a number from " + std::to_string(low) + " to " +
                 std::to_string(high));
            return false;
        }
        out = value;
        return true;
    }

    static std::string printable(std::string_view text) {
        std::string out(text.substr(0, 32));
        for (char& c : out)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
        return out;
    }

    // Returns nullopt so that parse() can record the reason and leave in one statement; number()
    // ignores the result and returns false instead.
    std::nullopt_t fail(std::string reason) {
        m_error = m_lineNumber > 0 ? "line " + std::to_string(m_lineNumber) + ": " + reason : std::move(reason);
        return std::nullopt;
    }

    BitmapFontDescription m_font;
    std::string m_error;
    int m_lineNumber = 0;
    std::size_t m_charLines = 0;
    std::size_t m_kerningLines = 0;
};


}  // namespace

// error is written only on failure; after a success it keeps what it held.
std::optional<BitmapFontDescription> parseBitmapFont(std::string_view text, std::string* error) {
    Parser parser;
    std::optional<BitmapFontDescription> font = parser.parse(text);
    if (!font && error) *error = parser.error();
    return font;
}

std::optional<BitmapFont> BitmapFont::load(std::string_view fntFile) {
    const std::string name(fntFile);
    FileSystem& files = runtime().fileSystem();
    const std::optional<std::vector<unsigned char>> data = files.getDataFromFile(fntFile);
    if (!data) {
        diagnosticf("bitmap font \"%s\" not found in the asset folders; its labels stay empty", name.c_str());
        return std::nullopt;
    }
    std::string reason;
    std::optional<BitmapFontDescription> description =
        parseBitmapFont(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()), &reason);
    if (!description) {
        diagnosticf("bitmap font \"%s\" cannot be read: %s; its labels stay empty", name.c_str(), reason.c_str());
        return std::nullopt;
    }

    // From here on the font owns the pages retained so far, so each early return below releases
    // them through its destructor.
    BitmapFont font;
    font.m_fileName = name;
    const std::size_t slash = name.find_last_of('/');
    // The slash is kept, so "fonts/a.fnt" gives "fonts/" and its page "a.png" becomes
    // "fonts/a.png". A name without a slash gives an empty folder.
    const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    for (const std::string& pageFile : description->pageFiles) {
        // The name as written in the font file is checked before it is joined to the folder, and
        // before anything is looked up under it.
        if (!FileSystem::isSafeRelativeName(pageFile)) {
            diagnosticf("bitmap font \"%s\" names the page \"%s\" outside its folder; its labels stay empty",
                        name.c_str(), pageFile.c_str());
            return std::nullopt;
        }
        const std::string pageName = folder + pageFile;
        // The cache is asked first, so a page already held there under this name needs no file.
        if (!runtime().textureCache().textureForName(pageName) && !files.isFileExist(pageName)) {
            diagnosticf("bitmap font \"%s\": its page \"%s\" is missing; its labels stay empty", name.c_str(),
                        pageName.c_str());
            return std::nullopt;
        }
        // A page that exists but cannot be decoded gets the texture cache's own diagnostic.
        Texture* page = runtime().textureCache().addImage(pageName);
        if (!page) return std::nullopt;
        // Balanced by the release in the destructor or in move assignment. Pages are added in the
        // order of pageFiles, so an index into m_pages is the page id.
        page->retain();
        font.m_pages.push_back(page);
    }
    // Clip every glyph to its page, so that drawing needs no further checks.
    for (auto& [id, glyph] : description->glyphs) {
        const Texture* page = font.m_pages[std::size_t(glyph.page)];
        // On a page 256 pixels wide, x=250 with width=10 gives x0=250 and x1=256, so the width
        // becomes 6; x=300 gives 256 for both and a width of 0. Since x0 never exceeds x1, no size
        // turns negative, and the parser's limits keep the sums far from overflow.
        const int x0 = std::min(glyph.x, page->pixelsWide()), y0 = std::min(glyph.y, page->pixelsHigh());
        const int x1 = std::min(glyph.x + glyph.width, page->pixelsWide());
        const int y1 = std::min(glyph.y + glyph.height, page->pixelsHigh());
        glyph.x = x0, glyph.y = y0, glyph.width = x1 - x0, glyph.height = y1 - y0;
    }
    font.m_description = std::move(*description);
    return font;
}

// exchange leaves the source without pages, so its destructor does not release references that now
// belong to this font.
BitmapFont::BitmapFont(BitmapFont&& other) noexcept
    : m_fileName(std::move(other.m_fileName)),
      m_description(std::move(other.m_description)),
      m_pages(std::exchange(other.m_pages, {})) {}

BitmapFont& BitmapFont::operator=(BitmapFont&& other) noexcept {
    if (this != &other) {
        // The pages held so far are released before the list is overwritten. Without the
        // self-assignment test this would drop references the font still needs.
        for (Texture* page : m_pages) page->release();
        m_fileName = std::move(other.m_fileName);
        m_description = std::move(other.m_description);
        m_pages = std::exchange(other.m_pages, {});
    }
    return *this;
}

BitmapFont::~BitmapFont() {
    for (Texture* page : m_pages) page->release();
}

const BitmapGlyph* BitmapFont::glyph(std::uint32_t codePoint) const {
    const auto it = m_description.glyphs.find(codePoint);
    return it != m_description.glyphs.end() ? &it->second : nullptr;
}

// The order of the pair matters: an amount listed for (A, V) is not found for (V, A).
int BitmapFont::kerning(std::uint32_t first, std::uint32_t second) const {
    if (m_description.kernings.empty()) return 0;
    const auto it = m_description.kernings.find({first, second});
    return it != m_description.kernings.end() ? it->second : 0;
}

const Texture* BitmapFont::page(int id) const {
    return id >= 0 && std::size_t(id) < m_pages.size() ? m_pages[std::size_t(id)] : nullptr;
}

}  // namespace engine
