// Reading XML property lists: every value kind of a particle file, and refusal with a reason
// (never a crash or a read past the end) for damaged documents.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/plist.h"

using engine::decodeBase64;
using engine::parsePlist;
using engine::PlistValue;

namespace {

// The size travels with the pointer, so the parser gets the exact byte count and need not look for
// a terminating zero. The cutting test depends on this, because it hands over prefixes of many
// lengths.
std::optional<PlistValue> parse(const std::string& text, std::string* error = nullptr) {
    return parsePlist(reinterpret_cast<const unsigned char*>(text.data()), text.size(), error);
}

// The raw string opens directly with the XML declaration, since XML allows nothing before it, not
// even a line break. The awkward spots are deliberate test input: spaces around 90.5, an entity in
// a string, base64 split over two indented lines, and the key "angle" given twice.
const std::string kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>maxParticles</key><integer>150</integer>
    <key>angle</key><real> 90.5 </real>
    <key>speedAsText</key><string>12.25</string>
    <key>name</key><string>a &amp; b</string>
    <key>flag</key><true/>
    <key>off</key><false/>
    <key>blob</key><data>TWFu
        TWE=</data>
    <key>when</key><date>2020-01-02T03:04:05Z</date>
    <key>list</key><array><integer>1</integer><dict><key>x</key><real>-2e3</real></dict></array>
    <key>angle</key><real>45</real>
</dict>
</plist>
)";

}  // namespace

TEST(Plist, ReadsEveryValueKindOfADocument) {
    std::string error;
    const std::optional<PlistValue> root = parse(kDocument, &error);
    // Stops the test here on failure, because the lines below dereference the optional.
    ASSERT_TRUE(root) << error;
    ASSERT_EQ(root->type(), PlistValue::Type::Dict);
    // Keys come back in document order; sorted by name, "angle" would be first.
    EXPECT_EQ(root->keys().front(), "maxParticles");

    EXPECT_EQ(root->find("maxParticles")->number(), 150.0);
    // A repeated key reads as its last value.
    EXPECT_EQ(root->find("angle")->number(), 45.0);
    // Numbers written as strings still read as numbers; other strings do not.
    EXPECT_EQ(root->find("speedAsText")->number(), 12.25);
    EXPECT_EQ(*root->find("name")->text(), "a & b");
    EXPECT_FALSE(root->find("name")->number());
    // Booleans have no separate check: true reads as the number 1 and false as 0.
    EXPECT_EQ(root->find("flag")->number(), 1.0);
    EXPECT_EQ(root->find("off")->number(), 0.0);
    ASSERT_NE(root->find("blob")->data(), nullptr);
    // "TWFu" gives the three bytes of "Man" and "TWE=" the two of "Ma"; the line break and
    // indentation between them count for nothing.
    EXPECT_EQ(*root->find("blob")->data(), (std::vector<unsigned char>{'M', 'a', 'n', 'M', 'a'}));
    // A date stays as its written text and is not converted.
    EXPECT_EQ(*root->find("when")->text(), "2020-01-02T03:04:05Z");
    const PlistValue* list = root->find("list");
    // The size is asserted first because the next lines index both items.
    ASSERT_EQ(list->items().size(), 2u);
    EXPECT_EQ(list->items()[0].number(), 1.0);
    EXPECT_EQ(list->items()[1].find("x")->number(), -2000.0);
    EXPECT_EQ(root->find("absent"), nullptr);
}

TEST(Plist, RefusesDamagedDocumentsWithAReason) {
    // The 200 opening and 200 closing tags balance, so nesting depth is what is left to refuse.
    const std::string deep = [] {
        std::string s = "<plist>";
        for (int i = 0; i < 200; ++i) s += "<array>";
        for (int i = 0; i < 200; ++i) s += "</array>";
        return s + "</plist>";
    }();
    // Most entries are well-formed XML that breaks a property list rule. For the infinite real,
    // 1e999 has valid syntax but exceeds the largest double, about 1.8e308. In the base64 case,
    // "$" lies outside the alphabet.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not XML", "\x89PNG\r\n\x1a\n\x00\x01garbage"},
        {"another root", "<dict><key>a</key><real>1</real></dict>"},
        {"no value", "<plist></plist>"},
        {"two values", "<plist><dict/><dict/></plist>"},
        {"a key without a value", "<plist><dict><key>a</key></dict></plist>"},
        {"a value without a key", "<plist><dict><real>1</real></dict></plist>"},
        {"an unknown element", "<plist><dict><key>a</key><float>1</float></dict></plist>"},
        {"a real that is not a number", "<plist><real>fast</real></plist>"},
        {"an infinite real", "<plist><real>1e999</real></plist>"},
        {"an integer that is not a number", "<plist><integer>12ab</integer></plist>"},
        {"bad base64", "<plist><data>T$Fu</data></plist>"},
        {"unclosed elements", "<plist><dict><key>a</key><real>1</real>"},
        {"too deep", deep},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so a reason left by an earlier one cannot satisfy the
        // check below.
        std::string error;
        EXPECT_FALSE(parse(c.text, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(Plist, ADocumentCutOffAnywhereBeforeItsEndIsRefused) {
    // The loop stops short of the closing plist tag. Length 0 is the empty text, and the longest
    // prefix has a complete dict inside a plist element that is still open.
    const std::size_t end = kDocument.find("</plist>");
    for (std::size_t length = 0; length < end; ++length) {
        std::string error;
        EXPECT_FALSE(parse(kDocument.substr(0, length), &error)) << "cut at " << length;
    }
}

TEST(Plist, DecodesBase64) {
    const struct {
        const char* text;
        // No value means refusal, which differs from an empty string: empty input decodes
        // successfully to zero bytes. The "AP8A" entry passes its length of 3 because its bytes
        // start with a zero.
        std::optional<std::string> bytes;
    } cases[] = {
        {"", std::string()},
        {"TWFu", std::string("Man")},
        {"TWE=", std::string("Ma")},
        {"TQ==", std::string("M")},
        {"TWE", std::string("Ma")},  // padding may be left out
        {" T W\nF u\t", std::string("Man")},
        {"AP8A", std::string("\x00\xff\x00", 3)},
        {"T", std::nullopt},      // a lone symbol carries less than a byte
        {"TW=E", std::nullopt},   // data after padding
        {"TWE===", std::nullopt},
        {"TQ=", std::nullopt},    // padding that does not complete the group
        {"TW-u", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<std::vector<unsigned char>> decoded = decodeBase64(c.text);
        // Once both sides agree on having a value, dereferencing the expected bytes below is
        // valid.
        ASSERT_EQ(decoded.has_value(), c.bytes.has_value()) << c.text;
        if (decoded) {
            EXPECT_EQ(std::string(decoded->begin(), decoded->end()), *c.bytes) << c.text;
        }
    }
}
