/*
 * Gives the fuzz targets a scratch folder, an engine runtime bound to it, and one route for
 * reporting broken promises. The folder is made at the first scratchFolder() call, and
 * constructing an InputRuntime empties it, so an input's files must be written after that.
 * Violations are formatted here and passed to a replaceable handler, which aborts by default. The
 * handler and the report descriptor are process-wide, so set them before inputs run.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/image.h"
#include "engine/runtime.h"
#include "fuzz/fuzz_targets.h"

namespace fuzz_targets {
namespace {

int g_reportFd = 2;

void abortWithMessage(const char* message) {
    const std::string line = std::string("fuzz target: ") + message + "\n";
    // Writing straight to the descriptor leaves nothing in a stdio buffer that abort() could lose.
    [[maybe_unused]] const ssize_t written = ::write(g_reportFd, line.data(), line.size());
    std::abort();
}

ViolationHandler g_handler = abortWithMessage;

std::string makeScratchFolder() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "fuzz_scratch_XXXXXX").string();
    // mkdtemp() overwrites the six X's in place, so it needs a writable string, which afterwards
    // holds the real folder name.
    if (!::mkdtemp(pattern.data())) {
        std::perror("fuzz target: cannot make a scratch folder");
        std::abort();
    }
    return pattern + "/";
}

}  // namespace

void setViolationHandler(ViolationHandler handler) { g_handler = handler ? handler : abortWithMessage; }

void setReportDescriptor(int fd) { g_reportFd = fd; }

void reportViolation(const char* format, ...) {
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    g_handler(message);
}

const std::string& scratchFolder() {
    // Never destroyed, so that the exit handler that removes the folder can still read its name.
    static const std::string* const folder = [] {
        auto* made = new std::string(makeScratchFolder());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*folder, ignored);
        });
        return made;
    }();
    return *folder;
}

void clearScratchFolder() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scratchFolder(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

bool writeScratchFile(std::string_view name, const void* data, std::size_t size) {
    std::ofstream out(scratchFolder() + std::string(name), std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    // Flushing before the stream state is read makes a failed open, write or flush all come back
    // as false.
    return bool(out.flush());
}

std::string readScratchFile(std::string_view name) {
    std::ifstream in(scratchFolder() + std::string(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

InputRuntime::InputRuntime(engine::Size frameSize) {
    clearScratchFolder();
    m_runtime = std::make_unique<engine::Runtime>(frameSize);
    engine::Runtime::setCurrent(m_runtime.get());
    m_runtime->fileSystem().setSearchPaths({scratchFolder()});
    m_runtime->fileSystem().setWritablePath(scratchFolder());
}

InputRuntime::~InputRuntime() {
    // The runtime is destroyed while still current, so teardown code that asks for it can find it.
    // Current then becomes null, not an earlier runtime, so two InputRuntime objects must not
    // overlap.
    m_runtime.reset();
    engine::Runtime::setCurrent(nullptr);
}

void writeScratchImage(std::string_view name, int width, int height) {
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    // The left half is red and the right half green, and the top half adds blue: in a 64 x 64
    // image, (0, 0) becomes 0xFFFF00FF and (63, 63) becomes 0xFF00FF00.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                0xFF000000u | (x < width / 2 ? 0xFF0000u : 0x00FF00u) | (y < height / 2 ? 0x0000FFu : 0u);
    if (!engine::encodePng(scratchFolder() + std::string(name), width, height, pixels.data()))
        reportViolation("cannot write the scratch image %.*s", int(name.size()), name.data());
}

}  // namespace fuzz_targets
