#pragma once
// Two channels, both on stderr: the game's own log (what the game logs on purpose) and the
// diagnostic channel (bad input, missing files and other conditions with a defined fallback).
// A runtime captures both so that tests can read and count them.

#include <string>
#include <string_view>

namespace engine {

enum class LogChannel { Game, Diagnostic };

struct LogLine {
    LogChannel channel;
    std::string tag;
    std::string text;
    int priority = 0;  // the Android-style priority of an androidLog line; 0 for the others
};

// The game's log line, as the engine's own log function prints it.
void log(std::string_view text);
// One line on the diagnostic channel.
void diagnostic(std::string_view text);
// printf-style forms.
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void diagnosticf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
