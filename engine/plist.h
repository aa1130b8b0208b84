#pragma once
// XML property lists: the format of particle files. A property list is a tree of
// dictionaries, arrays, strings, numbers, booleans, base64 data and dates.
//
// The bytes come from asset files that may be damaged, so parsing never trusts them: a
// truncated, malformed or absurdly deep document is a failure with a one-line reason.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PlistValue {
public:
    enum class Type { String, Real, Integer, Bool, Data, Date, Array, Dict };

    static PlistValue makeString(std::string text, Type type = Type::String);
    static PlistValue makeReal(double value);
    static PlistValue makeInteger(std::int64_t value);
    static PlistValue makeBool(bool value);
    static PlistValue makeData(std::vector<unsigned char> bytes);
    static PlistValue makeArray();
    static PlistValue makeDict();

    Type type() const { return m_type; }

    // The value as a number: reals, integers and booleans (1 or 0), and strings that hold
    // nothing but a finite decimal number (some particle editors write numbers as strings).
    // Nothing for the other kinds.
    std::optional<double> number() const;
    // The text of a string or a date; null for the other kinds.
    const std::string* text() const;
    // The decoded bytes of a data value; null for the other kinds.
    const std::vector<unsigned char>* data() const;

    // Items of an array or values of a dictionary, in document order.
    const std::vector<PlistValue>& items() const { return m_items; }
    // Keys of a dictionary, parallel to items().
    const std::vector<std::string>& keys() const { return m_keys; }
    // The value under the key in a dictionary (the last one when a key repeats), or null.
    const PlistValue* find(std::string_view key) const;

    void append(PlistValue value) { m_items.push_back(std::move(value)); }
    void insert(std::string key, PlistValue value);

private:
    Type m_type = Type::String;
    std::string m_text;
    std::vector<unsigned char> m_bytes;
    double m_real = 0.0;
    std::int64_t m_integer = 0;
    bool m_bool = false;
    std::vector<std::string> m_keys;
    std::vector<PlistValue> m_items;
};

// Deeper nesting is refused: no property list the engine reads comes close, and the tree is
// built by recursion.
inline constexpr int kMaxPlistDepth = 64;

// Parses an XML property list (a <plist> element holding one value). On failure returns
// nothing and, when error is given, sets it to a one-line reason.
std::optional<PlistValue> parsePlist(const unsigned char* data, std::size_t size, std::string* error = nullptr);
inline std::optional<PlistValue> parsePlist(const std::vector<unsigned char>& data, std::string* error = nullptr) {
    return parsePlist(data.data(), data.size(), error);
}

// Standard base64 with or without padding; white space between characters is skipped.
// Nothing for any other character or a malformed ending.
std::optional<std::vector<unsigned char>> decodeBase64(std::string_view text);

}  // namespace engine
