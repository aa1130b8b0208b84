#pragma once
// A sound output that really plays: the music and the effects go to the default sound device
// through SDL2_mixer. The desktop host uses it when a device is there; tests and the replay
// tool keep the headless output.
//
// Contract, beside the interface's (engine/audio_backend.h):
// - Ids: an id plays from its playEffect until it is stopped or its sound runs out (a looped
//   one never runs out); paused counts as playing. Once an id no longer plays it never again
//   reads as playing and stopping it does nothing, also after its mixing channel has been
//   given to a newer effect.
// - Files are recognised by their content, not by their name, so a WAV file under an ".mp3"
//   name (the placeholder pack's tones) plays as well as a real MP3. A file that cannot be
//   decoded gives one diagnostic per path and plays nothing.
// - Volumes: music at its volume, each effect at its gain × the effects volume, each clamped
//   to 0..1 (NaN is 0), so the game's muted volume (the smallest positive float) is silent.
//   Pan -1 (left) .. 1 (right). Pitch is not played: the mixer has no resampler, so every
//   effect plays at its own pitch.
// - One such output can be open at a time in a process (the mixer is process-wide).
// - Used from the frame thread, like the audio engine.

#include <memory>
#include <string>

#include "engine/audio_backend.h"

namespace engine {

// Opens the default sound device (SDL's choice: the SDL_AUDIODRIVER environment variable
// picks a driver, "disk" writes the mix to SDL_DISKAUDIOFILE). Returns null, with the reason in
// whyNot when given, when the build has no SDL2_mixer, no device opens, or an output is open
// already.
std::unique_ptr<AudioBackend> createSdlAudioBackend(std::string* whyNot = nullptr);

}  // namespace engine
