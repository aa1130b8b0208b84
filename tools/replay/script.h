#pragma once
// The replay tool's script: one command a line, parsed whole before anything runs, so that a
// script with a bad line plays nothing.
//
// Syntax: words separated by blanks; a word may be written in double quotes to hold blanks
// ("towel RUB.mp3"); a '#' that begins a word starts a comment that runs to the end of the
// line. Blank lines and comment lines are skipped. Coordinates are in design units, origin at
// the bottom left.
//
//   wait SECONDS                 frames N
//   tap X Y    down X Y    move X Y    up X Y    drag X1 Y1 X2 Y2 SECONDS
//   tap-image NAME [K]           back    background    foreground
//   banner RATIO    video-closed    video-completed
//   random N1 N2 ...             set KEY bool|int|float VALUE        job N
//   screenshot FILE    tree FILE    store FILE
//   expect scene CLASS    expect store KEY VALUE    expect host METHOD N    expect image NAME
//
// Values: SECONDS are 0..3600; N and K are whole numbers (K and job N from 1;
// a job is 1..16); random values are 0..4294967295; RATIO is any text that strtof reads to its
// end ("nan" and "inf" too), kept as written and passed on as strtof reads it; FILE is a
// relative path that stays inside the output folder. `expect store` keeps VALUE as text: how
// it compares depends on the type the store holds when the line runs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace replay {

enum class CommandKind {
    Wait,
    Frames,
    Tap,
    Down,
    Move,
    Up,
    Drag,
    TapImage,
    Back,
    Background,
    Foreground,
    Banner,
    VideoClosed,
    VideoCompleted,
    Random,
    Set,
    Job,
    Screenshot,
    Tree,
    Store,
    ExpectScene,
    ExpectStore,
    ExpectHost,
    ExpectImage,
};

enum class SettingType { Bool, Int, Float };

// One parsed line. Only the fields of its kind are set.
struct Command {
    CommandKind kind = CommandKind::Wait;
    int line = 0;        // 1-based line number in the script
    std::string source;  // the line as written, without its comment and outer blanks

    double seconds = 0.0;              // wait, drag
    int count = 0;                     // frames N, tap-image K, job N, expect host N
    std::vector<float> coordinates;    // tap/down/move/up: x y; drag: x1 y1 x2 y2
    std::string name;                  // image, key, file, class or method
    std::string text;                  // banner RATIO and expect store VALUE as written
    float ratio = 0.0f;                // banner RATIO as strtof reads it
    SettingType type = SettingType::Bool;  // set
    bool boolValue = false;            // set ... bool
    int intValue = 0;                  // set ... int
    float floatValue = 0.0f;           // set ... float
    std::vector<std::uint32_t> values;  // random
};

struct ScriptError {
    int line = 0;
    std::string source;  // the line as written
    std::string reason;
};

struct ParsedScript {
    std::vector<Command> commands;
    std::optional<ScriptError> error;  // the first bad line; commands is empty then
};

ParsedScript parseScript(std::string_view text);

// Words of a line after the rules above; nothing when a quote is not closed.
std::optional<std::vector<std::string>> splitWords(std::string_view line);

// Whole-text number readers: nothing unless the whole word is read.
std::optional<float> readFloat(const std::string& word);
std::optional<long long> readInteger(const std::string& word);

}  // namespace replay
