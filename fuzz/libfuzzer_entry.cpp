// The libFuzzer entry of one target, chosen at compile time by FUZZ_TARGET (a namespace of
// fuzz/fuzz_targets.h).

#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_targets.h"

#ifndef FUZZ_TARGET
#error "FUZZ_TARGET names the target's namespace"
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // -close_fd_mask=2 silences the engine's diagnostics; broken promises must still be heard.
    const int copy = ::dup(2);
    if (copy >= 0) fuzz_targets::setReportDescriptor(copy);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_targets::FUZZ_TARGET::fuzzOne(data, size);
    return 0;
}
