// The heaviest shipped level (Level 5), read and copied as it ships, with its
// enemies, track pieces and bars placed copies of their templates, against
// the same level written out in full (the form levels had before), made here
// by expanding the shipped file. Goal: the placed form no slower than the
// full one at either.
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/assets/template_read_ahead.h"
#include "engine/assets/template_writer.h"
#include "engine/scene/world.h"
#include "game/shared/content_types.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace engine;

constexpr const char* kLevel = "Assets/Levels/Level 5";

struct Files {
  std::filesystem::path placed;
  std::filesystem::path inlined;
  Files() {
    game::RegisterContentTypes();
    placed = Resources::FileFor(kLevel, ".json");
    LoadErrors errors;
    auto level = Template::LoadFile(placed, errors);
    for (const auto& l : errors.Lines()) fmt::print(stderr, "{}\n", l);
    if (!level) return;
    // Written without placements: every placed copy in full.
    TemplateWriter::Ids ids(level->ids().begin(), level->ids().end());
    inlined = std::filesystem::temp_directory_path() / "pellomar_bench_level5_inlined.json";
    std::ofstream(inlined, std::ios::binary) << TemplateWriter::ToText(
        TemplateWriter::WriteTemplate(*level->roots().front(), ids));
  }
};

const Files& TheFiles() {
  static Files files;
  return files;
}

const std::filesystem::path& FileFor(int64_t form) { return form ? TheFiles().inlined : TheFiles().placed; }

const char* FormName(int64_t form) { return form ? "inlined" : "placed"; }

// Reads and parses the file, the placed templates included: nothing else holds
// them between iterations, so each is read again, as when a level is first loaded.
void BM_LoadHeaviestLevel(benchmark::State& state) {
  const auto& file = FileFor(state.range(0));
  if (file.empty()) return state.SkipWithError("level did not load");
  for (auto _ : state) {
    LoadErrors errors;
    auto t = Template::LoadFile(file, errors);
    benchmark::DoNotOptimize(t);
    if (!t) return state.SkipWithError("level did not load");
  }
  state.SetLabel(FormName(state.range(0)));
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(BM_LoadHeaviestLevel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same with the placed templates already held (another level, the game's
// own spawns), as when the next level of a run is loaded.
void BM_LoadHeaviestLevelTemplatesHeld(benchmark::State& state) {
  const auto& file = FileFor(state.range(0));
  if (file.empty()) return state.SkipWithError("level did not load");
  LoadErrors errors;
  auto held = Template::LoadFile(TheFiles().placed, errors);
  for (auto _ : state) {
    auto t = Template::LoadFile(file, errors);
    benchmark::DoNotOptimize(t);
    if (!t) return state.SkipWithError("level did not load");
  }
  state.SetLabel(FormName(state.range(0)));
}
BENCHMARK(BM_LoadHeaviestLevelTemplatesHeld)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What is left of the load on the main thread in the game's level switch:
// the placed templates held, and the file read and parsed ahead on a worker
// thread (given time to finish while the timing is paused), so only the
// prototypes are built.
void BM_LoadHeaviestLevelReadAhead(benchmark::State& state) {
  const auto& file = TheFiles().placed;
  if (file.empty()) return state.SkipWithError("level did not load");
  LoadErrors errors;
  auto held = Template::LoadFile(file, errors);
  const size_t used = TemplateReadAhead::used();
  for (auto _ : state) {
    state.PauseTiming();
    TemplateReadAhead::Expect({kLevel});
    // Busy, as the main thread is with the frames of the level being played.
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
         std::chrono::steady_clock::now() < until;) {
    }
    state.ResumeTiming();
    auto t = Template::LoadFile(file, errors);
    benchmark::DoNotOptimize(t);
    if (!t) return state.SkipWithError("level did not load");
  }
  if (TemplateReadAhead::used() - used != static_cast<size_t>(state.iterations()))
    state.SkipWithError("the document read ahead was not used");
}
BENCHMARK(BM_LoadHeaviestLevelReadAhead)->Unit(benchmark::kMillisecond)->Iterations(50);

// One copy of the level into a world, under an inactive parent so the copy is
// measured rather than the game's start-up of every component.
void BM_CopyHeaviestLevel(benchmark::State& state) {
  const auto& file = FileFor(state.range(0));
  LoadErrors errors;
  auto level = file.empty() ? nullptr : Template::LoadFile(file, errors);
  if (!level) return state.SkipWithError("level did not load");
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>();
    GameObject* holder = world->CreateObject("Holder");
    holder->SetActive(false);
    state.ResumeTiming();
    GameObject* copy = level->Instantiate(*world, &holder->transform());
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.SetLabel(FormName(state.range(0)));
  state.counters["objects"] = static_cast<double>(level->objectCount());
}
BENCHMARK(BM_CopyHeaviestLevel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
