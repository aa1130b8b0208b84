#pragma once
// What the fuzz targets share: a scratch folder per process and a fresh runtime per input, so
// that no input sees what an earlier one left (cached textures, fonts, logged lines, files).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/geometry.h"

namespace engine {
class Runtime;
}

namespace fuzz_targets {

// A folder of this process's own under the temporary folder (TMPDIR), made at first use and
// removed at exit. Ends in a separator.
const std::string& scratchFolder();
// Removes everything inside the scratch folder.
void clearScratchFolder();
// Writes the bytes to the named file in the scratch folder; false when it cannot.
bool writeScratchFile(std::string_view name, const void* data, std::size_t size);
// The bytes of a file of the scratch folder, or empty when missing.
std::string readScratchFile(std::string_view name);

// A runtime current for one input: the scratch folder is its only asset folder and its
// writable folder. The scratch folder is emptied when it is made.
class InputRuntime {
public:
    explicit InputRuntime(engine::Size frameSize = engine::Size(96, 64));
    ~InputRuntime();
    InputRuntime(const InputRuntime&) = delete;
    InputRuntime& operator=(const InputRuntime&) = delete;

    engine::Runtime& operator*() const { return *m_runtime; }
    engine::Runtime* operator->() const { return m_runtime.get(); }

private:
    std::unique_ptr<engine::Runtime> m_runtime;
};

// A small opaque test card (distinct colours per quadrant) written as a PNG into the scratch
// folder under the name, for inputs that name an image.
void writeScratchImage(std::string_view name, int width, int height);

}  // namespace fuzz_targets
