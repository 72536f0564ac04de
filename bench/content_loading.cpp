// Loading content at start-up: every species' controllers with their clips made afresh against
// the same built from clips read back from the file an earlier run kept (docs/files.md, "Kept
// files"), and an island made against one whose heights are read back. Read each pair as a
// ratio of one run: this machine's speed moves from run to run.
//
//   build/release/bench_content_loading
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/animation/clip_cache.h"
#include "content/animation/species_controller.h"
#include "content/species_data.h"
#include "platform/io/kept_file.h"
#include "platform/terrain/island_generator.h"

namespace dinosim {
namespace {

constexpr std::uint64_t kIslandSeed = 20240611;  // the parade's

const std::vector<SpeciesData>& AllSpecies() {
    static const std::vector<SpeciesData> species = [] {
        std::vector<SpeciesData> out;
        std::string error;
        if (!LoadSpeciesData(DefaultSpeciesPath(), out, error)) std::abort();
        return out;
    }();
    return species;
}

const ControllerLibrary& Library() {
    static const ControllerLibrary library = [] {
        ControllerLibrary out;
        std::string error;
        if (!out.Load(DefaultControllerPath(), error)) std::abort();
        return out;
    }();
    return library;
}

// A kept-files folder of this process's own, removed when it ends.
class KeptFolder {
  public:
    KeptFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("dinosim-bench-kept-" + std::to_string(::getpid()))) {
        SetKeptFilesDirectory(path_);
    }
    ~KeptFolder() {
        SetKeptFilesDirectory({});
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

  private:
    std::filesystem::path path_;
};

// Builds every species' controller; returns how many clips they play.
std::size_t BuildControllers(const ClipCache* cache) {
    std::size_t clips = 0;
    std::string error;
    for (const SpeciesData& species : AllSpecies()) {
        SpeciesController built;
        if (!Library().Build(species, built, error, cache)) std::abort();
        clips += built.clips.size();
    }
    return clips;
}

void BM_ClipsMade(benchmark::State& state) {
    std::size_t clips = 0;
    for (auto _ : state) benchmark::DoNotOptimize(clips = BuildControllers(nullptr));
    state.counters["clips"] = double(clips);
}
BENCHMARK(BM_ClipsMade)->Unit(benchmark::kMillisecond);

void BM_ClipsReadBack(benchmark::State& state) {
    KeptFolder folder;
    {
        ClipCache keep;
        std::string error;
        for (const SpeciesData& species : AllSpecies()) {
            SpeciesController built;
            if (!Library().Build(species, built, error)) std::abort();
            for (const auto& [kind, clip] : built.clips) keep.Keep(species, kind, clip);
        }
        if (!keep.Save(error)) std::abort();
    }
    std::size_t clips = 0;
    for (auto _ : state) {
        const ClipCache cache = ClipCache::Open();
        benchmark::DoNotOptimize(clips = BuildControllers(&cache));
    }
    state.counters["clips"] = double(clips);
}
BENCHMARK(BM_ClipsReadBack)->Unit(benchmark::kMillisecond);

void BM_IslandMade(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(IslandGenerator::Generate(kIslandSeed));
}
BENCHMARK(BM_IslandMade)->Unit(benchmark::kMillisecond);

void BM_IslandReadBack(benchmark::State& state) {
    KeptFolder folder;
    IslandGenerator::Generate(kIslandSeed);  // keeps the heights
    for (auto _ : state) benchmark::DoNotOptimize(IslandGenerator::Generate(kIslandSeed));
}
BENCHMARK(BM_IslandReadBack)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dinosim
