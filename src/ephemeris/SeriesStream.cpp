#include "ephemeris/SeriesStream.h"

namespace velmora {

bool SeriesStream::load(TableBytes stream, TableBytes pairs, Format format, int powers, int accumulators,
                        int maxDepth) {
  bytes_ = nullptr;
  pairs_ = nullptr;
  if (!stream.data || !pairs.data || stream.size == 0 || pairs.size % (2 * sizeof(double)) != 0 ||
      maxDepth > kMaxDepth || reinterpret_cast<uintptr_t>(pairs.data) % alignof(double) != 0)
    return false;
  const size_t pairTotal = pairs.size / (2 * sizeof(double));
  size_t at = 0, references = 0, nodes = 0;
  int depth = 0;
  bool ended = false;
  while (at < stream.size) {
    const unsigned b = stream.data[at++];
    if (b == 255) {
      ended = true;
      break;
    }
    if (b >= 253) {
      if (--depth < 0) return false;
      continue;
    }
    unsigned index, n;
    if (format == Format::planet) {
      if (stream.size - at < 2) return false;
      index = (b << 8) | stream.data[at];
      n = stream.data[at + 1];
      at += 2;
    } else {
      if (stream.size - at < 1) return false;
      index = ((b & 15u) << 8) | stream.data[at];
      n = b >> 4;
      at += 1;
    }
    if (index >= static_cast<unsigned>(powers) || stream.size - at < n || ++depth > maxDepth) return false;
    for (unsigned k = 0; k < n; ++k)
      if (stream.data[at + k] >= accumulators) return false;
    at += n;
    references += n;
    nodes++;
  }
  if (!ended || at != stream.size || references != pairTotal) return false;
  bytes_ = stream.data;
  pairs_ = reinterpret_cast<const double*>(pairs.data);
  format_ = format;
  nodes_ = nodes;
  pairCount_ = pairTotal;
  return true;
}

}  // namespace velmora
