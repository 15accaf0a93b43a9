#include "ephemeris/SeriesStream.h"

#include <algorithm>

namespace velmora {

bool SeriesStream::load(TableBytes stream, TableBytes pairs, Format format, int powers, int accumulators,
                        int maxDepth) {
  bytes_ = nullptr;
  pairs_ = nullptr;
  parent_.clear();
  power_.clear();
  accumulatorStart_.clear();
  pairNode_.clear();
  pairC_.clear();
  pairS_.clear();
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
    if (stream.size - at < (format == Format::planet ? 2u : 1u)) return false;
    at = readNode(format, b, stream.data + at, index, n) - stream.data;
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
  accumulators_ = static_cast<size_t>(accumulators);
  nodes_ = nodes;
  pairCount_ = pairTotal;
  return true;
}

void SeriesStream::compile() {
  struct Pair {
    int accumulator;
    int32_t node;
    double c, s;
  };
  std::vector<Pair> pairs;
  pairs.reserve(pairCount_);
  parent_.clear();
  power_.clear();
  parent_.reserve(nodes_);
  power_.reserve(nodes_);
  std::vector<int32_t> stack;
  const uint8_t* p = bytes_;
  const double* c = pairs_;
  for (;;) {
    const unsigned b = *p++;
    if (b >= 253) {
      if (b == 255) break;
      stack.pop_back();
      continue;
    }
    unsigned index, n;
    p = readNode(format_, b, p, index, n);
    const int32_t node = static_cast<int32_t>(parent_.size());
    parent_.push_back(stack.empty() ? -1 : stack.back());
    power_.push_back(static_cast<uint16_t>(index));
    stack.push_back(node);
    for (unsigned k = 0; k < n; ++k, c += 2) pairs.push_back({p[k], node, c[0], c[1]});
    p += n;
  }
  // Grouped by accumulator, in stream order within each: the accumulators are few, so
  // each pair goes straight to its place (a sort of the tens of thousands of pairs at
  // every start cost more than the rest of this).
  accumulatorStart_.assign(accumulators_ + 1, 0);
  for (const Pair& q : pairs) accumulatorStart_[q.accumulator + 1]++;
  for (size_t a = 0; a < accumulators_; ++a) accumulatorStart_[a + 1] += accumulatorStart_[a];
  pairNode_.assign(pairs.size(), 0);
  pairC_.assign(pairs.size(), 0.0);
  pairS_.assign(pairs.size(), 0.0);
  std::vector<size_t> next(accumulatorStart_.begin(), accumulatorStart_.end() - 1);
  for (const Pair& q : pairs) {
    const size_t at = next[static_cast<size_t>(q.accumulator)]++;
    pairNode_[at] = q.node;
    pairC_[at] = q.c;
    pairS_[at] = q.s;
  }
}

}  // namespace velmora
