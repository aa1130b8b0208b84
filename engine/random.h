#pragma once
// The stand-in for the C library's arc4random. By default it calls the C library; tests and
// the replay tool queue values that it returns first, in order.
//
// Beside it, the one generator that is not arc4random: the food-garnishing job shuffles its
// garnish list with the standard library's shuffle driven by a default-constructed standard
// engine, so its sequence starts from the same fixed seed at every launch (one runtime is one
// launch; a fresh runtime starts it afresh) and serves nothing else.

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace engine {

class RandomSource {
public:
    std::uint32_t next();
    // Values returned from now on, in order, before the default source again. Replaces values
    // still pending.
    void script(std::vector<std::uint32_t> values);
    std::size_t pending() const { return m_scripted.size(); }

private:
    std::deque<std::uint32_t> m_scripted;
};

// The game's arc4random: the current runtime's random source.
std::uint32_t arc4random();

using ShuffleEngine = std::default_random_engine;
// The current runtime's shuffle generator, default-constructed when the runtime was made.
ShuffleEngine& shuffleEngine();

}  // namespace engine
