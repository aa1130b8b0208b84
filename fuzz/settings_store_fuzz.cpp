// The input is the store file as a damaged disk or an older build might leave it. What the
// game relies on: it never loses stored bytes (a refused file is kept aside unchanged), it
// hears of a refusal, or of entries skipped, once, and what it loaded it can write and read
// back unchanged.

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <variant>

#include "engine/runtime.h"
#include "engine/settings_store.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

namespace fuzz_targets::settings_store {
namespace {

using Values = std::map<std::string, engine::SettingsValue, std::less<>>;

bool sameValue(const engine::SettingsValue& a, const engine::SettingsValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* x = std::get_if<float>(&a)) {
        const float y = std::get<float>(b);
        // Bit for bit, except that any NaN may come back as another NaN.
        return std::bit_cast<std::uint32_t>(*x) == std::bit_cast<std::uint32_t>(y) ||
               (std::isnan(*x) && std::isnan(y));
    }
    return a == b;
}

bool sameValues(const Values& a, const Values& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || !sameValue(i->second, j->second)) return false;
    return true;
}

// How many files of the scratch folder have names starting with the prefix; identical counts
// those that hold exactly the bytes.
int setAsideCopiesOf(const std::string& prefix, const std::string& bytes, int& identical) {
    int found = 0;
    identical = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scratchFolder(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        ++found;
        if (readScratchFile(name) == bytes) ++identical;
    }
    return found;
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size) {
    InputRuntime rt;
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (!writeScratchFile(engine::SettingsStore::kFileName, data, size)) {
        reportViolation("cannot write the store file into the scratch folder");
        return 0;
    }
    const std::string asidePrefix = std::string(engine::SettingsStore::kFileName) + engine::SettingsStore::kSetAsideSuffix;

    engine::SettingsStore store(scratchFolder());
    const Values loaded = store.values();
    const std::size_t diagnostics = rt->diagnosticCount();
    if (diagnostics > 1) reportViolation("loading one file gave %zu diagnostics", diagnostics);
    int identical = 0;
    const int aside = setAsideCopiesOf(asidePrefix, input, identical);
    // A loaded file may still give one diagnostic: entries whose key holds NUL are skipped.
    const bool accepted = aside == 0;
    if (!accepted) {
        if (diagnostics != 1) reportViolation("a refused file gave %zu diagnostics", diagnostics);
        if (!loaded.empty()) reportViolation("a refused file left %zu values in the store", loaded.size());
        if (aside != 1 || identical != 1) reportViolation("a refused file was not kept aside unchanged");
    }

    // Whatever was loaded must survive the game's next flush and launch.
    if (!store.flush()) reportViolation("the loaded values cannot be flushed");
    engine::SettingsStore relaunched(scratchFolder());
    const Values reloaded = relaunched.values();
    if (rt->diagnosticCount() != diagnostics) reportViolation("the flushed file does not load back cleanly");
    if (!sameValues(loaded, reloaded)) reportViolation("the flushed values load back different");
    if (!accepted && (setAsideCopiesOf(asidePrefix, input, identical) != 1 || identical != 1))
        reportViolation("the flush lost the file kept aside");
    return accepted ? 1 : 0;
}

}  // namespace fuzz_targets::settings_store
