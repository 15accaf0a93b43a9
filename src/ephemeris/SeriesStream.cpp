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
  // Two walks of the stream: the first makes the tree and counts the pairs of each
  // accumulator, the second puts each pair straight into its place, grouped by
  // accumulator and in stream order within each (no list of every pair is made in
  // between, nor sorted: at every start that cost more than the rest of this).
  auto walk = [this](auto&& onNode) {
    const uint8_t* p = bytes_;
    for (;;) {
      const unsigned b = *p++;
      if (b >= 253) {
        if (b == 255) break;
        onNode(-1, 0u, nullptr, 0u);
        continue;
      }
      unsigned index, n;
      p = readNode(format_, b, p, index, n);
      onNode(1, index, p, n);
      p += n;
    }
  };
  parent_.clear();
  power_.clear();
  parent_.reserve(nodes_);
  power_.reserve(nodes_);
  accumulatorStart_.assign(accumulators_ + 1, 0);
  std::vector<int32_t> stack;
  walk([&](int step, unsigned index, const uint8_t* accumulators, unsigned n) {
    if (step < 0) {
      stack.pop_back();
      return;
    }
    const int32_t node = static_cast<int32_t>(parent_.size());
    parent_.push_back(stack.empty() ? -1 : stack.back());
    power_.push_back(static_cast<uint16_t>(index));
    stack.push_back(node);
    for (unsigned k = 0; k < n; ++k) accumulatorStart_[size_t(accumulators[k]) + 1]++;
  });
  for (size_t a = 0; a < accumulators_; ++a) accumulatorStart_[a + 1] += accumulatorStart_[a];
  pairNode_.resize(pairCount_);
  pairC_.resize(pairCount_);
  pairS_.resize(pairCount_);
  std::vector<size_t> next(accumulatorStart_.begin(), accumulatorStart_.end() - 1);
  const double* c = pairs_;
  int32_t node = -1;
  walk([&](int step, unsigned, const uint8_t* accumulators, unsigned n) {
    if (step < 0) return;
    ++node;  // nodes are numbered in stream order, as the first walk made them
    for (unsigned k = 0; k < n; ++k, c += 2) {
      const size_t at = next[accumulators[k]]++;
      pairNode_[at] = node;
      pairC_[at] = c[0];
      pairS_[at] = c[1];
    }
  });
}

}  // namespace velmora
