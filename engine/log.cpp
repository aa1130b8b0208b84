/*
 * Writes log lines to stderr and hands them to the current runtime, if there is one. The
 * printf-style forms build their whole text first, then go through the plain ones to emit().
 */
#include "engine/log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "engine/runtime.h"

namespace engine {
namespace {

void emit(LogChannel channel, std::string_view tag, std::string_view text) {
    std::fprintf(stderr, "%s%.*s: %.*s\n", channel == LogChannel::Diagnostic ? "[diagnostic] " : "",
                 int(tag.size()), tag.data(), int(text.size()), text.data());
    if (Runtime* rt = Runtime::current()) rt->recordLog({channel, std::string(tag), std::string(text)});
}

std::string vformat(const char* format, va_list args) {
    va_list copy;
    // Measuring uses up a va_list, so it gets a copy and args stays fresh for the second pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A format error or an empty result gives an empty string; the line is still logged.
    if (n <= 0) return {};
    // One extra byte for the terminating zero: "abc" gives n = 3 and a buffer of 4.
    std::vector<char> buffer(std::size_t(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), std::size_t(n));
}

}  // namespace

void log(std::string_view text) { emit(LogChannel::Game, "engine", text); }
void diagnostic(std::string_view text) { emit(LogChannel::Diagnostic, "engine", text); }

void logf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    log(text);
}

void diagnosticf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    diagnostic(text);
}

}  // namespace engine
