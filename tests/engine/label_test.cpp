// Labels as the game uses them: the coin counter and the reward in the pack's TrueType font,
// the prices in its bitmap font, re-layout on every text change, alignment inside dimensions,
// the shadow, drawing, and damaged or missing fonts falling back to an empty label.

#include "engine/label.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/bitmap_font.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "tests/engine/draw_test_support.h"
#include "tests/support/game_fixture.h"

namespace engine_test {
namespace {

using engine::Label;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;

// The tests build labels through the two factories, createWithTTF and createWithBMFont, and judge
// them by what can be read back: content size, line count, texture pixels and the fixture's
// diagnostics count. Ink is found by scanning the alpha byte of the label's own texture, so most
// checks need no scene; one test renders a frame and samples it. Broken fonts are written into the
// writable folder, which joins the asset search path on first use, and are then loaded by plain
// name like pack files. The failure tests compare the diagnostics count before and after a load,
// then check that the label has no size and no texture but still holds its text.
constexpr const char* kFont = "BERNHC.ttf";
constexpr const char* kBitmapFont = "ScroFont.fnt";

// Binary mode keeps the bytes unchanged. A file that can't be opened gives an empty string rather
// than an error, so callers assert on the content before they rely on it.
std::string readPackFile(const std::string& name) {
    std::ifstream in(std::filesystem::path(PLACEHOLDER_DIR) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Adds asset writing and pixel scanning to the game fixture. GoogleTest builds a new fixture
// object for each test, so the search path flag starts false every time.
class LabelTest : public GameFixture {
protected:
    // Writes a file into a folder that the asset lookup searches too.
    void writeAsset(const std::string& name, const std::string& bytes) {
        // A test may write dozens of files; the flag keeps the folder from being added to the
        // search path once per file.
        if (!m_searchAdded) {
            rt().fileSystem().addSearchPath(writableFolder());
            m_searchAdded = true;
        }
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a label tries to read it. The name is appended directly, so the folder
        // string has to end in a separator.
        std::ofstream(writableFolder() + name, std::ios::binary | std::ios::trunc) << bytes;
    }

    // Columns of the label's texture that hold any ink, as [first, last], or {-1, -1}.
    static std::pair<int, int> inkColumns(Label* label) {
        // Scans column by column and leaves a column at its first pixel with non-zero alpha. The
        // first hit fixes the left end and each later hit moves the right end, so ink in columns
        // 3, 4 and 7 gives {3, 7}; gaps between letters are not reported.
        engine::Texture* texture = label->getTexture();
        std::pair<int, int> span{-1, -1};
        // A label with nothing to show has no texture, so it reports the same {-1, -1} as a fully
        // transparent one.
        if (!texture) return span;
        for (int x = 0; x < texture->pixelsWide(); ++x)
            for (int y = 0; y < texture->pixelsHigh(); ++y)
                if (texture->pixels()[std::size_t(y * texture->pixelsWide() + x)] >> 24) {
                    if (span.first < 0) span.first = x;
                    span.second = x;
                    break;
                }
        return span;
    }

    // Column 0 is a valid first column, hence the comparison with zero rather than a test for a
    // positive value.
    static bool hasInk(Label* label) { return inkColumns(label).first >= 0; }

private:
    bool m_searchAdded = false;
};

TEST_F(LabelTest, ContentSizeGrowsWithTheTextInBothFontKinds) {
    const std::vector<std::string> texts = {"1", "12", "1234", "12345678"};
    for (bool bitmap : {false, true}) {
        SCOPED_TRACE(bitmap ? "bitmap font" : "TrueType");
        // Starting from 0 makes the first comparison demand a width above zero; after that each
        // text must be strictly wider than the one before it.
        float previousWidth = 0;
        // A negative height means that none has been measured yet. The first text sets the
        // reference and the longer ones must match it exactly.
        float height = -1;
        for (const std::string& text : texts) {
            Label* label = bitmap ? Label::createWithBMFont(kBitmapFont, text) : Label::createWithTTF(text, kFont, 30);
            const Size size = label->getContentSize();
            EXPECT_GT(size.width, previousWidth) << text;
            if (height < 0) height = size.height;
            EXPECT_EQ(size.height, height) << "one line stays one line high: " << text;
            EXPECT_TRUE(hasInk(label)) << text;
            previousWidth = size.width;
        }
        EXPECT_GT(height, 0);
    }
    EXPECT_EQ(diagnostics(), 0u);
}

TEST_F(LabelTest, ChangingTheTextLaysTheLabelOutAgain) {
    Label* coins = Label::createWithTTF("0", kFont, 30);
    // The size and the texture width are copied out as values before the text changes, so the
    // later comparisons don't depend on a texture that setString may have replaced.
    const Size one = coins->getContentSize();
    const int textureWidth = coins->getTexture()->pixelsWide();

    coins->setString("12345");
    EXPECT_EQ(coins->getString(), "12345");
    // Five digits are compared with three times the width of the single 0, which leaves room for
    // digits narrower than the 0.
    EXPECT_GT(coins->getContentSize().width, 3 * one.width);
    EXPECT_EQ(coins->getContentSize().height, one.height);
    EXPECT_GT(coins->getTexture()->pixelsWide(), textureWidth);

    // Empty text is a valid state, not a failure: the size drops to zero and the texture goes
    // away. The next setString shows that a label recovers from it.
    coins->setString("");
    EXPECT_EQ(coins->getContentSize(), Size(0, 0));
    EXPECT_EQ(coins->getTexture(), nullptr);

    coins->setString("7\n8");
    EXPECT_EQ(coins->getLineCount(), 2u);
    // A line break in the text starts a second line even without dimensions. The tolerance of 1
    // allows for rounding of the line height.
    EXPECT_NEAR(coins->getContentSize().height, 2 * one.height, 1.0);
}

TEST_F(LabelTest, FontsAreKeptPerFileAndSize) {
    // The popup's reward at size 150 after the hub's counter at 30, and back: each keeps its size.
    const float small = Label::createWithTTF("70", kFont, 30)->getContentSize().height;
    const float large = Label::createWithTTF("70", kFont, 150)->getContentSize().height;
    // 150 / 30 is 5; the tolerance of 0.25 leaves room for metrics that are rounded at the small
    // size.
    EXPECT_NEAR(large / small, 5.0, 0.25);
    // Asking for size 30 again after size 150 must give exactly the earlier height. A font kept by
    // file name alone would answer with the wrong size here.
    EXPECT_EQ(Label::createWithTTF("70", kFont, 30)->getContentSize().height, small);
}

TEST_F(LabelTest, ABitmapLabelMeasuresWhatItsFontFileSays) {
    // The test parses the font file itself and adds up the advances by hand, so the label's layout
    // is checked against the file's numbers rather than against another label.
    const std::optional<engine::BitmapFontDescription> font = engine::parseBitmapFont(readPackFile(kBitmapFont));
    ASSERT_TRUE(font);
    // The price label: "$  %d" with two blanks.
    const std::string text = "$  120";
    // The pen is the running x position. For two characters with advances 10 and 12 and a kerning
    // of -1 between them, it ends at 10 - 1 + 12 = 21.
    int pen = 0;
    std::uint32_t previous = 0;
    for (char c : text) {
        const std::uint32_t cp = std::uint32_t(c);
        ASSERT_TRUE(font->glyphs.count(cp)) << c;
        // Kerning is looked up by the ordered pair of the previous and the current character and
        // applied before the current advance. A previous value of 0 marks the start of the text,
        // where there is no pair.
        if (const auto k = font->kernings.find({previous, cp}); previous && k != font->kernings.end()) pen += k->second;
        pen += font->glyphs.at(cp).xAdvance;
        previous = cp;
    }
    Label* price = Label::createWithBMFont(kBitmapFont, text);
    EXPECT_EQ(price->getContentSize().width, float(pen));
    EXPECT_EQ(price->getContentSize().height, float(font->lineHeight));
    EXPECT_TRUE(hasInk(price));
    // A character the font lacks is skipped.
    EXPECT_EQ(Label::createWithBMFont(kBitmapFont, "$  1\xC3\xA9" "20")->getContentSize().width, float(pen));
    // Skipping the unknown character is silent as well. The literal above is split after \xA9
    // because a hex escape would otherwise take the digits 2 and 0 into itself.
    EXPECT_EQ(diagnostics(), 0u);
}

TEST_F(LabelTest, DimensionsWrapAndAlignTheText) {
    const Size box(300, 200);
    Label* wrapped = Label::createWithTTF("one two three four five six seven", kFont, 30, box, TextHAlignment::Left);
    // With both dimensions given, the content size is the box itself, however little of it the
    // text fills.
    EXPECT_EQ(wrapped->getContentSize(), box);
    EXPECT_GT(wrapped->getLineCount(), 1u);
    const auto [first, last] = inkColumns(wrapped);
    EXPECT_LE(last, 300);
    EXPECT_LT(first, 10);
    // A word longer than the width is cut between characters; with no height the box grows.
    Label* word = Label::createWithTTF("abcdefghijklmnopqrstuvwxyz", kFont, 30, Size(100, 0));
    EXPECT_GE(word->getLineCount(), 4u);
    EXPECT_EQ(word->getContentSize().width, 100);
    // The height left at 0 is derived from the result: the number of lines times the height of a
    // one-line label in the same font and size.
    EXPECT_NEAR(word->getContentSize().height,
                float(word->getLineCount()) * Label::createWithTTF("a", kFont, 30)->getContentSize().height, 1.0);
    EXPECT_LT(inkColumns(word).second, 100);

    // The three ranges split the 300-wide box into thirds, so a short word that is aligned wrongly
    // lands outside its own range.
    const struct {
        TextHAlignment alignment;
        int inkFrom, inkTo;  // where the ink of a short word must lie in a 300-wide box
    } cases[] = {
        {TextHAlignment::Left, 0, 100},
        {TextHAlignment::Center, 100, 200},
        {TextHAlignment::Right, 200, 300},
    };
    for (const auto& c : cases) {
        Label* label = Label::createWithTTF("ab", kFont, 30, Size(300, 50), c.alignment);
        const auto [from, to] = inkColumns(label);
        EXPECT_GE(from, c.inkFrom) << int(c.alignment);
        EXPECT_LE(to, c.inkTo) << int(c.alignment);
    }

    // Vertical alignment moves the line inside a tall box.
    auto inkRows = [](Label* label) {
        // Returns the topmost row with ink, counted from the top of the texture. The label must
        // have a texture, since the pointer is used unchecked.
        engine::Texture* t = label->getTexture();
        int top = -1;
        // The inner break leaves just the current row; the test on top in this condition is what
        // ends the search after the first row with ink.
        for (int y = 0; y < t->pixelsHigh() && top < 0; ++y)
            for (int x = 0; x < t->pixelsWide(); ++x)
                if (t->pixels()[std::size_t(y * t->pixelsWide() + x)] >> 24) {
                    top = y;
                    break;
                }
        return top;
    };
    const int top = inkRows(Label::createWithTTF("ab", kFont, 30, Size(100, 300), TextHAlignment::Left, TextVAlignment::Top));
    const int middle =
        inkRows(Label::createWithTTF("ab", kFont, 30, Size(100, 300), TextHAlignment::Left, TextVAlignment::Center));
    const int bottom =
        inkRows(Label::createWithTTF("ab", kFont, 30, Size(100, 300), TextHAlignment::Left, TextVAlignment::Bottom));
    // The box is 300 high. A line of 30, for instance, leaves 270 free, so it would start near 0
    // when at the top, near 135 when centred and near 270 at the bottom, which is where the three
    // bounds sit.
    EXPECT_LT(top, 40);
    EXPECT_GT(middle, 100);
    EXPECT_LT(middle, 150);
    EXPECT_GT(bottom, 250);
}

TEST_F(LabelTest, TheShadowFallsAtItsOffsetAndLeavesTheContentSize) {
    Label* plain = Label::createWithTTF("8", kFont, 30);
    Label* shadowed = Label::createWithTTF("8", kFont, 30);
    // The y axis points up in label space, so an offset of (2, -3) puts the shadow to the right
    // and below.
    shadowed->enableShadow(engine::Color4B{0, 0, 0, 255}, Size(2, -3), 2);
    // An unchanged content size means that turning a shadow on doesn't shift a label that is
    // placed by its anchor.
    EXPECT_EQ(shadowed->getContentSize(), plain->getContentSize());
    const engine::Rect area = shadowed->textureRect();
    // The texture reaches past the content to the right and below, where the shadow goes.
    EXPECT_GT(area.maxX(), shadowed->getContentSize().width);
    EXPECT_LT(area.minY(), 0);
    // Somewhere the shadow shows dark and opaque-ish beside the white text.
    bool dark = false, white = false;
    // The two flags may be set by different pixels: one has to be dark with noticeable alpha, the
    // other fully opaque with full red.
    for (std::uint32_t p : shadowed->getTexture()->pixels()) {
        const Rgba c = unpack(p);
        dark = dark || (c.a > 100 && c.r < 40);
        white = white || (c.a == 255 && c.r == 255);
    }
    EXPECT_TRUE(dark);
    EXPECT_TRUE(white);
}

TEST_F(LabelTest, ALabelDrawsItsTextWhereItStands) {
    engine::Scene* scene = startScene();
    Label* label = Label::createWithTTF("WWWW", kFont, 60);
    // Red text on a black frame lets the ink count below look at the red channel alone, which also
    // serves for the price label.
    label->setColor(engine::Color3B{255, 0, 0});
    label->setPosition(300, 400);
    scene->addChild(label);
    Label* price = Label::createWithBMFont(kBitmapFont, "888");
    price->setPosition(700, 200);
    scene->addChild(price);
    const engine::Renderer& frame = rt().renderNow();
    const Size design(1024, 768);

    // Steps through design coordinates one unit at a time around a centre and counts the points
    // whose red exceeds 128. The half sizes come from the content size, so a label that isn't
    // centred on its position loses part of its count.
    auto inkAround = [&](engine::Point centre, float halfWidth, float halfHeight) {
        int lit = 0;
        for (float x = centre.x - halfWidth; x <= centre.x + halfWidth; x += 1)
            for (float y = centre.y - halfHeight; y <= centre.y + halfHeight; y += 1) {
                const Rgba c = unpack(pixelAtDesign(frame, design, {x, y}));
                if (c.r > 128) ++lit;
            }
        return lit;
    };
    const Size box = label->getContentSize();
    EXPECT_GT(inkAround({300, 400}, box.width / 2, box.height / 2), 200);
    // Nothing beyond the text's box.
    EXPECT_TRUE(pixelNear(pixelAtDesign(frame, design, {300 - box.width / 2 - 5, 400}), premultiplied(kOpaqueBlack), 0));
    EXPECT_GT(inkAround({700, 200}, price->getContentSize().width / 2, price->getContentSize().height / 2), 100);
    // A region far from both labels must stay empty, which rules out a frame that is lit all over.
    EXPECT_EQ(inkAround({100, 700}, 50, 50), 0);
}

// ---- Damaged and missing fonts: one diagnostic, an empty label.

void expectEmpty(Label* label, const std::string& text) {
    // The text is kept although nothing is drawn, so code that reads the string back doesn't
    // notice the missing font.
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getString(), text);
}

TEST_F(LabelTest, ACutOffOrGarbageTrueTypeFileGivesOneDiagnosticAndAnEmptyLabel) {
    const std::string font = readPackFile(kFont);
    // Guards the offsets below: a pack font that couldn't be read would be an empty string, and
    // each cut would then be meaningless.
    ASSERT_GT(font.size(), 1000u);
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 40; ++i) {
        // Spreads 40 cuts over the file, with 7 extra bytes per step so that they don't all fall
        // on round fractions. For 40000 bytes, i = 0 cuts at 0, i = 1 at 1007 and i = 39 at 39273.
        // The last one is a real cut as long as the font is larger than 10920 bytes.
        const std::size_t at = font.size() * std::size_t(i) / 40 + std::size_t(i) * 7;
        // The offset in the name gives each damaged file its own identity. A bad font is
        // remembered by name, so a reused name would produce no new diagnostic.
        files.emplace_back("cut" + std::to_string(at) + ".ttf", font.substr(0, at));
    }
    files.emplace_back("empty.ttf", "");
    files.emplace_back("text.ttf", "this is not a font at all, only words");
    // The explicit lengths here and in the next entry are needed because the literals contain zero
    // bytes, which would end a plain C string early.
    files.emplace_back("header.ttf", std::string("\x00\x01\x00\x00\x00\x20", 6) + std::string(100, '\xff'));
    files.emplace_back("collection.ttf", std::string("ttcf\x00\x01\x00\x00\x00\x00\x00\x01\x7f\xff\xff\xff", 16));
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        writeAsset(name, bytes);
        const std::size_t before = diagnostics();
        Label* label = Label::createWithTTF("123", name, 30);
        // An assertion rather than an expectation, because the next line reads the last diagnostic
        // and needs one to exist.
        ASSERT_EQ(diagnostics(), before + 1);
        EXPECT_NE(diagnosticLines().back().find(name), std::string::npos);
        expectEmpty(label, "123");
        // The font is remembered as bad: no second diagnostic, at any size, and it still draws nothing.
        label->setString("456");
        expectEmpty(Label::createWithTTF("9", name, 40), "9");
        EXPECT_EQ(diagnostics(), before + 1);
    }
}

TEST_F(LabelTest, ACutOffBitmapFontFileGivesOneDiagnosticAndAnEmptyLabel) {
    const std::string font = readPackFile(kBitmapFont);
    // Anywhere before the last line: a cut inside the final number of the last line is
    // indistinguishable from a file that meant the shorter number.
    const std::size_t lastLine = font.rfind('\n', font.size() - 2);
    // The search above starts two characters before the end to step over a final newline, so it
    // finds the newline in front of the last line. Each cut up to there loses that whole line.
    ASSERT_NE(lastLine, std::string::npos);
    // A stride of 97 bytes makes the cuts fall at varying places within lines: inside keys,
    // numbers and quotes as well as between them.
    for (std::size_t at = 0; at <= lastLine; at += 97) {
        SCOPED_TRACE("cut at " + std::to_string(at));
        const std::string name = "cut" + std::to_string(at) + ".fnt";
        writeAsset(name, font.substr(0, at));
        const std::size_t before = diagnostics();
        Label* label = Label::createWithBMFont(name, "$  50");
        ASSERT_EQ(diagnostics(), before + 1);
        EXPECT_NE(diagnosticLines().back().find(name), std::string::npos);
        expectEmpty(label, "$  50");
    }
}

TEST_F(LabelTest, MalformedBitmapFontFilesGiveOneDiagnosticAndAnEmptyLabel) {
    // These three pieces form a small font with a single glyph. Most cases below leave one out or
    // replace one, so the diagnostic can be traced to a single defect.
    const std::string common = "common lineHeight=20 base=16 scaleW=256 scaleH=256 pages=1\n";
    const std::string page = "page id=0 file=\"ScroFont_0.png\"\n";
    const std::string glyph = "char id=65 x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=11 page=0\n";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty.fnt", ""},
        {"binary.fnt", std::string("BMF\x03\x01\x00\x00\x00", 8)},
        {"garbage.fnt", "\x7f\x45\x4c\x46\x02\x01\x01 lots of bytes\n\xff\xfe"},
        {"nocommon.fnt", page + glyph},
        {"nopage.fnt", common + glyph},
        {"zeroheight.fnt", "common lineHeight=0 base=0\n" + page + glyph},
        {"badnumber.fnt", common + page + "char id=65 x=0 y=0 width=-5 height=10 xoffset=0 yoffset=0 xadvance=11\n"},
        {"hugenumber.fnt", common + page + "char id=65 x=99999999999 y=0 width=5 height=10 xoffset=0 yoffset=0 xadvance=1\n"},
        {"quote.fnt", common + "page id=0 file=\"ScroFont_0.png\n" + glyph},
        {"otherpage.fnt", common + page + "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=3\n"},
        {"climbs.fnt", common + "page id=0 file=\"../../ScroFont_0.png\"\n" + glyph},
        {"absolute.fnt", common + "page id=0 file=\"/etc/passwd\"\n" + glyph},
        {"pagemissing.fnt", common + "page id=0 file=\"nowhere_0.png\"\n" + glyph},
        {"count.fnt", common + page + "chars count=2\n" + glyph},
    };
    // Announces the lookup that the page image case will fail, since that image exists nowhere.
    expectMissingAsset("nowhere_0.png");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeAsset(c.name, c.text);
        const std::size_t before = diagnostics();
        // Character 65 is A, the one glyph the pieces define. A font that loaded by mistake would
        // therefore give a label with a size and fail the check.
        Label* label = Label::createWithBMFont(c.name, "AAA");
        ASSERT_EQ(diagnostics(), before + 1);
        // The diagnostic has to name the font file even where the fault lies in the page image it
        // refers to.
        EXPECT_NE(diagnosticLines().back().find(c.name), std::string::npos);
        expectEmpty(label, "AAA");
    }
}

TEST_F(LabelTest, AGlyphReachingOutsideItsPageIsCutToIt) {
    // A glyph whose rectangle runs off the 256-wide page: drawn as far as the page goes.
    writeAsset("edge.fnt",
               "common lineHeight=40 base=32\npage id=0 file=\"ScroFont_0.png\"\n"
               "char id=65 x=200 y=250 width=300 height=300 xoffset=0 yoffset=0 xadvance=30\n");
    Label* label = Label::createWithBMFont("edge.fnt", "AA");
    // A glyph that overruns its page is not treated as damage: it is clipped without a diagnostic.
    EXPECT_EQ(diagnostics(), 0u);
    // The page has 256 - 200 = 56 columns left for the glyph. The second A starts at the first
    // one's advance of 30, so the label is 30 + 56 = 86 wide, not 2 × 30.
    EXPECT_EQ(label->getContentSize().width, 30 + 56);  // the second glyph's 56 columns reach past its advance
    ASSERT_NE(label->getTexture(), nullptr);
}

TEST_F(LabelTest, MissingFontsGiveOneDiagnosticEach) {
    expectMissingAsset("nowhere.ttf");
    expectMissingAsset("nowhere.fnt");
    expectEmpty(Label::createWithTTF("1", "nowhere.ttf", 30), "1");
    expectEmpty(Label::createWithTTF("2", "nowhere.ttf", 30), "2");
    expectEmpty(Label::createWithBMFont("nowhere.fnt", "3"), "3");
    expectEmpty(Label::createWithBMFont("nowhere.fnt", "4"), "4");
    // Four labels but two diagnostics: the second request for a missing font is answered from what
    // the first one found out.
    EXPECT_EQ(diagnostics(), 2u);
}

}  // namespace
}  // namespace engine_test
