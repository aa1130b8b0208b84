#pragma once
// Reading tones back: the placeholder pack's WAV files and raw 16-bit sound as a sound output
// writes it, split into the stretches where something sounds, with the pitch of each.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools_test {

struct Sound {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;  // interleaved
};

// A 16-bit PCM WAV file; nothing for any other content.
std::optional<Sound> readWav(const std::string& bytes);

struct Stretch {
    double startSeconds = 0.0;
    double seconds = 0.0;
    double frequency = 0.0;  // from the rising zero crossings of the first channel
    double peak = 0.0;       // 0..1
};

// The stretches where the first channel sounds (above a faint floor), in order; gaps shorter
// than 20 ms do not split a stretch.
std::vector<Stretch> soundingStretches(const Sound& sound);

}  // namespace tools_test
