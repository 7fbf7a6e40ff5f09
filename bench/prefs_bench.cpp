// What a Save costs on the SQLite store (one transaction, fsync'd), and what a Get costs.
// Run: cmake --preset release && cmake --build --preset release --target bench_prefs &&
//      build/release/bench/bench_prefs

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/prefs/PlayerPrefs.h"

namespace {

class ScratchStore {
public:
    ScratchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sweetfall-bench-XXXXXX").string();
        m_dir = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~ScratchStore() {
        engine::PlayerPrefs::Close();
        std::error_code ec;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
    }
    bool Open() { return !m_dir.empty() && engine::PlayerPrefs::OpenFile(m_dir + "/prefs.db"); }

private:
    std::string m_dir;
};

void BM_SetIntAndSave(benchmark::State& state) {
    ScratchStore store;
    if (!store.Open()) {
        state.SkipWithError("cannot open a store in the temp directory");
        return;
    }
    // A store the size of a real player's: a few hundred keys besides the one we write.
    for (int i = 0; i < 300; ++i) engine::PlayerPrefs::SetInt("bonus_level_" + std::to_string(i), i);
    engine::PlayerPrefs::Save();
    int32_t value = 0;
    for (auto _ : state) {
        engine::PlayerPrefs::SetInt("coins", ++value);
        if (!engine::PlayerPrefs::Save()) state.SkipWithError("Save failed");
    }
}
BENCHMARK(BM_SetIntAndSave)->Unit(benchmark::kMicrosecond);

void BM_GetIntFromView(benchmark::State& state) {
    engine::PlayerPrefs::UseMemory();
    for (int i = 0; i < 300; ++i) engine::PlayerPrefs::SetInt("bonus_level_" + std::to_string(i), i);
    engine::PlayerPrefs::Save();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            engine::PlayerPrefs::GetInt(i % 2 ? "bonus_level_150" : "bonus_level_7", -1));
        ++i;
    }
    engine::PlayerPrefs::Close();
}
BENCHMARK(BM_GetIntFromView);

}  // namespace

BENCHMARK_MAIN();
