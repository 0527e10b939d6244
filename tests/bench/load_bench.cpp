// Loading a stage's pictures (the special attack's sheet, the boss sheet and
// the background, as entering the stage loads them) against merely reading
// the same files' bytes and copying them once. The two alternate inside each
// iteration, so a busy machine slows both alike; "ratio" is load / read+copy.
// Arguments: stage (1 to 5), back plane type (3: the window, 7: 24/32 bits).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CDataFile.h"
#include "CFastPlane.h"

namespace {

std::vector<std::string> StageFiles(int stage) {
    std::string root = std::string(TOLV_DATA_DIR) + "/images/";
    return {root + "sprites/special.bmp", root + "sprites/boss" + std::to_string(stage) + ".bmp",
            root + "stage/stage" + std::to_string(stage) + "/bg_stage" + std::to_string(stage) + ".bmp"};
}

void StagePictures(benchmark::State& st) {
    const int stage = static_cast<int>(st.range(0));
    CFastPlane::SetDisplayType(static_cast<int>(st.range(1)));
    const std::vector<std::string> files = StageFiles(stage);
    using Clock = std::chrono::steady_clock;
    double readCopy = 0, load = 0;
    for (auto _ : st) {
        auto t0 = Clock::now();
        for (const std::string& f : files) {
            CDataFile data;
            if (data.LoadFile(f) != 0) return st.SkipWithError("the game's data is not built");
            std::unique_ptr<uint8_t[]> copy(new uint8_t[data.Size()]);
            std::memcpy(copy.get(), data.Text().data(), data.Size());
            benchmark::DoNotOptimize(copy.get());
            benchmark::ClobberMemory();
        }
        auto t1 = Clock::now();
        for (const std::string& f : files) {
            CFastPlane p;
            if (p.Load(f, 1) != 0) return st.SkipWithError("a picture did not load");
            benchmark::DoNotOptimize(p.Pixels());
        }
        auto t2 = Clock::now();
        readCopy += std::chrono::duration<double>(t1 - t0).count();
        load += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(st.iterations());
    st.counters["readcopy_ms"] = readCopy / n * 1e3;
    st.counters["load_ms"] = load / n * 1e3;
    st.counters["ratio"] = readCopy > 0 ? load / readCopy : 0;
    CFastPlane::SetDisplayType(3);
}

}  // namespace

BENCHMARK(StagePictures)->ArgsProduct({{1, 5}, {3, 7}})->Unit(benchmark::kMillisecond);
