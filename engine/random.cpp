/*
 * Random numbers come from the current runtime's source, where queued values go out before the C
 * library's.
 */
#include "engine/random.h"

#include <stdlib.h>

#include "engine/runtime.h"

namespace engine {

std::uint32_t RandomSource::next() {
    if (!m_scripted.empty()) {
        const std::uint32_t value = m_scripted.front();
        m_scripted.pop_front();
        return value;
    }
    // The leading :: is needed: a bare arc4random would name the engine's function, which calls
    // back here.
    return ::arc4random();
}

void RandomSource::script(std::vector<std::uint32_t> values) {
    m_scripted.assign(values.begin(), values.end());
}

std::uint32_t arc4random() { return runtime().random().next(); }

ShuffleEngine& shuffleEngine() { return runtime().shuffleEngine(); }

}  // namespace engine
