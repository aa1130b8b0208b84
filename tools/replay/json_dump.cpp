/*
 * Turns a node tree and the settings store into JSON text, built by appending to one string. The
 * tree is written by a recursion that passes the same output string down and the nesting depth
 * with it, while the store is a single flat loop. Both send their strings through one escaping
 * routine and their floats through one formatter, so the handling of bad UTF-8 and of non-finite
 * values is the same in either output. Nothing is kept between calls.
 */
#include "tools/replay/json_dump.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <variant>

#include "engine/node.h"
#include "engine/settings_store.h"

namespace replay {
namespace {

// Without a precision argument, to_chars gives the shortest text that reads back as the same
// float, so 0.1f becomes 0.1, and it ignores the locale, so the decimal point stays a dot.
std::string number(float value) {
    if (!std::isfinite(value)) return "null";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the end has to come from result.ptr.
    return std::string(buffer, result.ptr);
}

// The length of the valid UTF-8 sequence at s[i], or 0.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) length = 2, code = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0) length = 3, code = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0) length = 4, code = lead & 0x07;
    else return 0;
    // Must come before the loop, which would otherwise read past the end of a sequence cut short.
    if (i + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(i + k) & 0x3F);
    }
    // Indexed by length: the smallest code point that needs that many bytes. It rejects overlong
    // forms: C0 80 decodes to 0, below 0x80. Surrogates and codes above 0x10FFFF are refused as
    // well.
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// The caller has already written the indent before the opening brace, and adds whatever follows
// the closing one, a comma or a newline.
void writeNode(const engine::Node& node, std::string& out, int depth) {
    const std::string indent(std::size_t(depth) * 2, ' ');
    const std::string inner = indent + "  ";
    const engine::Rect box = worldBox(node);
    const engine::Color3B color = node.getColor();
    out += "{\n";
    out += inner + "\"class\": " + jsonString(node.className()) + ",\n";
    out += inner + "\"image\": " + jsonString(node.imageName()) + ",\n";
    out += inner + "\"tag\": " + std::to_string(node.getTag()) + ",\n";
    out += inner + "\"zOrder\": " + std::to_string(node.getLocalZOrder()) + ",\n";
    out += inner + "\"position\": [" + number(node.getPositionX()) + ", " + number(node.getPositionY()) + "],\n";
    out += inner + "\"worldBox\": {\"x\": " + number(box.origin.x) + ", \"y\": " + number(box.origin.y) +
           ", \"width\": " + number(box.size.width) + ", \"height\": " + number(box.size.height) + "},\n";
    out += inner + "\"scaleX\": " + number(node.getScaleX()) + ",\n";
    out += inner + "\"scaleY\": " + number(node.getScaleY()) + ",\n";
    out += inner + "\"rotation\": " + number(node.getRotation()) + ",\n";
    out += inner + "\"opacity\": " + std::to_string(node.getOpacity()) + ",\n";
    out += inner + "\"color\": [" + std::to_string(color.r) + ", " + std::to_string(color.g) + ", " +
           std::to_string(color.b) + "],\n";
    out += inner + "\"visible\": " + (node.isVisible() ? "true" : "false") + ",\n";
    out += inner + "\"runningActions\": " + std::to_string(node.getNumberOfRunningActions()) + ",\n";
    out += inner + "\"children\": [";
    const auto& children = node.getSortedChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
        out += i == 0 ? "\n" + inner + "  " : ",\n" + inner + "  ";
        // Two levels deeper, because the array's items sit one step inside "children": at depth 0
        // the child's brace is at 4 spaces, and depth 2 gives its closing brace the same 4.
        writeNode(*children[i], out, depth + 2);
    }
    out += children.empty() ? "]\n" : "\n" + inner + "]\n";
    out += indent + "}";
}

}  // namespace

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        // Unsigned, since a signed char would make bytes from 0x80 up negative and send them into
        // the control character branch.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else if (c >= 0x80) {
            const std::size_t length = utf8Length(text, i);
            if (length == 0) {
                out += "\xEF\xBF\xBD";
                // Skips one byte only, so that a good character right after is kept: E2 82 41
                // gives two replacement characters, then A.
                ++i;
                continue;
            }
            out.append(text.substr(i, length));
            i += length;
            continue;
        } else {
            out += char(c);
        }
        ++i;
    }
    return out + "\"";
}

engine::Rect worldBox(const engine::Node& node) {
    const engine::Node* parent = node.getParent();
    // A node without a parent is placed by its own transform alone.
    const engine::AffineTransform toWorld = parent ? parent->getNodeToWorldTransform() * node.getNodeToParentTransform()
                                                   : node.getNodeToParentTransform();
    return toWorld.applyToRect(engine::Rect(engine::Point(), node.getContentSize()));
}

std::string treeJson(const engine::Node& root) {
    std::string out;
    writeNode(root, out, 0);
    return out + "\n";
}

std::string storeJson(const engine::SettingsStore& store) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : store.values()) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += jsonString(key) + ": ";
        if (const bool* b = std::get_if<bool>(&value)) out += *b ? "true" : "false";
        else if (const int* i = std::get_if<int>(&value)) out += std::to_string(*i);
        else out += number(std::get<float>(value));
    }
    // first is still true when the store was empty, which gives {} on one line.
    return out + (first ? "}\n" : "\n}\n");
}

}  // namespace replay
