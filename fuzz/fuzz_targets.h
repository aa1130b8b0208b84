#pragma once
// The fuzz targets: each feeds one input to a reader of outside data the way the engine or a
// tool meets it (a stored settings file, a particle file, a bitmap font, an image, a replay
// script) and checks what the reader's users rely on. Each entry is called by its libFuzzer
// executable (fuzz/libfuzzer_entry.cpp) and by the corpus replay test, so that every input
// kept under fuzz/corpus/<name>/ stays a regression test of the normal builds.
//
// Contract of every fuzzOne: for any bytes, no crash, leak, read out of bounds or undefined
// behaviour; returns 1 when the reader accepted the input and 0 when it refused it (the
// libFuzzer entry ignores the value). A promise of the reader that the input broke is
// reported through reportViolation, and the entry goes on.

#include <cstddef>
#include <cstdint>

namespace fuzz_targets {

// The settings store loading its file: a bad file gives one diagnostic, is kept aside byte for
// byte and leaves an empty store; a good one flushes and loads back to the same values.
namespace settings_store {
int fuzzOne(const std::uint8_t* data, std::size_t size);
}

// A particle file through ParticleSystem::create, then a few frames emitted and drawn.
namespace particle {
int fuzzOne(const std::uint8_t* data, std::size_t size);
}

// A ".fnt" file: parsed, loaded with its page and laid out by a label; every glyph stays
// inside its page.
namespace bitmap_font {
int fuzzOne(const std::uint8_t* data, std::size_t size);
}

// PNG or JPEG bytes decoded from memory: a decoded image has as many pixels as it says.
namespace image {
int fuzzOne(const std::uint8_t* data, std::size_t size);
}

// The replay tool's script parser: a refused script plays nothing; an accepted one holds only
// commands that the runner can play safely (finite times and points, files inside the output
// folder).
namespace replay_script {
int fuzzOne(const std::uint8_t* data, std::size_t size);
}

struct Target {
    const char* name;  // the folder of its corpus and the stem of its executable (<name>_fuzz)
    int (*fuzzOne)(const std::uint8_t* data, std::size_t size);
};

inline constexpr Target kTargets[] = {
    {"settings_store", settings_store::fuzzOne}, {"particle", particle::fuzzOne},
    {"bitmap_font", bitmap_font::fuzzOne},       {"image", image::fuzzOne},
    {"replay_script", replay_script::fuzzOne},
};

// Reports a broken promise. By default the message goes to the report stream and the process
// aborts, so that libFuzzer keeps the input; the corpus replay test installs a handler that
// fails the test instead and returns.
using ViolationHandler = void (*)(const char* message);
void setViolationHandler(ViolationHandler handler);
void reportViolation(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Where the default handler writes (a copy of stderr taken before libFuzzer silences it).
void setReportDescriptor(int fd);

}  // namespace fuzz_targets
