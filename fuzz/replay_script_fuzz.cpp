// The input is a replay script as a person or a tool writes it. The runner plays what the
// parser accepts without checking again, so an accepted script must hold only commands that
// are safe to play: finite, non-negative times, finite points, jobs that exist and files that
// stay inside the output folder. A refused one plays nothing and names a line of the text.
// Each line means the same on its own as inside the script.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/file_system.h"
#include "fuzz/fuzz_targets.h"
#include "tools/replay/script.h"

namespace fuzz_targets::replay_script {
namespace {

using replay::Command;
using replay::CommandKind;

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameCommand(const Command& a, const Command& b) {
    return a.kind == b.kind && std::memcmp(&a.seconds, &b.seconds, sizeof a.seconds) == 0 && a.count == b.count &&
           std::equal(a.coordinates.begin(), a.coordinates.end(), b.coordinates.begin(), b.coordinates.end(), sameBits) &&
           a.name == b.name && a.text == b.text && a.type == b.type && a.boolValue == b.boolValue &&
           a.intValue == b.intValue && sameBits(a.floatValue, b.floatValue) && a.values == b.values;
}

void checkPlayable(const Command& c) {
    const auto finite = [](float v) { return std::isfinite(v); };
    switch (c.kind) {
        case CommandKind::Wait:
        case CommandKind::Drag:
            if (!std::isfinite(c.seconds) || c.seconds < 0.0)
                reportViolation("line %d: %g seconds were accepted", c.line, c.seconds);
            break;
        case CommandKind::Job:
            if (c.count < 1 || c.count > 16) reportViolation("line %d: job %d was accepted", c.line, c.count);
            break;
        case CommandKind::TapImage:
            if (c.count < 1) reportViolation("line %d: the %d-th image was accepted", c.line, c.count);
            break;
        case CommandKind::Frames:
        case CommandKind::ExpectHost:
            if (c.count < 0) reportViolation("line %d: a count of %d was accepted", c.line, c.count);
            break;
        case CommandKind::Screenshot:
        case CommandKind::Tree:
        case CommandKind::Store:
            if (!engine::FileSystem::isSafeRelativeName(c.name))
                reportViolation("line %d: the output file \"%s\" leaves the output folder", c.line, c.name.c_str());
            break;
        default:
            break;
    }
    const bool isPoint = c.kind == CommandKind::Tap || c.kind == CommandKind::Down || c.kind == CommandKind::Move ||
                         c.kind == CommandKind::Up;
    const std::size_t wanted = isPoint ? 2 : c.kind == CommandKind::Drag ? 4 : 0;
    if (c.coordinates.size() != wanted || !std::all_of(c.coordinates.begin(), c.coordinates.end(), finite))
        reportViolation("line %d: the command holds %zu coordinates, or one that is not finite", c.line,
                        c.coordinates.size());
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const replay::ParsedScript script = replay::parseScript(text);
    const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
    if (script.error) {
        if (!script.commands.empty()) reportViolation("a refused script still holds %zu commands", script.commands.size());
        if (script.error->line < 1 || script.error->line > lines || script.error->reason.empty())
            reportViolation("a refused script names line %d of %d with the reason \"%s\"", script.error->line, lines,
                            script.error->reason.c_str());
        return 0;
    }
    int previousLine = 0;
    for (const Command& command : script.commands) {
        if (command.line <= previousLine || command.line > lines)
            reportViolation("command lines go %d then %d in a script of %d lines", previousLine, command.line, lines);
        previousLine = command.line;
        checkPlayable(command);
        const replay::ParsedScript alone = replay::parseScript(command.source);
        if (alone.error || alone.commands.size() != 1 || !sameCommand(alone.commands.front(), command))
            reportViolation("line %d means something else on its own: \"%s\"", command.line, command.source.c_str());
    }
    return 1;
}

}  // namespace fuzz_targets::replay_script
