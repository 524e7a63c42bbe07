// Preparing one game of a 1024 x 768 picture with the standard template library, as the
// main window does before every picture: pieces, guide image, board and the framework's
// prepare (which hands unused heap back to the system); and that last step alone.
#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <memory>

#include "uJigsawProject.h"
#include "uPzJigsawApplication.h"
#include "uPzJigsawBoard.h"
#include "uPzRandom.h"
#include "uPzTemplateBlock.h"
#include "uPzTemplateGenerator.h"

#include "BenchFixtures.h"

using namespace bench;

namespace {

struct TGameSetup {
  TInlineMainThread MainThread;
  THeadlessPaintBox Surface{1024, 768}; // the surface of a 1024 x 768 window
  std::unique_ptr<TJigsawProject2> Project;
  std::unique_ptr<TPzJigsawApplication> App;
  TBitmap32 Picture = Photo();

  explicit TGameSetup(uint8_t guideMode) {
    HostServices().MainThread = &MainThread;
    Project = std::make_unique<TJigsawProject2>(nullptr);
    TPzPresets presets;
    TPzPieceTemplates templates;
    GenerateTemplateLibrary(1, presets, templates);
    WriteTemplateBlock(Project->PieceTemplates, presets, templates);
    Project->GuideMode = guideMode;
    App = std::make_unique<TPzJigsawApplication>(nullptr);
    App->SetClientArea(&Surface);
    App->SetProject(Project.get());
  }
  ~TGameSetup() {
    App.reset();
    HostServices().MainThread = nullptr;
  }
};

void BM_PrepareGame(benchmark::State &state) {
  TGameSetup game(uint8_t(state.range(1)));
  RandSeed(7);
  int pieces = 0;
  for (auto _ : state) {
    game.App->SetPicture(game.Picture);
    game.App->SetLevel(uint8_t(state.range(0)));
    game.App->Prepare();
    pieces = game.App->Board()->PieceCount();
    state.PauseTiming();
    game.App->Unprepare();
    state.ResumeTiming();
  }
  state.counters["pieces"] = pieces;
}
BENCHMARK(BM_PrepareGame)
    ->ArgNames({"level", "guide"})
    ->Args({0, 2})
    ->Args({3, 2})
    ->Args({5, 2})
    ->Args({3, 1})
    ->Unit(benchmark::kMillisecond);

/// The heap trim of every prepare, right after a game of level 3 was given up.
void BM_TrimAfterGame(benchmark::State &state) {
  TGameSetup game(2);
  RandSeed(7);
  for (auto _ : state) {
    state.PauseTiming();
    game.App->SetPicture(game.Picture);
    game.App->SetLevel(3);
    game.App->Prepare();
    game.App->Unprepare();
    state.ResumeTiming();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
  }
}
BENCHMARK(BM_TrimAfterGame)->Unit(benchmark::kMillisecond);

} // namespace
