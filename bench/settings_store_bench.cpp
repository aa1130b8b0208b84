// One flush of a settings store of 60 keys to the real file system (a temporary folder): the
// cost the game pays after every stored write.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/settings_store.h"

namespace {

void BM_SettingsStoreFlush60Keys(benchmark::State& state) {
    char folder[] = "/tmp/settings_bench_XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    {
        engine::SettingsStore store(folder);
        for (int i = 0; i < 20; ++i) {
            store.setBool("flag" + std::to_string(i), i % 2 == 0);
            store.setInteger("userLevelat" + std::to_string(i), i * 7);
            store.setFloat("ratio" + std::to_string(i), 0.9f / float(i + 1));
        }
        store.flush();
        int coins = 0;
        for (auto _ : state) {
            store.setInteger("userLevelat0", ++coins);  // as the game does: one write, one flush
            benchmark::DoNotOptimize(store.flush());
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_SettingsStoreFlush60Keys)->Unit(benchmark::kMicrosecond);

}  // namespace
