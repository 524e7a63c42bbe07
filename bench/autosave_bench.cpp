// The autosave of a game of 2,000 pieces (50 x 40): what the main thread pays (the game
// turned into the saved-game bytes and handed to the writer; goal at most 20 ms), and the
// whole write through to the disk on the writer's thread, for comparison.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "uLoadSave.h"
#include "uPzAutosave.h"

namespace {

TPieces Pieces2000() {
  TPieces pieces(40, std::vector<TPiece>(50));
  for (int r = 0; r < 40; ++r)
    for (int c = 0; c < 50; ++c) {
      TPiece &p = pieces[size_t(r)][size_t(c)];
      p.X = c * 37 + r;
      p.Y = r * 29 + c;
      p.Width = p.Height = 36;
      p.LeftEdge = uint8_t(c % 7);
      p.Rotation = uint8_t((r + c) & 3);
      p.Joined = uint8_t((r * c) & 1);
    }
  return pieces;
}

std::string BenchFolder() {
  const char *tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/pieceworks-autosave-bench";
}

void Autosave(benchmark::State &state, bool throughToDisk) {
  const TPieces pieces = Pieces2000();
  TPzAutosave autosave(BenchFolder(), "bench.jsw");
  for (auto _ : state) {
    TJigsawFile game;
    game.Columns = 50;
    game.Rows = 40;
    game.ElapsedTime = 1234;
    game.PictureId = 7;
    game.CreatorPath = "/usr/games/jigsaw";
    game.SetPieces(&pieces);
    autosave.Save(game);
    if (throughToDisk)
      autosave.Flush();
  }
  autosave.Flush();
  state.counters["bytes"] = double(std::filesystem::file_size(autosave.FileName()));
  std::filesystem::remove_all(BenchFolder());
}

} // namespace

/// The main thread's part of an autosave (goal: at most 20 ms).
void BM_AutosaveMainThread(benchmark::State &state) { Autosave(state, false); }
BENCHMARK(BM_AutosaveMainThread)->Unit(benchmark::kMillisecond);

/// The whole autosave written to a temporary file, flushed to the disk and renamed.
void BM_AutosaveToDisk(benchmark::State &state) { Autosave(state, true); }
BENCHMARK(BM_AutosaveToDisk)->Unit(benchmark::kMillisecond);
