// make_placeholders MANIFEST OUTDIR
//
// Turns the asset manifest into a placeholder pack: every image becomes a tinted box of its
// size with a darker border and its name written on it (an overlay only keeps the outline and
// the name, so the image under it stays visible). Like real art, a PNG has a soft, anti-aliased
// see-through edge and see-through rounded corners; a shape drawn over a picture (rays, a ring,
// a spot) is see-through between its strokes too. Fonts and particle files become working ones
// (see "Fonts and particle files" below), sounds become short tones (see "Sounds"); every other
// name becomes a one-line text file so the name exists in the pack.
//
// Manifest lines: "name<TAB>WxH[<TAB>MARK]" for images (.png, .jpg, .jpeg), "name" for the
// rest; MARK (PNG only) names the image's see-through shape: overlay, rays, ring or spot. '#'
// starts a comment line, blank lines are ignored. Only TAB separates fields because names may
// contain spaces. Every malformed line is reported with its number before anything
// is written, and the tool exits with status 1.
//
// A build runs this on every manifest change, so a file is written only when its bytes would
// change; names dropped from the manifest since the last run are deleted, so a stale file never
// hides a name the game should no longer ask for.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace fs = std::filesystem;

namespace {

constexpr int kMaxSide = 16384;
constexpr std::string_view kIndexName = ".placeholder_names";

enum class Kind { Png, Jpeg, Other };

// What of an image is opaque. Every PNG shape has the soft edge and rounded corners.
enum class Shape {
    Box,      // a filled box
    Overlay,  // only the outline and the label: the image under it shows through
    Rays,     // wedges from the centre with see-through wedges between them, inside a disc
    Ring,     // a round band with a see-through middle (hint rings)
    Spot,     // a disc fading from its centre outwards (sparkles, particles)
};

struct ShapeMark {
    std::string_view mark;
    Shape shape;
};
constexpr std::array<ShapeMark, 4> kShapeMarks{{
    {"overlay", Shape::Overlay},
    {"rays", Shape::Rays},
    {"ring", Shape::Ring},
    {"spot", Shape::Spot},
}};

struct Entry {
    int line = 0;
    std::string name;
    Kind kind = Kind::Other;
    int width = 0;
    int height = 0;
    Shape shape = Shape::Box;
    double toneHz = 0.0;  // sounds: the pitch, set by the sound's place among the manifest's sounds
};

// ---------------------------------------------------------------------------------------------
// Manifest

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

Kind kindOf(std::string_view name) {
    const std::string lower = lowered(name);
    if (endsWith(lower, ".png")) return Kind::Png;
    if (endsWith(lower, ".jpg") || endsWith(lower, ".jpeg")) return Kind::Jpeg;
    return Kind::Other;
}

std::vector<std::string> splitTabs(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return fields;
}

// A positive decimal no larger than kMaxSide, digits only.
bool parseSide(std::string_view text, int& out) {
    if (text.empty() || text.size() > 5) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > kMaxSide) return false;
    out = value;
    return true;
}

// The name becomes a path below OUTDIR, so it must stay there.
std::string nameProblem(std::string_view name) {
    if (name.empty()) return "empty name";
    if (std::isspace(static_cast<unsigned char>(name.front())) || std::isspace(static_cast<unsigned char>(name.back())))
        return "name starts or ends with a space";
    if (name.front() == '/') return "absolute path";
    if (name == kIndexName) return "reserved name";
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        if (slash == std::string_view::npos) slash = name.size();
        const std::string_view segment = name.substr(start, slash - start);
        if (segment.empty() || segment == "." || segment == "..") return "empty, '.' or '..' path segment";
        start = slash + 1;
    }
    return {};
}

// Parses the whole manifest; returns false after printing every malformed line.
bool readManifest(const std::string& path, std::vector<Entry>& entries) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << path << ": cannot read the manifest\n";
        return false;
    }
    bool ok = true;
    auto fail = [&](int line, const std::string& why) {
        std::cerr << path << ":" << line << ": " << why << "\n";
        ok = false;
    };
    std::map<std::string, int> seen;
    std::string text;
    int lineNumber = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] == '#') continue;
        if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); })) continue;

        const std::vector<std::string> fields = splitTabs(text);
        Entry entry;
        entry.line = lineNumber;
        entry.name = fields[0];
        entry.kind = kindOf(entry.name);
        if (const std::string problem = nameProblem(entry.name); !problem.empty()) {
            fail(lineNumber, problem + ": \"" + entry.name + "\"");
            continue;
        }
        if (fields.size() > 3) {
            fail(lineNumber, "too many TAB-separated fields (expected name, size and an optional shape mark)");
            continue;
        }
        if (entry.kind == Kind::Other) {
            if (fields.size() > 1) {
                fail(lineNumber, "\"" + entry.name + "\" is not a .png, .jpg or .jpeg image but has a size");
                continue;
            }
        } else {
            if (fields.size() < 2) {
                fail(lineNumber, "image \"" + entry.name + "\" needs a size: name<TAB>WxH");
                continue;
            }
            const std::string& size = fields[1];
            const std::size_t x = size.find('x');
            if (x == std::string::npos || !parseSide(std::string_view(size).substr(0, x), entry.width) ||
                !parseSide(std::string_view(size).substr(x + 1), entry.height)) {
                fail(lineNumber, "bad size \"" + size + "\" (expected WxH, each 1 to " + std::to_string(kMaxSide) + ")");
                continue;
            }
            if (fields.size() == 3) {
                const auto known = std::find_if(kShapeMarks.begin(), kShapeMarks.end(),
                                                [&](const ShapeMark& m) { return m.mark == fields[2]; });
                if (known == kShapeMarks.end()) {
                    fail(lineNumber, "unknown mark \"" + fields[2] + "\" (known: overlay, rays, ring, spot)");
                    continue;
                }
                if (entry.kind == Kind::Jpeg) {
                    fail(lineNumber, "a JPEG cannot be marked " + fields[2] + ": it has no transparency");
                    continue;
                }
                entry.shape = known->shape;
            }
        }
        const auto [it, inserted] = seen.emplace(entry.name, lineNumber);
        if (!inserted) {
            fail(lineNumber, "\"" + entry.name + "\" is already listed on line " + std::to_string(it->second));
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Drawing

struct Rgba {
    std::uint8_t r, g, b, a;
};

// FNV-1a: stable across platforms and runs, so the pack is reproducible.
std::uint64_t hashName(std::string_view name) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Light, fairly saturated colours: neighbours differ in hue, and the dark border and label
// stay readable on every one of them.
Rgba tintFor(std::string_view name) {
    const std::uint64_t h = hashName(name);
    const double hue = double(h % 360);
    const double saturation = 0.35 + double((h >> 16) % 25) / 100.0;
    const double value = 0.80 + double((h >> 32) % 15) / 100.0;
    const double c = value * saturation;
    const double hp = hue / 60.0;
    const double x = c * (1.0 - std::abs(std::fmod(hp, 2.0) - 1.0));
    double r = 0, g = 0, b = 0;
    switch (int(hp)) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    const double m = value - c;
    auto byte = [](double v) { return std::uint8_t(std::clamp(v * 255.0 + 0.5, 0.0, 255.0)); };
    return {byte(r + m), byte(g + m), byte(b + m), 255};
}

Rgba darker(Rgba c, std::uint8_t alpha) {
    return {std::uint8_t(c.r * 45 / 100), std::uint8_t(c.g * 45 / 100), std::uint8_t(c.b * 45 / 100), alpha};
}

// 5 × 7 glyphs, one byte per row, bit 4 is the leftmost column.
using Glyph = std::array<std::uint8_t, 7>;

const Glyph& glyphFor(char ch) {
    static const Glyph kUpper[26] = {
        {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11}, {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},
        {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}, {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C},
        {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}, {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},
        {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}, {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},
        {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}, {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},
        {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}, {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},
        {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}, {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},
        {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},
        {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}, {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},
        {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}, {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},
        {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},
        {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}, {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},
        {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},
    };
    static const Glyph kLower[26] = {
        {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}, {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E},
        {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E}, {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F},
        {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}, {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08},
        {0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E}, {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11},
        {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E}, {0x02, 0x00, 0x06, 0x02, 0x02, 0x12, 0x0C},
        {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12}, {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},
        {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11}, {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11},
        {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E}, {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10},
        {0x00, 0x00, 0x0D, 0x13, 0x0F, 0x01, 0x01}, {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10},
        {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E}, {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06},
        {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D}, {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04},
        {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A}, {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11},
        {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E}, {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F},
    };
    static const Glyph kDigits[10] = {
        {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
        {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
        {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
        {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
        {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
    };
    static const Glyph kUnderscore = {0, 0, 0, 0, 0, 0, 0x1F};
    static const Glyph kDash = {0, 0, 0, 0x0E, 0, 0, 0};
    static const Glyph kDot = {0, 0, 0, 0, 0, 0x0C, 0x0C};
    static const Glyph kSpace = {0, 0, 0, 0, 0, 0, 0};
    static const Glyph kUnknown = {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04};
    if (ch >= 'A' && ch <= 'Z') return kUpper[ch - 'A'];
    if (ch >= 'a' && ch <= 'z') return kLower[ch - 'a'];
    if (ch >= '0' && ch <= '9') return kDigits[ch - '0'];
    switch (ch) {
        case '_': return kUnderscore;
        case '-': return kDash;
        case '.': return kDot;
        case ' ': return kSpace;
        default: return kUnknown;
    }
}

constexpr int kGlyphAdvance = 6;  // 5 columns and a gap
constexpr int kLineAdvance = 9;   // 7 rows and a gap

// Breaks the label into lines of at most maxChars, preferring breaks after '_', '-' or ' '.
std::vector<std::string> wrapLabel(std::string_view text, std::size_t maxChars) {
    std::vector<std::string> lines;
    if (maxChars == 0) return lines;
    while (!text.empty()) {
        if (text.size() <= maxChars) {
            lines.emplace_back(text);
            break;
        }
        std::size_t cut = maxChars;
        for (std::size_t i = maxChars; i > maxChars / 2; --i) {
            const char c = text[i - 1];
            if (c == '_' || c == '-' || c == ' ') {
                cut = i;
                break;
            }
        }
        lines.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
    }
    return lines;
}

class Canvas {
public:
    Canvas(int width, int height) : m_width(width), m_height(height), m_bytes(std::size_t(width) * height * 4, 0) {}

    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::uint8_t* row(int y) const { return m_bytes.data() + std::size_t(y) * m_width * 4; }
    std::uint8_t* row(int y) { return m_bytes.data() + std::size_t(y) * m_width * 4; }

    void fillRect(int x0, int y0, int x1, int y1, Rgba c) {
        x0 = std::max(x0, 0), y0 = std::max(y0, 0);
        x1 = std::min(x1, m_width), y1 = std::min(y1, m_height);
        if (x0 >= x1 || y0 >= y1) return;
        // Fill one row, then copy it: most pixels of a pack are in large flat boxes.
        std::uint8_t* first = row(y0) + std::size_t(x0) * 4;
        for (int x = x0; x < x1; ++x) std::memcpy(row(y0) + std::size_t(x) * 4, &c, 4);
        const std::size_t span = std::size_t(x1 - x0) * 4;
        for (int y = y0 + 1; y < y1; ++y) std::memcpy(row(y) + std::size_t(x0) * 4, first, span);
    }

    void drawText(int x, int y, std::string_view text, int scale, Rgba c) {
        for (char ch : text) {
            const Glyph& glyph = glyphFor(ch);
            for (int gy = 0; gy < 7; ++gy)
                for (int gx = 0; gx < 5; ++gx)
                    if (glyph[std::size_t(gy)] & (0x10 >> gx))
                        fillRect(x + gx * scale, y + gy * scale, x + (gx + 1) * scale, y + (gy + 1) * scale, c);
            x += kGlyphAdvance * scale;
        }
    }

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_bytes;  // RGBA, straight alpha, top row first
};

// The label sits at the top left inside the border, away from the centre where tests and hit
// tests tend to sample; it is left out when the box is too small to hold it.
void drawLabel(Canvas& canvas, std::string_view name, int border, Rgba color) {
    const int margin = border + 2;
    const int innerWidth = canvas.width() - 2 * margin;
    const int innerHeight = canvas.height() - 2 * margin;
    for (int scale = 3; scale >= 1; --scale) {
        const int maxChars = (innerWidth + scale) / (kGlyphAdvance * scale);
        if (maxChars < 4) continue;
        const std::vector<std::string> lines = wrapLabel(name, std::size_t(maxChars));
        // A label taller than half the box would hide the tint that tells boxes apart.
        const int textHeight = int(lines.size()) * kLineAdvance * scale - 2 * scale;
        if (lines.empty() || textHeight > innerHeight / 2) continue;
        int y = margin;
        for (const std::string& line : lines) {
            canvas.drawText(margin, y, line, scale, color);
            y += kLineAdvance * scale;
        }
        return;
    }
}

// The soft edge: how far in from the outline an image's pixels become opaque, and the radius
// of its rounded corners. Small images (sparkles, particles) get a narrower edge.
struct Edge {
    double feather;
    double radius;
};

Edge edgeFor(int width, int height) {
    const int side = std::min(width, height);
    return {std::clamp(side / 16.0, 1.0, 3.0), std::clamp(side / 8.0, 2.0, 24.0)};
}

// Signed distance from the pixel centre (x + 0.5, y + 0.5) to the outline of the w × h box with
// corners rounded by radius r: negative inside.
double roundedBoxDistance(int x, int y, int w, int h, double r) {
    const double qx = std::abs(x + 0.5 - w / 2.0) - (w / 2.0 - r);
    const double qy = std::abs(y + 0.5 - h / 2.0) - (h / 2.0 - r);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - r;
}

// 0 to 1 over the given width: the anti-aliased ramp of an edge at distance d (negative inside).
double ramp(double insideDistance, double width) { return std::clamp(insideDistance / width, 0.0, 1.0); }

// How opaque the shape is at the pixel, 0 to 1, before the soft outer edge; rays, rings and spots
// are round, centred in the box.
double shapeCoverage(Shape shape, int x, int y, int w, int h) {
    const double dx = x + 0.5 - w / 2.0, dy = y + 0.5 - h / 2.0;
    const double radius = std::min(w, h) / 2.0;
    const double r = std::hypot(dx, dy);
    switch (shape) {
        case Shape::Box:
        case Shape::Overlay:
            return 1.0;
        case Shape::Rays: {
            // Twelve rays as wide as the gaps between them, from a round hub; the edge of a ray is
            // anti-aliased over about a pixel and a half at every distance from the centre, and
            // the rays fade out towards the rim.
            constexpr int kRays = 12;
            constexpr double kPi = 3.14159265358979323846;
            const double period = 2.0 * kPi / kRays;
            const double angle = std::atan2(dy, dx) + kPi;
            const double fromRayCentre = std::abs(std::fmod(angle, period) - period / 2.0);
            const double insideRay = (period / 4.0 - fromRayCentre) * r;
            const double rim = ramp(radius - r, 1.5);
            const double hub = ramp(radius * 0.12 - r + 0.75, 1.5);
            return std::max(ramp(insideRay + 0.75, 1.5), hub) * rim * (1.0 - 0.6 * std::clamp(r / radius, 0.0, 1.0));
        }
        case Shape::Ring: {
            const double band = std::max(radius * 0.18, 2.0);
            const double middle = radius - band - 1.0;
            return ramp(band - std::abs(r - middle), 1.5);
        }
        case Shape::Spot: {
            const double falloff = std::clamp(1.0 - r / radius, 0.0, 1.0);
            return std::sqrt(falloff);
        }
    }
    return 1.0;
}

Canvas drawPlaceholder(const Entry& entry) {
    Canvas canvas(entry.width, entry.height);
    const Rgba tint = tintFor(entry.name);
    const int w = entry.width, h = entry.height;
    const bool jpeg = entry.kind == Kind::Jpeg;
    const bool box = entry.shape == Shape::Box || entry.shape == Shape::Overlay;
    // A JPEG has no alpha: it stays a full box with square corners.
    const Edge soft = jpeg ? Edge{0.0, 0.0} : edgeFor(w, h);
    const int border = std::clamp(std::min(w, h) / 50, 2, 4);
    const Rgba edge = darker(tint, entry.shape == Shape::Overlay ? 192 : 255);
    // Inward distance from the outline, per pixel; the border is the band just inside the soft edge.
    std::vector<double> inside(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) inside[std::size_t(y) * w + x] = -roundedBoxDistance(x, y, w, h, soft.radius);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* out = canvas.row(y);
        for (int x = 0; x < w; ++x, out += 4) {
            Rgba c = tint;
            if (box && inside[std::size_t(y) * w + x] < soft.feather + border) c = edge;
            else if (entry.shape == Shape::Overlay) c.a = 0;
            else c.a = std::uint8_t(std::lround(255.0 * shapeCoverage(entry.shape, x, y, w, h)));
            std::memcpy(out, &c, 4);
        }
    }
    // Shapes over a picture carry no label: it would fill their see-through parts.
    if (box) drawLabel(canvas, entry.name, int(std::ceil(soft.feather)) + border, edge);
    // The soft edge last, so that it also takes in a label reaching into a corner.
    if (!jpeg)
        for (int y = 0; y < h; ++y) {
            std::uint8_t* alpha = canvas.row(y) + 3;
            for (int x = 0; x < w; ++x, alpha += 4)
                *alpha = std::uint8_t(std::lround(*alpha * ramp(inside[std::size_t(y) * w + x], soft.feather)));
        }
    return canvas;
}

// ---------------------------------------------------------------------------------------------
// Encoding (into memory, so the bytes can be compared with the file already there)

struct PngSink {
    std::vector<std::uint8_t>* out;
    char error[200];
};

void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    sink->out->insert(sink->out->end(), data, data + length);
}

void pngFlush(png_structp) {}

void pngError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
    std::snprintf(sink->error, sizeof sink->error, "%s", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// No locals with destructors here: libpng leaves this function by longjmp on errors.
bool encodePngInto(const Canvas& canvas, PngSink& sink, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, pngWrite, pngFlush);
    // Speed over size: a flat box with the up filter is almost all zeros, which run-length
    // coding at level 1 packs well.
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, png_uint_32(canvas.width()), png_uint_32(canvas.height()), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool encodePng(const Canvas& canvas, std::vector<std::uint8_t>& out, std::string& error) {
    std::vector<png_bytep> rows(std::size_t(canvas.height()));
    for (int y = 0; y < canvas.height(); ++y) rows[std::size_t(y)] = const_cast<png_bytep>(canvas.row(y));
    PngSink sink{&out, {}};
    if (!encodePngInto(canvas, sink, rows.data())) {
        error = std::string("PNG encoding failed: ") + sink.error;
        return false;
    }
    return true;
}

struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

// Same rule as for PNG: nothing with a destructor lives in this frame.
bool encodeJpegInto(const Canvas& canvas, std::uint8_t* rgbRow, unsigned char** buffer, unsigned long* size,
                    JpegErrorManager& errors) {
    jpeg_compress_struct cinfo;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegErrorExit;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, buffer, size);
    cinfo.image_width = JDIMENSION(canvas.width());
    cinfo.image_height = JDIMENSION(canvas.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const std::uint8_t* src = canvas.row(int(cinfo.next_scanline));
        for (int x = 0; x < canvas.width(); ++x) std::memcpy(rgbRow + x * 3, src + x * 4, 3);
        JSAMPROW row = rgbRow;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

bool encodeJpeg(const Canvas& canvas, std::vector<std::uint8_t>& out, std::string& error) {
    std::vector<std::uint8_t> rgbRow(std::size_t(canvas.width()) * 3);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    JpegErrorManager errors{};
    const bool ok = encodeJpegInto(canvas, rgbRow.data(), &buffer, &size, errors);
    if (ok) out.assign(buffer, buffer + size);
    std::free(buffer);
    if (!ok) error = std::string("JPEG encoding failed: ") + errors.message;
    return ok;
}

std::vector<std::uint8_t> placeholderText(const Entry& entry) {
    const std::string text = "placeholder for " + entry.name + ": not a real asset file\n";
    return {text.begin(), text.end()};
}

// ---------------------------------------------------------------------------------------------
// Output

bool sameAsFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size != bytes.size()) return false;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> existing(bytes.size());
    if (!in.read(reinterpret_cast<char*>(existing.data()), std::streamsize(existing.size()))) return false;
    return existing == bytes;
}

// Written beside the target and renamed over it, so an interrupted build never leaves a
// half-written image that later decodes as corrupt.
bool writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        error = "cannot create folder " + path.parent_path().string() + ": " + ec.message();
        return false;
    }
    fs::path temporary = path;
    temporary += ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        if (!out) {
            error = "cannot write " + temporary.string();
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        error = "cannot rename " + temporary.string() + " to " + path.string() + ": " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Fonts and particle files
//
// A TrueType name gets a copy of the free font that the build names (PLACEHOLDER_FONT_FILE); a
// bitmap-font ".fnt" name gets a font file in the BMFont text form and its page image
// "<stem>_0.png", rasterised from that font at pack time; a ".plist" name gets a gravity
// particle emitter whose texture is embedded in it (gzip + base64 of a PNG), so the pack needs
// no further image name for it. A sound name (.mp3, .wav, .ogg) gets a short tone (see "Sounds").
// Other names stay one-line text files.

enum class OtherKind { TrueType, BitmapFont, ParticleFile, Sound, Text };

OtherKind otherKindOf(std::string_view name) {
    const std::string lower = lowered(name);
    if (endsWith(lower, ".ttf") || endsWith(lower, ".otf")) return OtherKind::TrueType;
    if (endsWith(lower, ".fnt")) return OtherKind::BitmapFont;
    if (endsWith(lower, ".plist")) return OtherKind::ParticleFile;
    if (endsWith(lower, ".mp3") || endsWith(lower, ".wav") || endsWith(lower, ".ogg")) return OtherKind::Sound;
    return OtherKind::Text;
}

// The page image that goes with a bitmap font, beside it.
std::string pageNameFor(const std::string& fntName) { return fntName.substr(0, fntName.size() - 4) + "_0.png"; }

// Files made for an entry besides its own, so that they are indexed and cleaned up with it.
std::vector<std::string> companionNames(const Entry& entry) {
    if (entry.kind == Kind::Other && otherKindOf(entry.name) == OtherKind::BitmapFont) return {pageNameFor(entry.name)};
    return {};
}

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Glyphs of the bitmap font: printable ASCII, a light fill with a dark outline so the text reads
// on any background.
constexpr int kBitmapFontPixels = 32;
constexpr int kBitmapFontOutline = 2;
constexpr int kBitmapPageWidth = 256;

struct RasterGlyph {
    int codePoint = 0;
    int width = 0, height = 0;  // with the outline
    int left = 0, top = 0, advance = 0;
    std::vector<std::uint8_t> fill, edge;  // coverage planes, width × height
    int x = 0, y = 0;                       // place on the page
};

bool makeBitmapFont(const std::string& fntName, std::vector<std::uint8_t>& fntBytes, std::unique_ptr<Canvas>& page,
                    std::string& error) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        error = "FreeType cannot start";
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, PLACEHOLDER_FONT_FILE, 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, kBitmapFontPixels) != 0) {
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(library);
        error = std::string("cannot open the font ") + PLACEHOLDER_FONT_FILE;
        return false;
    }
    const int o = kBitmapFontOutline;
    const int ascender = int((face->size->metrics.ascender + 63) / 64);
    const int descender = int((-face->size->metrics.descender + 63) / 64);
    const int lineHeight = ascender + descender + 2 * o;
    const int base = ascender + o;

    std::vector<RasterGlyph> glyphs;
    for (int cp = 32; cp <= 126; ++cp) {
        if (FT_Load_Char(face, FT_ULong(cp), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        RasterGlyph g;
        g.codePoint = cp;
        g.advance = int((slot->advance.x + 32) / 64) + o;
        g.left = slot->bitmap_left - o;
        g.top = slot->bitmap_top + o;
        if (bitmap.width > 0 && bitmap.rows > 0) {
            g.width = int(bitmap.width) + 2 * o;
            g.height = int(bitmap.rows) + 2 * o;
            g.fill.assign(std::size_t(g.width) * std::size_t(g.height), 0);
            for (unsigned y = 0; y < bitmap.rows; ++y)
                for (unsigned x = 0; x < bitmap.width; ++x)
                    g.fill[std::size_t(y + unsigned(o)) * std::size_t(g.width) + x + unsigned(o)] =
                        bitmap.buffer[std::ptrdiff_t(y) * bitmap.pitch + std::ptrdiff_t(x)];
            // The outline: the coverage spread over a disc of the outline's radius.
            g.edge.assign(g.fill.size(), 0);
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x) {
                    std::uint8_t best = 0;
                    for (int dy = -o; dy <= o; ++dy)
                        for (int dx = -o; dx <= o; ++dx) {
                            const int sx = x + dx, sy = y + dy;
                            if (dx * dx + dy * dy > o * o + 1 || sx < 0 || sy < 0 || sx >= g.width || sy >= g.height)
                                continue;
                            best = std::max(best, g.fill[std::size_t(sy) * std::size_t(g.width) + std::size_t(sx)]);
                        }
                    g.edge[std::size_t(y) * std::size_t(g.width) + std::size_t(x)] = best;
                }
        }
        glyphs.push_back(std::move(g));
    }

    // Shelf packing, one pixel apart.
    int x = 1, y = 1, shelf = 0;
    for (RasterGlyph& g : glyphs) {
        if (x + g.width + 1 > kBitmapPageWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        g.x = x, g.y = y;
        x += g.width + 1;
        shelf = std::max(shelf, g.height);
    }
    const int pageHeight = (y + shelf + 1 + 3) / 4 * 4;
    page = std::make_unique<Canvas>(kBitmapPageWidth, pageHeight);
    constexpr Rgba kFill{255, 226, 96, 255}, kEdge{92, 48, 8, 255};
    for (const RasterGlyph& g : glyphs)
        for (int gy = 0; gy < g.height; ++gy)
            for (int gx = 0; gx < g.width; ++gx) {
                const std::size_t i = std::size_t(gy) * std::size_t(g.width) + std::size_t(gx);
                const double fa = g.fill[i] / 255.0, ea = g.edge[i] / 255.0 * (1.0 - fa);
                const double a = fa + ea;
                if (a <= 0.0) continue;
                auto channel = [&](std::uint8_t f, std::uint8_t e) {
                    return std::uint8_t(std::lround((f * fa + e * ea) / a));
                };
                const Rgba c{channel(kFill.r, kEdge.r), channel(kFill.g, kEdge.g), channel(kFill.b, kEdge.b),
                             std::uint8_t(std::lround(a * 255.0))};
                std::memcpy(page->row(g.y + gy) + std::size_t(g.x + gx) * 4, &c, 4);
            }

    std::vector<std::string> kernings;
    if (FT_HAS_KERNING(face)) {
        for (const RasterGlyph& a : glyphs)
            for (const RasterGlyph& b : glyphs) {
                FT_Vector delta{0, 0};
                if (FT_Get_Kerning(face, FT_Get_Char_Index(face, FT_ULong(a.codePoint)),
                                   FT_Get_Char_Index(face, FT_ULong(b.codePoint)), FT_KERNING_DEFAULT, &delta) != 0)
                    continue;
                const long amount = (delta.x + (delta.x < 0 ? -32 : 32)) / 64;
                if (amount != 0)
                    kernings.push_back("kerning first=" + std::to_string(a.codePoint) +
                                       " second=" + std::to_string(b.codePoint) + " amount=" + std::to_string(amount));
            }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    const std::string pageFile = fs::path(pageNameFor(fntName)).filename().string();
    std::ostringstream text;
    text << "info face=\"placeholder\" size=" << kBitmapFontPixels
         << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1 outline="
         << o << "\n";
    text << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << kBitmapPageWidth
         << " scaleH=" << pageHeight << " pages=1 packed=0\n";
    text << "page id=0 file=\"" << pageFile << "\"\n";
    text << "chars count=" << glyphs.size() << "\n";
    for (const RasterGlyph& g : glyphs)
        text << "char id=" << g.codePoint << " x=" << g.x << " y=" << g.y << " width=" << g.width
             << " height=" << g.height << " xoffset=" << g.left << " yoffset=" << (base - g.top)
             << " xadvance=" << g.advance << " page=0 chnl=15\n";
    if (!kernings.empty()) {
        text << "kernings count=" << kernings.size() << "\n";
        for (const std::string& line : kernings) text << line << "\n";
    }
    const std::string out = text.str();
    fntBytes.assign(out.begin(), out.end());
    return true;
}

std::string base64(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = std::uint32_t(bytes[i]) << 16 | (i + 1 < bytes.size() ? std::uint32_t(bytes[i + 1]) << 8 : 0) |
                                (i + 2 < bytes.size() ? std::uint32_t(bytes[i + 2]) : 0);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

bool gzipped(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& out, std::string& error) {
    z_stream stream{};
    // 15 + 16: a gzip wrapper (with a zero time stamp, so the pack stays reproducible).
    if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        error = "zlib cannot start";
        return false;
    }
    out.resize(deflateBound(&stream, uLong(bytes.size())) + 32);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = uInt(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        error = "gzip compression failed";
        return false;
    }
    return true;
}

// A reasonable gravity emitter: a narrow upward spray in the name's tint that falls back and
// fades, with a soft round particle embedded as its texture.
bool makeParticleFile(const Entry& entry, std::vector<std::uint8_t>& bytes, std::string& error) {
    constexpr int kDot = 32;
    Canvas dot(kDot, kDot);
    for (int y = 0; y < kDot; ++y)
        for (int x = 0; x < kDot; ++x) {
            const double dx = (x + 0.5 - kDot / 2.0) / (kDot / 2.0), dy = (y + 0.5 - kDot / 2.0) / (kDot / 2.0);
            const double falloff = std::clamp(1.0 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
            const Rgba c{255, 255, 255, std::uint8_t(std::lround(255.0 * falloff * falloff))};
            std::memcpy(dot.row(y) + std::size_t(x) * 4, &c, 4);
        }
    std::vector<std::uint8_t> png, packed;
    if (!encodePng(dot, png, error) || !gzipped(png, packed, error)) return false;

    const Rgba tint = tintFor(entry.name);
    const std::string stem = fs::path(entry.name).stem().string();
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(4);
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    auto real = [&](const char* key, double value) { text << "\t<key>" << key << "</key>\n\t<real>" << value << "</real>\n"; };
    auto integer = [&](const char* key, long value) {
        text << "\t<key>" << key << "</key>\n\t<integer>" << value << "</integer>\n";
    };
    auto string = [&](const char* key, const std::string& value) {
        text << "\t<key>" << key << "</key>\n\t<string>" << value << "</string>\n";
    };
    string("configName", "placeholder " + stem);
    integer("emitterType", 0);
    integer("maxParticles", 200);
    real("duration", -1.0);
    real("particleLifespan", 0.8);
    real("particleLifespanVariance", 0.3);
    real("angle", 90.0);
    real("angleVariance", 15.0);
    real("speed", 250.0);
    real("speedVariance", 50.0);
    real("gravityx", 0.0);
    real("gravityy", -300.0);
    real("radialAcceleration", 0.0);
    real("radialAccelVariance", 0.0);
    real("tangentialAcceleration", 0.0);
    real("tangentialAccelVariance", 0.0);
    real("sourcePositionx", 0.0);
    real("sourcePositiony", 0.0);
    real("sourcePositionVariancex", 5.0);
    real("sourcePositionVariancey", 5.0);
    real("startParticleSize", 24.0);
    real("startParticleSizeVariance", 8.0);
    real("finishParticleSize", 8.0);
    real("finishParticleSizeVariance", 4.0);
    real("rotationStart", 0.0);
    real("rotationStartVariance", 0.0);
    real("rotationEnd", 0.0);
    real("rotationEndVariance", 0.0);
    real("startColorRed", tint.r / 255.0);
    real("startColorGreen", tint.g / 255.0);
    real("startColorBlue", tint.b / 255.0);
    real("startColorAlpha", 0.9);
    real("startColorVarianceRed", 0.1);
    real("startColorVarianceGreen", 0.1);
    real("startColorVarianceBlue", 0.1);
    real("startColorVarianceAlpha", 0.1);
    real("finishColorRed", tint.r / 255.0);
    real("finishColorGreen", tint.g / 255.0);
    real("finishColorBlue", tint.b / 255.0);
    real("finishColorAlpha", 0.0);
    real("finishColorVarianceRed", 0.0);
    real("finishColorVarianceGreen", 0.0);
    real("finishColorVarianceBlue", 0.0);
    real("finishColorVarianceAlpha", 0.0);
    integer("blendFuncSource", 770);      // source alpha
    integer("blendFuncDestination", 1);   // one: additive
    string("textureFileName", stem + "_particle.png");
    string("textureImageData", base64(packed));
    text << "</dict>\n</plist>\n";
    const std::string out = text.str();
    bytes.assign(out.begin(), out.end());
    return true;
}

// ---------------------------------------------------------------------------------------------
// Sounds
//
// Every sound name, whatever its extension, gets a WAV file: 16-bit mono PCM at 22050 Hz, a
// 0.3 s sine tone with 10 ms fades and 0.1 s of silence after it (so looped music is a steady
// beat, not a drone). Sound outputs recognise WAV by its content, so the name's extension does
// not matter. The k-th sound of the manifest (from 0) sounds k steps above kBaseToneHz, a step
// being a semitone for up to kMostSemitones sounds and smaller beyond, so that no two names
// share a pitch, a listener can tell them apart and the highest stays far below the rate's
// limit.

constexpr int kToneRate = 22050;
constexpr double kBaseToneHz = 175.0;
constexpr int kMostSemitones = 60;

double toneFrequency(int tone, int tones) {
    const double step = std::min(1.0, double(kMostSemitones) / std::max(tones, 1));
    return kBaseToneHz * std::pow(2.0, tone * step / 12.0);
}

std::vector<std::uint8_t> makeToneFile(double frequency) {
    constexpr double kPi = 3.14159265358979323846;
    const int toneSamples = kToneRate * 3 / 10;
    const int fadeSamples = kToneRate / 100;
    const int totalSamples = toneSamples + kToneRate / 10;
    std::vector<std::uint8_t> out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    auto tag = [&](const char* text) { out.insert(out.end(), text, text + 4); };
    const std::uint32_t dataBytes = std::uint32_t(totalSamples) * 2;
    tag("RIFF");
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kToneRate);
    u32(kToneRate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (int i = 0; i < totalSamples; ++i) {
        double level = 0.0;
        if (i < toneSamples) {
            const double fade = std::min({1.0, double(i) / fadeSamples, double(toneSamples - i) / fadeSamples});
            level = 0.3 * fade * std::sin(2.0 * kPi * frequency * i / kToneRate);
        }
        u16(std::uint16_t(std::int16_t(std::lround(level * 32767.0))));
    }
    return out;
}

// The bytes of a name that is not an image; may write companion files beside it.
bool makeOtherFile(const Entry& entry, const fs::path& outDir, std::vector<std::uint8_t>& bytes, std::string& error) {
    switch (otherKindOf(entry.name)) {
        case OtherKind::TrueType: return readWholeFile(PLACEHOLDER_FONT_FILE, bytes, error);
        case OtherKind::ParticleFile: return makeParticleFile(entry, bytes, error);
        case OtherKind::BitmapFont: {
            std::unique_ptr<Canvas> page;
            if (!makeBitmapFont(entry.name, bytes, page, error)) return false;
            std::vector<std::uint8_t> pagePng;
            if (!encodePng(*page, pagePng, error)) return false;
            const fs::path pagePath = outDir / pageNameFor(entry.name);
            return sameAsFile(pagePath, pagePng) || writeFile(pagePath, pagePng, error);
        }
        case OtherKind::Sound:
            if (entry.toneHz > 0.0) {
                bytes = makeToneFile(entry.toneHz);
                return true;
            }
            break;
        case OtherKind::Text: break;
    }
    bytes = placeholderText(entry);
    return true;
}

enum class Outcome { Written, Unchanged, Failed };

Outcome produce(const Entry& entry, const fs::path& outDir, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (entry.kind == Kind::Other) {
        if (!makeOtherFile(entry, outDir, bytes, error)) return Outcome::Failed;
    } else {
        const Canvas canvas = drawPlaceholder(entry);
        const bool ok = entry.kind == Kind::Png ? encodePng(canvas, bytes, error) : encodeJpeg(canvas, bytes, error);
        if (!ok) return Outcome::Failed;
    }
    const fs::path path = outDir / entry.name;
    if (sameAsFile(path, bytes)) return Outcome::Unchanged;
    return writeFile(path, bytes, error) ? Outcome::Written : Outcome::Failed;
}

std::vector<std::uint8_t> indexBytes(const std::vector<Entry>& entries) {
    std::string text;
    for (const Entry& entry : entries) {
        text += entry.name + "\n";
        for (const std::string& companion : companionNames(entry)) text += companion + "\n";
    }
    return {text.begin(), text.end()};
}

// Deletes the files that the previous run made for names the manifest no longer has. Only
// names from our own index are touched, so pointing the tool at a wrong folder deletes nothing.
int removeDropped(const fs::path& outDir, const std::vector<Entry>& entries) {
    std::ifstream in(outDir / std::string(kIndexName));
    if (!in) return 0;
    std::set<std::string> current;
    for (const Entry& entry : entries) {
        current.insert(entry.name);
        for (const std::string& companion : companionNames(entry)) current.insert(companion);
    }
    int removed = 0;
    std::string name;
    while (std::getline(in, name)) {
        if (name.empty() || current.count(name) || !nameProblem(name).empty()) continue;
        std::error_code ec;
        if (fs::is_regular_file(outDir / name, ec) && fs::remove(outDir / name, ec)) ++removed;
    }
    return removed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_placeholders MANIFEST OUTDIR\n";
        return 2;
    }
    const std::string manifestPath = argv[1];
    const fs::path outDir = argv[2];

    std::vector<Entry> entries;
    if (!readManifest(manifestPath, entries)) return 1;
    std::vector<Entry*> sounds;
    for (Entry& entry : entries)
        if (entry.kind == Kind::Other && otherKindOf(entry.name) == OtherKind::Sound) sounds.push_back(&entry);
    for (std::size_t k = 0; k < sounds.size(); ++k) sounds[k]->toneHz = toneFrequency(int(k), int(sounds.size()));

    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) {
        std::cerr << "make_placeholders: cannot create " << outDir.string() << ": " << ec.message() << "\n";
        return 1;
    }
    const int removed = removeDropped(outDir, entries);

    // The biggest images first, so no thread is left with a 1280 × 768 at the end.
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::int64_t(entries[a].width) * entries[a].height > std::int64_t(entries[b].width) * entries[b].height;
    });

    std::atomic<std::size_t> next{0};
    std::atomic<int> written{0};
    std::atomic<int> unchanged{0};
    std::mutex errorMutex;
    std::vector<std::string> errors;
    auto work = [&] {
        for (std::size_t i = next++; i < order.size(); i = next++) {
            const Entry& entry = entries[order[i]];
            std::string error;
            switch (produce(entry, outDir, error)) {
                case Outcome::Written: ++written; break;
                case Outcome::Unchanged: ++unchanged; break;
                case Outcome::Failed: {
                    const std::lock_guard lock(errorMutex);
                    errors.push_back(manifestPath + ":" + std::to_string(entry.line) + ": " + entry.name + ": " + error);
                    break;
                }
            }
        }
    };
    const unsigned threadCount = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < threadCount; ++i) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();

    for (const std::string& error : errors) std::cerr << error << "\n";
    std::string indexError;
    const fs::path indexPath = outDir / std::string(kIndexName);
    const std::vector<std::uint8_t> index = indexBytes(entries);
    if (!sameAsFile(indexPath, index) && !writeFile(indexPath, index, indexError)) {
        std::cerr << "make_placeholders: " << indexError << "\n";
        return 1;
    }
    std::cout << "make_placeholders: " << entries.size() << " names, " << written << " written, " << unchanged
              << " unchanged, " << removed << " removed\n";
    return errors.empty() ? 0 : 1;
}
