// Loading and saving a 20 MB project of 50 pictures; loading compared with a bare
// inflate of the same compressed body.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "uJigsawProject.h"
#include "uPzJpegCodec.h"
#include "uPzPieceworks.h"
#include "uPzZLib.h"

namespace {

// Times a load, a save and a bare inflate of one large project held in memory. The benchmarks
// share a single fixture, built on first use: it writes a template library to a temporary file,
// fills a project with JPEGs, saves it, loads it back and saves it again, then notes where the
// compressed body starts. This setup runs before the timed loops, which all start from the same
// bytes, so their rates can be set side by side.
constexpr int kPictures = 50;

/// A photo-like picture: gradients, waves and noise, different for each seed.
TBitmap32 PhotoLike(int width, int height, uint32_t seed) {
  TBitmap32 bmp(width, height);
  uint32_t x = seed * 2654435761u + 1;
  for (int y = 0; y < height; ++y)
    for (int i = 0; i < width; ++i) {
      // Relies on uint32_t wrapping round; the top five bits then give noise from 0 to 31. The
      // wave lies between -80 and 80, so a sum can leave the byte range and is wrapped into it:
      // -10 & 255 is 246.
      x = x * 1664525 + 1013904223;
      const int wave = int(40 * std::sin((i + seed * 31) * 0.05) + 40 * std::cos(y * 0.07));
      const int noise = int(x >> 27);
      bmp.SetPixel(i, y, Color32(uint8_t((i + wave + noise) & 255), uint8_t((y * 2 + noise) & 255),
                                 uint8_t((i ^ y) + wave + seed)));
    }
  return bmp;
}

std::string LibraryFile() {
  const std::string file = (std::filesystem::temp_directory_path() / "project_bench.pzkt").string();
  TPzJigsawPieceCollection library;
  library.Presets = {{180, 180}, {150, 150}, {128, 128}, {100, 100}, {80, 80}, {64, 64},
                     {48, 48},   {40, 40},   {30, 30},   {24, 24},   {20, 20}};
  // One template per direction for each of the 11 presets, 22 in all; PresetNo is the index that
  // ties a template to its preset.
  for (uint8_t i = 0; i < library.Presets.size(); ++i)
    for (bool vertical : {false, true}) {
      TPzPieceTemplate t;
      t.Width = t.Height = 8;
      t.Vertical = vertical;
      t.PresetNo = i;
      t.Codes[0] = t.Codes[1] = {8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0};
      library.TemplateList().push_back(t);
    }
  library.SaveToFile(file);
  return file;
}

struct TFixture {
  // Making a fixture writes the library file. It is left on disk because the later saves still
  // name it.
  std::string Library = LibraryFile();
  std::vector<uint8_t> Stream; ///< the written project, edge tables included
  size_t BodyOffset = 0;       ///< where the compressed body starts
};

const TFixture &Fixture() {
  static const TFixture fixture = [] {
    TFixture f;
    std::vector<std::vector<uint8_t>> jpegs;
    for (uint32_t i = 0; i < 5; ++i)
      jpegs.push_back(SaveJpeg(PhotoLike(1024, 768, i), 90));
    TJigsawProject2 project(nullptr);
    project.TemplateLibraryFile = f.Library;
    for (int i = 0; i < kPictures; ++i) {
      TBMPData *picture = project.AddPicture(false, uint32_t(i + 1));
      picture->Name = "picture" + std::to_string(i) + ".jpg";
      // Five encoded JPEGs serve all the pictures in turn, so picture 7 gets jpegs[2]; this spares
      // the setup 45 encodings.
      picture->Data.Bytes() = jpegs[size_t(i) % jpegs.size()];
    }
    TMemoryStream first;
    project.SaveToStream(first);
    // Read once so that the edge tables are made, then written with the project.
    TJigsawProject2 loaded(nullptr);
    loaded.LoadFromStream(&first);
    loaded.TemplateLibraryFile = f.Library;
    TMemoryStream written;
    loaded.SaveToStream(written);
    f.Stream = written.Bytes();
    const uint8_t *s = f.Stream.data();
    // Bytes 4 to 7 hold a little-endian length, and the body follows that many bytes after the
    // first 8: 10 01 00 00 (hex) is 272, so the body starts at 280. The casts keep a high byte of
    // 128 or more from overflowing int when shifted by 24.
    f.BodyOffset = 8 + (uint32_t(s[4]) | uint32_t(s[5]) << 8 | uint32_t(s[6]) << 16 | uint32_t(s[7]) << 24);
    return f;
  }();
  return fixture;
}

void BM_ProjectLoad(benchmark::State &state) {
  const TFixture &f = Fixture();
  for (auto _ : state) {
    TMemoryStream stream(f.Stream);
    TJigsawProject2 project(nullptr);
    project.LoadFromStream(&stream);
    benchmark::DoNotOptimize(project.Pictures.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.Stream.size()));
  state.counters["MB"] = double(f.Stream.size()) / 1e6;
}
BENCHMARK(BM_ProjectLoad)->Unit(benchmark::kMillisecond);

/// The inflate alone, of the same body: the yardstick of the load.
void BM_ProjectBodyInflate(benchmark::State &state) {
  const TFixture &f = Fixture();
  for (auto _ : state) {
    TMemoryStream stream(f.Stream); // the load starts from the same copy
    auto body = DecompressBuffer(f.Stream.data() + f.BodyOffset, f.Stream.size() - f.BodyOffset);
    benchmark::DoNotOptimize(body.data());
    benchmark::DoNotOptimize(stream.Memory());
  }
  // Counts the whole stream, not just the body, so that the rate has the same base as the load's.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.Stream.size()));
}
BENCHMARK(BM_ProjectBodyInflate)->Unit(benchmark::kMillisecond);

void BM_ProjectSave(benchmark::State &state) {
  const TFixture &f = Fixture();
  TMemoryStream stream(f.Stream);
  TJigsawProject2 project(nullptr);
  project.LoadFromStream(&stream);
  project.TemplateLibraryFile = f.Library;
  for (auto _ : state) {
    TMemoryStream out;
    project.SaveToStream(out);
    benchmark::DoNotOptimize(out.Memory());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.Stream.size()));
}
BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond);

} // namespace
