#pragma once
// The Android-style log call: a line with a priority and a tag. On this system it goes to
// stderr ("D/main: text") and into the current runtime's log lines on the game's channel,
// with its priority.

#include <string_view>

namespace engine {

// The priorities of the Android log, with their values.
enum AndroidLogPriority : int {
    kAndroidLogVerbose = 2,
    kAndroidLogDebug = 3,
    kAndroidLogInfo = 4,
    kAndroidLogWarn = 5,
    kAndroidLogError = 6,
    kAndroidLogFatal = 7,
};

// priority: an AndroidLogPriority value; any other value is printed as "?".
void androidLog(int priority, std::string_view tag, std::string_view text);

}  // namespace engine
