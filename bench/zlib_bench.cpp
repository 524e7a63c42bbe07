// Whole-buffer compression and inflation of 10 MB of picture-like data.
#include <benchmark/benchmark.h>

#include "uPzStreamFunc.h"
#include "uPzZLib.h"

namespace {

// Smooth gradients with noise, like the raw pixels of a photo.
std::vector<uint8_t> PictureLikeData(size_t n) {
  std::vector<uint8_t> data(n);
  uint32_t x = 1;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1664525 + 1013904223;
    // The ramp climbs by one every 8 bytes from 0 to 127 and starts again every 1024 bytes; the
    // top three bits of x add 0 to 7. The largest sum is 134, so the byte never wraps.
    data[i] = uint8_t((i / 4) % 256 / 2 + (x >> 29));
  }
  return data;
}

const std::vector<uint8_t> &TenMegabytes() {
  static const auto data = PictureLikeData(10 * 1024 * 1024);
  return data;
}

void BM_Compress10MB(benchmark::State &state) {
  const auto &data = TenMegabytes();
  size_t packedSize = 0;
  for (auto _ : state) {
    auto packed = CompressBuffer(data.data(), data.size());
    packedSize = packed.size();
    benchmark::DoNotOptimize(packed.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
  // Packed size over original size: a smaller ratio means better compression.
  state.counters["ratio"] = double(packedSize) / double(data.size());
}
BENCHMARK(BM_Compress10MB)->Unit(benchmark::kMillisecond);

void BM_Inflate10MB(benchmark::State &state) {
  const auto &data = TenMegabytes();
  const auto packed = CompressBuffer(data.data(), data.size());
  for (auto _ : state) {
    auto out = DecompressBuffer(packed.data(), packed.size());
    benchmark::DoNotOptimize(out.data());
  }
  // Counts the bytes that come out, not the packed ones, so the rate compares directly with the
  // compression's.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_Inflate10MB)->Unit(benchmark::kMillisecond);

void BM_DecompressionStream10MB(benchmark::State &state) {
  const auto &data = TenMegabytes();
  TMemoryStream packed(CompressBuffer(data.data(), data.size()));
  // Allocated once, outside the timing, whereas BM_Inflate10MB gets a new result buffer on every
  // pass.
  std::vector<uint8_t> out(data.size());
  for (auto _ : state) {
    // Each pass reads the packed data through a new decompression stream, so the source has to be
    // back at its start first.
    packed.SetPosition(0);
    TZDecompressionStream z(packed);
    z.ReadBuffer(out.data(), int64_t(out.size()));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_DecompressionStream10MB)->Unit(benchmark::kMillisecond);

} // namespace
