/*
 * Prints each call as one stderr line and also records it with the current runtime, when there is
 * one.
 */
#include "engine/android_log.h"

#include <cstdio>
#include <string>

#include "engine/log.h"
#include "engine/runtime.h"

namespace engine {

void androidLog(int priority, std::string_view tag, std::string_view text) {
    // Letters as the Android log viewer prints them, from verbose (2) to fatal (7).
    constexpr char kLetters[] = "VDIWEF";
    const char letter = priority >= kAndroidLogVerbose && priority <= kAndroidLogFatal
                            ? kLetters[priority - kAndroidLogVerbose]
                            : '?';
    // The views need not end in a null byte, so each is printed by its explicit length.
    std::fprintf(stderr, "%c/%.*s: %.*s\n", letter, int(tag.size()), tag.data(), int(text.size()), text.data());
    if (Runtime* rt = Runtime::current())
        rt->recordLog({LogChannel::Game, std::string(tag), std::string(text), priority});
}

}  // namespace engine
