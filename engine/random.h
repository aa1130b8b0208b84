#pragma once
// The stand-in for the C library's arc4random. By default it calls the C library; tests and
// the replay tool queue values that it returns first, in order.

#include <cstdint>
#include <deque>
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

}  // namespace engine
