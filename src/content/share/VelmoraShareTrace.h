#pragma once
// The sky coverage trace: a bitmap of the sky marking where shared photos exist, in a
// fine layer of 0.5° cells and a coarse layer of 2° cells, 35338 bytes in memory and in
// its two files ("cacheTrace.bin" built from the permanent cache, "velmoraShareWebTrace.bin"
// fetched from the service).
//
// Contents
//   VelmoraShareTrace::kSize ...       35338 bytes: fine layer 33166 (721 columns of 46
//                                      bytes), coarse layer 2172 (181 columns of 12 bytes)
//   TraceCell / fineCell / coarseCell  byte and bit of a direction (degrees), nullopt when
//                                      the byte lies beyond its layer
//   mark / isMarked                    set and read a direction's cells
//   fromBytes                          a trace from file bytes: exactly 35338 or nothing
//   merge                              byte-wise OR with another trace
//   imageIsAvailable                   whether a square of the sky holds a mark (radians)
//   fromDescriptors                    the trace of the verified photos' centres
//
// Directions are normalised first: a declination past a pole folds back with the right
// ascension turned by 180°, and the right ascension is brought into 0..360 (360 keeps its
// own column). A cell's bit number adds the column's byte offset to the row.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

namespace velmora {

struct TraceCell {
  std::size_t byte = 0;  // from the start of the record
  int bit = 0;           // 0..7, value 2^bit
  friend bool operator==(const TraceCell&, const TraceCell&) = default;
};

class VelmoraShareTrace {
 public:
  static constexpr std::size_t kFineColumns = 721, kFineColumnBytes = 46;
  static constexpr std::size_t kCoarseColumns = 181, kCoarseColumnBytes = 12;
  static constexpr std::size_t kFineSize = kFineColumns * kFineColumnBytes;        // 33166
  static constexpr std::size_t kCoarseSize = kCoarseColumns * kCoarseColumnBytes;  // 2172
  static constexpr std::size_t kSize = kFineSize + kCoarseSize;                    // 35338

  // An all-zero trace: every question answers no.
  VelmoraShareTrace() { bytes_.fill(0); }

  // Right ascension and declination in degrees, normalised.
  static std::pair<double, double> normalise(double raDegrees, double deDegrees);
  static std::optional<TraceCell> fineCell(double raDegrees, double deDegrees);
  static std::optional<TraceCell> coarseCell(double raDegrees, double deDegrees);

  void mark(double raDegrees, double deDegrees);
  bool isMarked(const std::optional<TraceCell>& cell) const;

  // Bytes of a file; nullopt and a log line when not exactly kSize bytes.
  static std::optional<VelmoraShareTrace> fromBytes(std::string_view bytes, const std::string& source);
  std::string_view bytes() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }
  void merge(const VelmoraShareTrace& other);

  // Samples the square from ra - fov to ra + fov and de - fov to de + fov (radians):
  // every 2° on the coarse layer when the field is over 2°, else every 0.5° on the fine one.
  bool imageIsAvailable(double deRadians, double raRadians, double fovRadians) const;

  // The verified ("adminVerified" true) photos' centres ("ra", "de" in degrees).
  static VelmoraShareTrace fromDescriptors(const std::vector<std::pair<std::string, Value>>& descriptors);

  friend bool operator==(const VelmoraShareTrace&, const VelmoraShareTrace&) = default;

 private:
  std::array<std::uint8_t, kSize> bytes_;
};

}  // namespace velmora
