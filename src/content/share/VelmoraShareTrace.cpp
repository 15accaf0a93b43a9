#include "content/share/VelmoraShareTrace.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/foundation/Log.h"

namespace velmora {

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

std::optional<TraceCell> cellOf(double raDegrees, double deDegrees, double cellsPerDegree, std::size_t columnBytes,
                                std::size_t layerStart, std::size_t layerSize) {
  auto [ra, de] = VelmoraShareTrace::normalise(raDegrees, deDegrees);
  if (!std::isfinite(ra) || !std::isfinite(de)) return std::nullopt;
  double f = de + 90.0;
  auto column = static_cast<std::size_t>(std::floor(ra * cellsPerDegree));
  auto row = static_cast<std::size_t>(std::floor(f * cellsPerDegree));
  // Eight rows per byte: a byte covers 8 / cellsPerDegree degrees of declination.
  auto byteInColumn = static_cast<std::size_t>(std::floor(f * cellsPerDegree / 8.0));
  std::size_t byte = columnBytes * column + byteInColumn;
  if (byte >= layerSize) return std::nullopt;
  return TraceCell{layerStart + byte, static_cast<int>((columnBytes * column + row) % 8)};
}

}  // namespace

std::pair<double, double> VelmoraShareTrace::normalise(double ra, double de) {
  // Past three quarters of a turn over a pole, whole turns come off first: one fold
  // over a pole brings anything within 270 degrees back between them.
  if (de > 270.0 || de < -270.0) de = std::remainder(de, 360.0);
  if (de < -90.0) {
    ra += 180.0;
    de = -180.0 - de;
  }
  if (de > 90.0) {
    ra += 180.0;
    de = 180.0 - de;
  }
  // One turn off brings the usual values in; fmod the rest (360 itself stays).
  if (ra > 360.0 || ra < 0.0) {
    ra = std::fmod(ra, 360.0);
    if (ra < 0.0) ra += 360.0;
  }
  return {ra, de};
}

std::optional<TraceCell> VelmoraShareTrace::fineCell(double ra, double de) {
  return cellOf(ra, de, 2.0, kFineColumnBytes, 0, kFineSize);
}

std::optional<TraceCell> VelmoraShareTrace::coarseCell(double ra, double de) {
  return cellOf(ra, de, 0.5, kCoarseColumnBytes, kFineSize, kCoarseSize);
}

void VelmoraShareTrace::mark(double ra, double de) {
  for (const auto& cell : {fineCell(ra, de), coarseCell(ra, de)})
    if (cell) bytes_[cell->byte] |= std::uint8_t(1u << cell->bit);
}

bool VelmoraShareTrace::isMarked(const std::optional<TraceCell>& cell) const {
  return cell && (bytes_[cell->byte] & (1u << cell->bit)) != 0;
}

std::optional<VelmoraShareTrace> VelmoraShareTrace::fromBytes(std::string_view bytes, const std::string& source) {
  if (bytes.size() != kSize) {
    logLine("VelmoraShare: coverage trace %s ignored: %zu bytes instead of %zu", source.c_str(), bytes.size(), kSize);
    return std::nullopt;
  }
  VelmoraShareTrace trace;
  std::memcpy(trace.bytes_.data(), bytes.data(), kSize);
  return trace;
}

void VelmoraShareTrace::merge(const VelmoraShareTrace& other) {
  for (std::size_t i = 0; i < kSize; ++i) bytes_[i] |= other.bytes_[i];
}

bool VelmoraShareTrace::imageIsAvailable(double deRadians, double raRadians, double fovRadians) const {
  double de = deRadians * kDegreesPerRadian, ra = raRadians * kDegreesPerRadian, d = fovRadians * kDegreesPerRadian;
  if (!std::isfinite(de) || !std::isfinite(ra) || !std::isfinite(d) || d < 0) return false;
  const bool coarse = d > 2.0;
  const double step = coarse ? 2.0 : 0.5;
  // Counted steps instead of accumulated floats, so that both ends are reached exactly;
  // a field beyond the whole sky samples no more than the whole sky.
  const int steps = static_cast<int>(std::floor(std::min(2.0 * d, 720.0) / step + 1e-9));
  for (int i = 0; i <= steps; ++i) {
    double a = ra - d + i * step;
    for (int j = 0; j <= steps; ++j) {
      double e = de - d + j * step;
      if (isMarked(coarse ? coarseCell(a, e) : fineCell(a, e))) return true;
    }
  }
  return false;
}

VelmoraShareTrace VelmoraShareTrace::fromDescriptors(const std::vector<std::pair<std::string, Value>>& descriptors) {
  VelmoraShareTrace trace;
  for (const auto& entry : descriptors) {
    const Value& d = entry.second;
    if (d["adminVerified"].toBool(false)) trace.mark(d["ra"].toDouble(0.0), d["de"].toDouble(0.0));
  }
  return trace;
}

}  // namespace velmora
