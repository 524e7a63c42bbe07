// Generating the standard edge-template library, and cutting a 1024 x 768 picture with it
// at the hardest level as `pieceworks pieces` does.
#include <benchmark/benchmark.h>

#include "uPzPieceSheet.h"
#include "uPzTemplateGenerator.h"

namespace {

// Measures making the template library from nothing, and cutting a synthetic picture with a
// library made once beforehand. The first starts with empty lists on every pass; the second hands
// each cut its own copy of the library.
void BM_GenerateTemplateLibrary(benchmark::State &state) {
  for (auto _ : state) {
    TPzPresets presets;
    TPzPieceTemplates templates;
    GenerateTemplateLibrary(1, presets, templates);
    benchmark::DoNotOptimize(templates.data());
  }
}
BENCHMARK(BM_GenerateTemplateLibrary)->Unit(benchmark::kMillisecond);

void BM_CutPictureWithLibrary(benchmark::State &state) {
  TPzJigsawPieceCollection library;
  GenerateTemplateLibrary(1, library.Presets, library.TemplateList());
  TBitmap32 picture(1024, 768);
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x)
      picture.SetPixel(x, y, Color32(uint8_t(x), uint8_t(y), uint8_t(x ^ y)));
  int pieces = 0;
  for (auto _ : state) {
    // A fresh copy per pass keeps one cut from affecting the next; the copying is part of the
    // measured time.
    TPzJigsawPieceCollection generator = library;
    pieces = int(CutPicture(generator, picture, uint8_t(state.range(0)), 1, false).size());
    // Columns() is read from the generator after the cut, as the other factor of the piece count.
    pieces *= generator.Columns();
  }
  state.counters["pieces"] = pieces;
}
BENCHMARK(BM_CutPictureWithLibrary)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

} // namespace
