// What decoding a picture from outside holds at its peak: a header claiming far more
// pixels than its bytes carry, and real large pictures, each decoded for a view of a
// tablet's screen (1024 pixels a side). The memory follows what is kept, not what the
// header claims: peak_rise_MiB stays near kept_MiB.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/graphics/Image.h"
#include "support/PeakMemory.h"
#include "support/PictureBytes.h"

namespace {

enum class Picture { JpegHeader16384, JpegCut5760x8209, Jpeg6000x4000, Png8192OneBit };

std::vector<std::uint8_t> bytesOf(Picture p) {
  using velmora::testing::PictureColour;
  switch (p) {
    case Picture::JpegHeader16384: return velmora::testing::jpegCutAfterScanHeader(16384, 16384);
    case Picture::JpegCut5760x8209: return velmora::testing::jpegCutAfterScanHeader(5760, 8209);
    case Picture::Jpeg6000x4000:
      return velmora::testing::jpegPicture(6000, 4000, [](int x, int y) {
        return PictureColour{std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y)};
      });
    case Picture::Png8192OneBit: return velmora::testing::pngBlankOneBit(8192, 8192);
  }
  return {};
}

void BM_DecodingAPictureFromOutside(benchmark::State& state, Picture which) {
  const std::vector<std::uint8_t> bytes = bytesOf(which);
  long peakRise = -1;
  double keptMiB = 0;
  for (auto _ : state) {
    state.PauseTiming();
    velmora::testing::PeakResident peak;
    peak.start();
    state.ResumeTiming();
    auto image = velmora::graphics::Image::decode(bytes.data(), bytes.size(), 1, 1024);
    state.PauseTiming();
    if (image) keptMiB = double(image->stride()) * image->pixelHeight() / (1 << 20);
    image.reset();
    peakRise = std::max(peakRise, peak.riseKiB());
    state.ResumeTiming();
  }
  if (peakRise >= 0) state.counters["peak_rise_MiB"] = double(peakRise) / 1024;
  state.counters["kept_MiB"] = keptMiB;
  state.counters["bytes"] = double(bytes.size());
}
BENCHMARK_CAPTURE(BM_DecodingAPictureFromOutside, jpeg_header_16384, Picture::JpegHeader16384)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_DecodingAPictureFromOutside, jpeg_cut_5760x8209, Picture::JpegCut5760x8209)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_DecodingAPictureFromOutside, jpeg_6000x4000, Picture::Jpeg6000x4000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_DecodingAPictureFromOutside, png_8192_one_bit, Picture::Png8192OneBit)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
