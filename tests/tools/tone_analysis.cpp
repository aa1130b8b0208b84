/*
 * Turns the bytes of a WAV file into samples and measures the sounding parts of a recording, so
 * tests can compare what was played by time, length, loudness and pitch. readWav fills a Sound,
 * and soundingStretches works on any Sound, including one a test fills itself from raw output.
 * Pitch comes from counting zero crossings, which suits plain tones rather than mixed sounds.
 */
#include "tests/tools/tone_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tools_test {
namespace {

// The casts stop a signed char from spreading its sign bit over the higher bytes. The caller makes
// sure that four bytes are there.
std::uint32_t le32(const std::string& b, std::size_t at) {
    return std::uint32_t(static_cast<unsigned char>(b[at])) | std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 8 |
           std::uint32_t(static_cast<unsigned char>(b[at + 2])) << 16 |
           std::uint32_t(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t le16(const std::string& b, std::size_t at) {
    return std::uint16_t(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

constexpr int kFloor = 300;  // about -40 dB: silence and dither stay below it

}  // namespace

std::optional<Sound> readWav(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return std::nullopt;
    Sound sound;
    bool haveFormat = false;
    // Walks the chunks after the 12-byte header, skipping unknown ones. Samples count only once a
    // format chunk was seen, and the first such data chunk ends the walk.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = le32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (body + size > bytes.size()) return std::nullopt;
        if (id == "fmt " && size >= 16) {
            if (le16(bytes, body) != 1 || le16(bytes, body + 14) != 16) return std::nullopt;  // 16-bit PCM only
            sound.channels = le16(bytes, body + 2);
            sound.rate = int(le32(bytes, body + 4));
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            sound.samples.resize(size / 2);
            std::memcpy(sound.samples.data(), bytes.data() + body, sound.samples.size() * 2);
            return sound.channels > 0 && sound.rate > 0 ? std::optional<Sound>(sound) : std::nullopt;
        }
        // RIFF pads chunks to an even length, so a body of 5 bytes takes 6; without this the next
        // id would be read one byte off.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

std::vector<Stretch> soundingStretches(const Sound& sound) {
    std::vector<Stretch> stretches;
    if (sound.channels <= 0 || sound.rate <= 0) return stretches;
    const std::size_t frames = sound.samples.size() / std::size_t(sound.channels);
    // Only the first channel is measured; the others are stepped over.
    auto at = [&](std::size_t frame) { return int(sound.samples[frame * std::size_t(sound.channels)]); };
    const std::size_t gap = std::size_t(sound.rate) / 50;  // 20 ms
    std::size_t frame = 0;
    while (frame < frames) {
        while (frame < frames && std::abs(at(frame)) < kFloor) ++frame;
        if (frame >= frames) break;
        const std::size_t first = frame;
        std::size_t last = frame, quiet = 0;
        int peak = 0, risings = 0;
        std::size_t firstRising = 0, lastRising = 0;
        // A stretch ends after 20 ms of quiet, 882 frames at 44100, so the brief dips of a wave
        // through zero do not split it.
        for (; frame < frames && quiet < gap; ++frame) {
            const int v = at(frame);
            peak = std::max(peak, std::abs(v));
            if (std::abs(v) >= kFloor) {
                last = frame;
                quiet = 0;
            } else {
                ++quiet;
            }
            // Counts the steps from below zero to zero or above, one for each period of a plain
            // tone.
            if (frame > first && at(frame - 1) < 0 && v >= 0) {
                if (risings == 0) firstRising = frame;
                lastRising = frame;
                ++risings;
            }
        }
        Stretch s;
        s.startSeconds = double(first) / sound.rate;
        // Measured up to the last loud frame, so the quiet that ended the stretch is left out.
        s.seconds = double(last - first + 1) / sound.rate;
        // The crossings enclose one period fewer than their number: three of them over 200 frames
        // at 44100 give 2 * 44100 / 200 = 441 Hz. With fewer than two the frequency keeps its
        // default.
        if (risings >= 2) s.frequency = double(risings - 1) * sound.rate / double(lastRising - firstRising);
        s.peak = peak / 32768.0;
        stretches.push_back(s);
    }
    return stretches;
}

}  // namespace tools_test
