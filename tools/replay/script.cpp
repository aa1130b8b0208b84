/*
 * Turns the text of a script into a list of commands, or into one error and no commands.
 * parseScript cuts the text into lines, drops comments, splits each line into words and looks the
 * first word up in a table of parsers. The parser found there fills in the Command through a
 * LineParser, which checks word counts, ranges and file names. A check that fails throws Bad,
 * which parseScript turns into the error for that line, so a script with a bad line yields nothing
 * to run.
 */
#include "tools/replay/script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

#include "engine/file_system.h"

namespace replay {
namespace {

// Includes '\r', so lines ending in "\r\n" parse the same as lines ending in "\n".
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The line up to a '#' that begins a word outside quotes.
std::string_view withoutComment(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // The state flips before the test for '#', so a '#' right after an opening quote is text.
        // In: tap 1 2 # go, the comment is cut off; in: a#b, the '#' stays because no blank comes
        // before it. With an unclosed quote the rest of the line is kept, and splitWords then
        // reports the quote.
        if (line[i] == '"') quoted = !quoted;
        if (!quoted && line[i] == '#' && (i == 0 || isBlank(line[i - 1]))) return line.substr(0, i);
    }
    return line;
}

// One line's time: an hour of frames is far beyond any path through the game, and it keeps a
// drag's one event per frame within memory.
constexpr float kMaxSeconds = 3600.0f;

// A reason for a bad line; thrown only inside this file, caught by parseScript.
struct Bad {
    std::string reason;
};

// Gives one line's words to a command parser with the checks it needs. Word 0 is the command
// itself, so arguments start at 1. Words are indexed without a bounds check: a parser must first
// settle the count, with expectCount or size.
class LineParser {
public:
    LineParser(std::vector<std::string> words, Command& command) : m_words(std::move(words)), m_command(command) {}

    void expectCount(std::size_t least, std::size_t most, const char* usage) const {
        // Leaves out the command word. There is at least one word, because parseScript skips empty
        // lines, so the subtraction cannot wrap.
        const std::size_t n = m_words.size() - 1;
        if (n < least || n > most) throw Bad{std::string("expected: ") + usage};
    }
    const std::string& word(std::size_t i) const { return m_words[i]; }
    std::size_t size() const { return m_words.size(); }

    float number(std::size_t i, const char* what) const {
        const auto value = readFloat(m_words[i]);
        // readFloat accepts "inf", "nan" and texts too large for a float, such as "1e99", which
        // becomes infinity. They are stopped here, so coordinates and times are finite.
        if (!value || !std::isfinite(*value)) throw Bad{std::string(what) + " must be a finite number, not \"" + m_words[i] + "\""};
        return *value;
    }
    double seconds(std::size_t i) const {
        const float value = number(i, "SECONDS");
        if (value < 0.0f) throw Bad{"SECONDS must not be negative, not \"" + m_words[i] + "\""};
        // The limit itself is allowed: 3600 s is 216000 frames at 60 per second.
        if (value > kMaxSeconds) throw Bad{"SECONDS must be at most 3600 (an hour), not \"" + m_words[i] + "\""};
        return double(value);
    }
    // Both bounds are included. Callers choose bounds that fit the type they cast the result to,
    // so those casts lose nothing.
    long long integer(std::size_t i, const char* what, long long least, long long most) const {
        const auto value = readInteger(m_words[i]);
        if (!value || *value < least || *value > most)
            throw Bad{std::string(what) + " must be a whole number from " + std::to_string(least) + " to " +
                      std::to_string(most) + ", not \"" + m_words[i] + "\""};
        return *value;
    }
    // Appends to the command in the order read, so a drag's list is X, Y, X2, Y2, the order the
    // runner indexes.
    void coordinates(std::size_t first, std::size_t count) const {
        static const char* const kNames[] = {"X", "Y", "X2", "Y2"};
        for (std::size_t i = 0; i < count; ++i) m_command.coordinates.push_back(number(first + i, kNames[i % 4]));
    }
    std::string outputFile(std::size_t i) const {
        const std::string& file = m_words[i];
        // Checked while parsing, so a path that leads out of the output folder refuses the script
        // before any command runs.
        if (!engine::FileSystem::isSafeRelativeName(file))
            throw Bad{"FILE must be a relative path inside the output folder, not \"" + file + "\""};
        return file;
    }

private:
    std::vector<std::string> m_words;
    Command& m_command;
};

// The largest 32-bit int; the smallest is written -kMaxInt - 1.
constexpr long long kMaxInt = 2147483647LL;

void parseExpect(LineParser& p, Command& c) {
    if (p.size() < 2) throw Bad{"expected: expect scene|store|host|image ..."};
    const std::string& what = p.word(1);
    auto args = [&](std::size_t n, const char* usage) {
        // n leaves out both "expect" and the kind of expectation: expect store KEY VALUE has n = 2
        // and four words.
        if (p.size() != n + 2) throw Bad{std::string("expected: ") + usage};
    };
    if (what == "scene") {
        args(1, "expect scene CLASS");
        c.kind = CommandKind::ExpectScene;
        c.name = p.word(2);
    } else if (what == "store") {
        args(2, "expect store KEY VALUE");
        c.kind = CommandKind::ExpectStore;
        c.name = p.word(2);
        // Kept as text, because how it must be read depends on the type the store holds when the
        // line runs.
        c.text = p.word(3);
    } else if (what == "host") {
        args(2, "expect host METHOD N");
        c.kind = CommandKind::ExpectHost;
        c.name = p.word(2);
        c.count = int(p.integer(3, "N", 0, kMaxInt));
    } else if (what == "image") {
        args(1, "expect image NAME");
        c.kind = CommandKind::ExpectImage;
        c.name = p.word(2);
    } else {
        throw Bad{"unknown expectation \"" + what + "\" (scene, store, host or image)"};
    }
}

void parseSet(LineParser& p, Command& c) {
    p.expectCount(3, 3, "set KEY bool|int|float VALUE");
    c.kind = CommandKind::Set;
    c.name = p.word(1);
    const std::string& type = p.word(2);
    const std::string& value = p.word(3);
    if (type == "bool") {
        c.type = SettingType::Bool;
        if (value != "true" && value != "false") throw Bad{"a bool VALUE is true or false, not \"" + value + "\""};
        c.boolValue = value == "true";
    } else if (type == "int") {
        c.type = SettingType::Int;
        // The whole int range, -2147483648 to 2147483647; one step beyond either end is an error,
        // not a wrapped value.
        c.intValue = int(p.integer(3, "an int VALUE", -kMaxInt - 1, kMaxInt));
    } else if (type == "float") {
        c.type = SettingType::Float;
        // Uses readFloat rather than number, so "inf" and "nan" can be stored.
        const auto f = readFloat(value);
        if (!f) throw Bad{"a float VALUE must be a number, not \"" + value + "\""};
        c.floatValue = *f;
    } else {
        throw Bad{"the type is bool, int or float, not \"" + type + "\""};
    }
}

using CommandParser = std::function<void(LineParser&, Command&)>;

// The table from command word to parser. It is built on the first call and lives until the process
// ends, so the returned reference stays valid. To add a command, add an entry here, a CommandKind
// and a case in the runner's execute.
const std::map<std::string, CommandParser, std::less<>>& commandParsers() {
    auto noArguments = [](CommandKind kind, const char* usage) {
        // Captured by value: the returned parser outlives the call that made it, and a reference
        // to kind or usage would dangle.
        return [kind, usage](LineParser& p, Command& c) {
            p.expectCount(0, 0, usage);
            c.kind = kind;
        };
    };
    auto point = [](CommandKind kind, const char* usage) {
        return [kind, usage](LineParser& p, Command& c) {
            p.expectCount(2, 2, usage);
            c.kind = kind;
            p.coordinates(1, 2);
        };
    };
    auto file = [](CommandKind kind, const char* usage) {
        return [kind, usage](LineParser& p, Command& c) {
            p.expectCount(1, 1, usage);
            c.kind = kind;
            c.name = p.outputFile(1);
        };
    };
    static const std::map<std::string, CommandParser, std::less<>> parsers = {
        {"wait",
         [](LineParser& p, Command& c) {
             p.expectCount(1, 1, "wait SECONDS");
             c.kind = CommandKind::Wait;
             c.seconds = p.seconds(1);
         }},
        {"frames",
         [](LineParser& p, Command& c) {
             p.expectCount(1, 1, "frames N");
             c.kind = CommandKind::Frames;
             c.count = int(p.integer(1, "N", 0, kMaxInt));
         }},
        {"tap", point(CommandKind::Tap, "tap X Y")},
        {"down", point(CommandKind::Down, "down X Y")},
        {"move", point(CommandKind::Move, "move X Y")},
        {"up", point(CommandKind::Up, "up X Y")},
        {"drag",
         [](LineParser& p, Command& c) {
             p.expectCount(5, 5, "drag X1 Y1 X2 Y2 SECONDS");
             c.kind = CommandKind::Drag;
             p.coordinates(1, 4);
             c.seconds = p.seconds(5);
         }},
        {"tap-image",
         [](LineParser& p, Command& c) {
             p.expectCount(1, 2, "tap-image NAME [K]");
             c.kind = CommandKind::TapImage;
             c.name = p.word(1);
             // The size counts the command word, so 3 means K was given. Without it the first
             // match is tapped.
             c.count = p.size() == 3 ? int(p.integer(2, "K", 1, kMaxInt)) : 1;
         }},
        {"back", noArguments(CommandKind::Back, "back")},
        {"background", noArguments(CommandKind::Background, "background")},
        {"foreground", noArguments(CommandKind::Foreground, "foreground")},
        {"banner",
         [](LineParser& p, Command& c) {
             p.expectCount(1, 1, "banner RATIO");
             c.kind = CommandKind::Banner;
             c.text = p.word(1);
             // No range check, and "inf" or "nan" pass as well, unlike in number.
             const auto ratio = readFloat(c.text);
             if (!ratio) throw Bad{"RATIO must be a number that strtof reads, not \"" + c.text + "\""};
             c.ratio = *ratio;
         }},
        {"video-closed", noArguments(CommandKind::VideoClosed, "video-closed")},
        {"video-completed", noArguments(CommandKind::VideoCompleted, "video-completed")},
        {"random",
         [](LineParser& p, Command& c) {
             c.kind = CommandKind::Random;
             // Takes any number of values, even none, which gives an empty list. Each must fit in
             // 32 unsigned bits, so 4294967295 is the largest accepted and negative values are
             // refused.
             for (std::size_t i = 1; i < p.size(); ++i)
                 c.values.push_back(std::uint32_t(p.integer(i, "a random value", 0, 4294967295LL)));
         }},
        {"set", parseSet},
        {"job",
         [](LineParser& p, Command& c) {
             p.expectCount(1, 1, "job N");
             c.kind = CommandKind::Job;
             // The runner passes this number on as the level and to the price lookup without
             // checking it again, so the range is enforced here.
             c.count = int(p.integer(1, "the job N", 1, 16));
         }},
        {"screenshot", file(CommandKind::Screenshot, "screenshot FILE")},
        {"tree", file(CommandKind::Tree, "tree FILE")},
        {"store", file(CommandKind::Store, "store FILE")},
        {"expect", parseExpect},
    };
    return parsers;
}

}  // namespace

// Splits at blanks outside quotes. Quotes may start inside a word and are removed, so ab"c d"e is
// the one word abc de, and "" is an empty word. There is no escape, so a word cannot contain a
// quote. Returns nullopt when a quote is left open.
std::optional<std::vector<std::string>> splitWords(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        std::string word;
        while (i < line.size() && !isBlank(line[i])) {
            if (line[i] == '"') {
                const std::size_t close = line.find('"', i + 1);
                if (close == std::string_view::npos) return std::nullopt;
                word.append(line.substr(i + 1, close - i - 1));
                i = close + 1;
            } else {
                word += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::optional<float> readFloat(const std::string& word) {
    // strtof would skip leading blanks, so a quoted " 5" is refused here.
    if (word.empty() || isBlank(word.front())) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(word.c_str(), &end);
    // Out of range (ERANGE) still reads: the text is accepted and gives strtof's value.
    if (end != word.c_str() + word.size()) return std::nullopt;
    return value;
}

// Reads a decimal integer that fills the whole word, with at most one sign. "+7" and "007" give 7;
// "5.0", "0x10" and "-" are refused. Unlike readFloat, it refuses a value out of range, so no
// clamped number gets through.
std::optional<long long> readInteger(const std::string& word) {
    if (word.empty() || isBlank(word.front())) return std::nullopt;
    const char* digits = word.c_str() + (word.front() == '-' || word.front() == '+' ? 1 : 0);
    if (*digits < '0' || *digits > '9') return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(word.c_str(), &end, 10);
    if (errno == ERANGE || end != word.c_str() + word.size()) return std::nullopt;
    return value;
}

ParsedScript parseScript(std::string_view text) {
    ParsedScript result;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its newline. start then becomes one past the size and ends the
        // loop; a newline at the very end adds no empty line.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        // Counted before empty and comment lines are skipped, so the numbers match the script as
        // an editor shows it.
        ++lineNumber;

        const std::string_view body = trimmed(withoutComment(raw));
        if (body.empty()) continue;
        Command command;
        command.line = lineNumber;
        command.source = std::string(body);
        // Drops the commands parsed so far, so a result with an error carries no commands. The
        // error quotes the line with its comment, while Command::source leaves the comment out.
        auto fail = [&](std::string reason) {
            result.commands.clear();
            result.error = ScriptError{lineNumber, std::string(trimmed(raw)), std::move(reason)};
            return result;
        };
        auto words = splitWords(body);
        if (!words) return fail("a quote is not closed");
        const auto& parsers = commandParsers();
        // Looked up before the words are moved into the LineParser below; after the move, word 0
        // could no longer be read.
        const auto parser = parsers.find((*words)[0]);
        if (parser == parsers.end()) return fail("unknown command \"" + (*words)[0] + "\"");
        try {
            LineParser p(std::move(*words), command);
            parser->second(p, command);
        } catch (const Bad& bad) {
            // The half-filled command is discarded, and parsing stops at this first bad line.
            return fail(bad.reason);
        }
        result.commands.push_back(std::move(command));
    }
    return result;
}

}  // namespace replay
