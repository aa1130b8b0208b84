/*
 * Turns the bytes of an XML property list into a tree of PlistValue and answers typed look-ups on
 * it. parsePlist has pugixml parse the text, checks that the root is a plist element with exactly
 * one value, and hands that value to Builder, which recurses through arrays and dictionaries. The
 * first problem found abandons the whole tree: an empty optional travels back up the recursion
 * while the reason waits in Builder for parsePlist to pass on. Finished values own copies of their
 * text and bytes, so they outlive the XML document.
 */
#include "engine/plist.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace engine {

// Strings and dates share the text member; only the type tag tells them apart, and number() reads
// strings but not dates.
PlistValue PlistValue::makeString(std::string text, Type type) {
    PlistValue v;
    v.m_type = type;
    v.m_text = std::move(text);
    return v;
}

PlistValue PlistValue::makeReal(double value) {
    PlistValue v;
    v.m_type = Type::Real;
    v.m_real = value;
    return v;
}

PlistValue PlistValue::makeInteger(std::int64_t value) {
    PlistValue v;
    v.m_type = Type::Integer;
    v.m_integer = value;
    return v;
}

PlistValue PlistValue::makeBool(bool value) {
    PlistValue v;
    v.m_type = Type::Bool;
    v.m_bool = value;
    return v;
}

PlistValue PlistValue::makeData(std::vector<unsigned char> bytes) {
    PlistValue v;
    v.m_type = Type::Data;
    v.m_bytes = std::move(bytes);
    return v;
}

PlistValue PlistValue::makeArray() {
    PlistValue v;
    v.m_type = Type::Array;
    return v;
}

PlistValue PlistValue::makeDict() {
    PlistValue v;
    v.m_type = Type::Dict;
    return v;
}

namespace {

std::string_view trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// A finite decimal number filling the whole text, or nothing.
std::optional<double> parseDecimal(std::string_view text) {
    text = trimmed(text);
    // The length is measured after trimming, so indentation and line breaks around a number do not
    // count towards the limit.
    if (text.empty() || text.size() > 64) return std::nullopt;
    // Hex floats, "inf" and "nan" are not numbers a particle editor writes.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return std::nullopt;
    // strtod needs a terminating zero, which a string_view does not promise, hence the copy.
    const std::string copy(text);
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    // The end check catches text that passes the character filter but is not one number: "1.5.2"
    // stops at the second dot and "1e" stops at the e.
    if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Accepts base 10 only and gives nothing for a fraction, an exponent or a value outside 64 bits.
// The integer branch of build() relies on that to fall back to parseDecimal: "12.5" stops at the
// dot here and ends up as the real 12.5.
std::optional<std::int64_t> parseWholeNumber(std::string_view text) {
    text = trimmed(text);
    if (text.empty() || text.size() > 24) return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(copy.c_str(), &end, 10);
    if (end != copy.c_str() + copy.size() || errno == ERANGE) return std::nullopt;
    return std::int64_t(value);
}

// Holds the state of one conversion, which is just the error text. An empty result from build()
// means error() has the reason.
class Builder {
public:
    std::optional<PlistValue> build(const pugi::xml_node& element, int depth) {
        // The top value has depth 1 and each container adds one for its children, so the recursion
        // is bounded by kMaxPlistDepth.
        if (depth > kMaxPlistDepth) return fail("nested deeper than " + std::to_string(kMaxPlistDepth) + " levels");
        const std::string_view name = element.name();
        const std::string_view content = element.text().get();
        if (name == "dict") return buildDict(element, depth);
        if (name == "array") {
            PlistValue array = PlistValue::makeArray();
            for (const pugi::xml_node& child : element.children()) {
                // Comments and stray text between elements are nodes too; only elements count as
                // items.
                if (child.type() != pugi::node_element) continue;
                std::optional<PlistValue> item = build(child, depth + 1);
                if (!item) return std::nullopt;
                array.append(std::move(*item));
            }
            return array;
        }
        if (name == "string") return PlistValue::makeString(std::string(content));
        if (name == "date") return PlistValue::makeString(std::string(trimmed(content)), PlistValue::Type::Date);
        if (name == "true") return PlistValue::makeBool(true);
        if (name == "false") return PlistValue::makeBool(false);
        if (name == "real") {
            if (const std::optional<double> value = parseDecimal(content)) return PlistValue::makeReal(*value);
            return fail("<real> holds \"" + clipped(content) + "\", not a number");
        }
        if (name == "integer") {
            if (const std::optional<std::int64_t> value = parseWholeNumber(content)) return PlistValue::makeInteger(*value);
            // Some editors write a fraction into an integer; keep its value rather than fail.
            if (const std::optional<double> value = parseDecimal(content)) return PlistValue::makeReal(*value);
            return fail("<integer> holds \"" + clipped(content) + "\", not a number");
        }
        if (name == "data") {
            // An empty element decodes to an engaged optional holding no bytes, so it is valid
            // data and not an error.
            if (std::optional<std::vector<unsigned char>> bytes = decodeBase64(content))
                return PlistValue::makeData(std::move(*bytes));
            return fail("<data> is not valid base64");
        }
        return fail("unknown element <" + clipped(name) + ">");
    }

    const std::string& error() const { return m_error; }

private:
    std::optional<PlistValue> buildDict(const pugi::xml_node& element, int depth) {
        PlistValue dict = PlistValue::makeDict();
        // Holds the key waiting for its value, so children must alternate between key and value.
        // It is an optional because an empty string is a usable key and must still count as
        // present.
        std::optional<std::string> key;
        for (const pugi::xml_node& child : element.children()) {
            if (child.type() != pugi::node_element) continue;
            if (!key) {
                if (std::string_view(child.name()) != "key")
                    return fail("<dict> holds <" + clipped(child.name()) + "> where a <key> belongs");
                key = child.text().get();
                continue;
            }
            std::optional<PlistValue> value = build(child, depth + 1);
            if (!value) return std::nullopt;
            dict.insert(std::move(*key), std::move(*value));
            // Moving the string out leaves the optional engaged; without this reset the next key
            // element would be taken for a value.
            key.reset();
        }
        if (key) return fail("<key>" + clipped(*key) + "</key> has no value");
        return dict;
    }

    // Makes file content fit for a one-line message: at most 40 bytes, with control and non-ASCII
    // bytes turned into question marks. A cut through a multi-byte character therefore leaves no
    // broken UTF-8.
    static std::string clipped(std::string_view text) {
        std::string out(text.substr(0, 40));
        for (char& c : out)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
        if (text.size() > 40) out += "...";
        return out;
    }

    // Returns nullopt so that a caller can record the reason and leave in one statement, whatever
    // optional type it returns.
    std::nullopt_t fail(std::string reason) {
        m_error = std::move(reason);
        return std::nullopt;
    }

    std::string m_error;
};

}  // namespace

// Booleans count as 1 or 0 and strings are parsed by the same rule as real elements, so a number
// stored as text still reads. Integers beyond 2^53 may be rounded by the conversion to double.
std::optional<double> PlistValue::number() const {
    switch (m_type) {
        case Type::Real: return m_real;
        case Type::Integer: return double(m_integer);
        case Type::Bool: return m_bool ? 1.0 : 0.0;
        case Type::String: return parseDecimal(m_text);
        default: return std::nullopt;
    }
}

const std::string* PlistValue::text() const {
    return m_type == Type::String || m_type == Type::Date ? &m_text : nullptr;
}

const std::vector<unsigned char>* PlistValue::data() const { return m_type == Type::Data ? &m_bytes : nullptr; }

const PlistValue* PlistValue::find(std::string_view key) const {
    if (m_type != Type::Dict) return nullptr;
    // Searching from the back makes the last of several equal keys win, since insert() keeps
    // duplicates. Keys and items are parallel, so one index serves both.
    for (std::size_t i = m_keys.size(); i-- > 0;)
        if (m_keys[i] == key) return &m_items[i];
    return nullptr;
}

void PlistValue::insert(std::string key, PlistValue value) {
    m_keys.push_back(std::move(key));
    m_items.push_back(std::move(value));
}

// On failure the reason goes to error if that is not null; on success error is left untouched.
std::optional<PlistValue> parsePlist(const unsigned char* data, std::size_t size, std::string* error) {
    auto failed = [&](std::string reason) -> std::optional<PlistValue> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    if (!data || size == 0) return failed("the file is empty");
    pugi::xml_document document;
    // Property lists are UTF-8 by definition; guessing another encoding from garbage bytes
    // would only produce a stranger error.
    const pugi::xml_parse_result parsed =
        document.load_buffer(data, size, pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        return failed(std::string("not well-formed XML (") + parsed.description() + " at byte " +
                      std::to_string(parsed.offset) + ")");
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "plist") return failed("the root element is not <plist>");
    pugi::xml_node value;
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() != pugi::node_element) continue;
        // A node handle tests true once it has been assigned, so a second element is caught here.
        if (value) return failed("<plist> holds more than one value");
        value = child;
    }
    if (!value) return failed("<plist> holds no value");
    Builder builder;
    std::optional<PlistValue> result = builder.build(value, 1);
    if (!result) return failed(builder.error());
    return result;
}

// Whitespace is skipped and the closing padding may be left out, but any other foreign character
// rejects the whole text. For example "TWE=" gives 19, 22 and 4: after two symbols 12 bits yield
// 77 with 4 left over, after the third 10 bits yield 97, and the last 2 bits are dropped.
std::optional<std::vector<unsigned char>> decodeBase64(std::string_view text) {
    std::vector<unsigned char> out;
    out.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t accumulator = 0;
    int bits = 0;
    int padding = 0;
    int symbols = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        // Nothing but padding may follow padding.
        if (padding > 0) return std::nullopt;
        int sextet;
        if (c >= 'A' && c <= 'Z') sextet = c - 'A';
        else if (c >= 'a' && c <= 'z') sextet = c - 'a' + 26;
        else if (c >= '0' && c <= '9') sextet = c - '0' + 52;
        else if (c == '+') sextet = 62;
        else if (c == '/') sextet = 63;
        else return std::nullopt;
        // Used bits are never cleared: they shift off the top of the unsigned value, and the mask
        // below picks out the current byte. At most 12 bits are pending at once.
        accumulator = (accumulator << 6) | std::uint32_t(sextet);
        bits += 6;
        ++symbols;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((accumulator >> bits) & 0xFF));
        }
    }
    // A single symbol in the last group carries less than a byte.
    if (symbols % 4 == 1 || padding > 2) return std::nullopt;
    // Padding, when present, must complete a group of four: "TWE" and "TWE=" both pass, "TWE=="
    // does not.
    if (padding > 0 && (symbols + padding) % 4 != 0) return std::nullopt;
    return out;
}

}  // namespace engine
