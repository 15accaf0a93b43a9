/*
 * Packs series terms, each a set of factors with two coefficients for one accumulator, into a
 * compact byte stream by letting terms with common factors share tree nodes. One builder follows a
 * fixed argument order, the other picks the most shared factor at each step, and the tree with
 * fewer nodes is kept. The encoders then walk a tree depth first, parents before children,
 * numbering each factor through the table of largest multiples. Coefficient pairs go to a separate
 * list in the same order as the accumulator bytes, so both must be read in step.
 */
#include "TermTree.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace theorygen {

namespace {

// The binary search needs the level sorted by factor, which inserting at the found position
// preserves. The returned reference holds only until the next insertion into the same level.
TreeNode& childFor(std::vector<TreeNode>& level, const Factor& f) {
  auto it =
      std::lower_bound(level.begin(), level.end(), f, [](const TreeNode& n, const Factor& x) { return n.factor < x; });
  if (it != level.end() && it->factor == f) return *it;
  TreeNode node;
  node.factor = f;
  return *level.insert(it, node);
}

int countLevel(const std::vector<TreeNode>& level) {
  int n = 0;
  for (const TreeNode& node : level) n += 1 + countLevel(node.children);
  return n;
}

// Sorts the siblings of every level by the rank of their argument, so that the
// stream visits arguments in the chosen order (then by multiple).
void sortByRank(std::vector<TreeNode>& level, const std::vector<int>& rank) {
  std::sort(level.begin(), level.end(), [&](const TreeNode& a, const TreeNode& b) {
    int ra = rank[a.factor.argument], rb = rank[b.factor.argument];
    return ra != rb ? ra < rb : a.factor.multiple < b.factor.multiple;
  });
  for (TreeNode& node : level) sortByRank(node.children, rank);
}

struct Writer {
  const std::vector<int>& multiples;
  bool moonFormat;
  EncodedStream& out;
  std::string& error;

  // On failure the output keeps whatever was written before the error.
  bool node(const TreeNode& n, int depth) {
    int index = powerIndex(n.factor, multiples);
    if (index < 0) {
      error = "multiple " + std::to_string(n.factor.multiple) + " of argument " + std::to_string(n.factor.argument) +
              " beyond the power table";
      return false;
    }
    // A node holds at most 15 (moon) or 252 (planet) references; more are
    // spread over repeated nodes of the same power (siblings in the stream).
    const size_t perNode = moonFormat ? 15 : 252;
    std::vector<std::pair<int, std::pair<double, double>>> refs(n.references.begin(), n.references.end());
    size_t start = 0;
    bool first = true;
    // The body runs at least once, so a node without references still writes its header, whose
    // power the children need. With 20 references a moon node becomes two copies of 15 and 5, and
    // the children follow the last one.
    do {
      size_t count = std::min(perNode, refs.size() - start);
      if (!first) out.bytes.push_back(253);  // close the previous copy
      first = false;
      if (moonFormat) {
        // The count takes the high four bits and the top of the index the low four: count 15 with
        // index 600 gives 15 * 16 + 2 = 242. Values from 253 up are refused because a reader could
        // not tell them from the marks 253 and 255.
        int b0 = static_cast<int>(count) * 16 + (index >> 8);
        if (b0 >= 253 || (index >> 8) > 15) {
          error = "moon node byte out of range";
          return false;
        }
        out.bytes.push_back(static_cast<uint8_t>(b0));
        // The low byte may itself be 253 or 255, so marks can be recognised only where a node
        // header may start, not by scanning.
        out.bytes.push_back(static_cast<uint8_t>(index & 0xff));
      } else {
        if ((index >> 8) > 252) {
          error = "planet power index out of range";
          return false;
        }
        out.bytes.push_back(static_cast<uint8_t>(index >> 8));
        out.bytes.push_back(static_cast<uint8_t>(index & 0xff));
        out.bytes.push_back(static_cast<uint8_t>(count));
      }
      for (size_t k = start; k < start + count; ++k) {
        if (refs[k].first < 0 || refs[k].first > 252) {
          error = "accumulator number out of range";
          return false;
        }
        out.bytes.push_back(static_cast<uint8_t>(refs[k].first));
        out.pairs.push_back(refs[k].second.first);
        out.pairs.push_back(refs[k].second.second);
      }
      // Counts written copies, so the total can exceed countNodes for the same tree.
      out.nodes++;
      start += count;
    } while (start < refs.size());
    out.maxDepth = std::max(out.maxDepth, depth);
    for (const TreeNode& c : n.children)
      if (!this->node(c, depth + 1)) return false;
    out.bytes.push_back(253);
    return true;
  }

  bool all(const std::vector<TreeNode>& roots) {
    for (const TreeNode& r : roots)
      if (!node(r, 1)) return false;
    // Pops before the end mark are not needed.
    while (!out.bytes.empty() && out.bytes.back() == 253) out.bytes.pop_back();
    // Leaves from both builders hold a reference, so the trimming above stops at an accumulator
    // number, which is at most 252.
    out.bytes.push_back(255);
    return true;
  }
};

}  // namespace

std::vector<TreeNode> buildTree(const std::vector<SeriesTerm>& terms, const std::vector<int>& order) {
  std::vector<int> rank(order.size());
  // Inverts the order: {2, 0, 1} gives argument 2 rank 0, argument 0 rank 1 and argument 1 rank 2.
  // The order must therefore be a permutation covering each argument used.
  for (size_t k = 0; k < order.size(); ++k) rank[order[k]] = static_cast<int>(k);
  std::vector<TreeNode> roots;
  for (const SeriesTerm& t : terms) {
    std::vector<Factor> path = t.factors;
    std::sort(path.begin(), path.end(),
              [&](const Factor& a, const Factor& b) { return rank[a.argument] < rank[b.argument]; });
    std::vector<TreeNode>* level = &roots;
    TreeNode* node = nullptr;
    for (const Factor& f : path) {
      node = &childFor(*level, f);
      level = &node->children;
    }
    // A term without factors has no node to hang on and adds nothing to the tree.
    if (!node) continue;
    auto& ref = node->references[t.accumulator];
    // Terms with equal factors and the same accumulator are summed into one pair.
    ref.first += t.c;
    ref.second += t.s;
  }
  // Must wait until all terms are placed, since rank order would break the search in childFor.
  sortByRank(roots, rank);
  return roots;
}

int countNodes(const std::vector<TreeNode>& roots) { return countLevel(roots); }

namespace {

// The term is borrowed from the caller's list, which must outlive the build.
struct Pending {
  std::vector<Factor> factors;  // still to be placed, sorted
  const SeriesTerm* term;
};

// Each round moves the terms holding the chosen factor below one new node and repeats with the
// rest. For terms xy, xz and y, factors x and y both count 2; x sorts first and wins, giving x
// with children y and z, then a separate root y: four nodes.
void buildShared(std::vector<Pending> terms, std::vector<TreeNode>& level) {
  while (!terms.empty()) {
    // The factor shared by the most terms becomes the next node.
    std::map<Factor, int> count;
    for (const Pending& p : terms)
      for (const Factor& f : p.factors) count[f]++;
    Factor best{};
    int bestCount = -1;
    // The strict comparison keeps the first of equally frequent factors in map order, so the
    // result is repeatable.
    for (const auto& [f, n] : count)
      if (n > bestCount) {
        best = f;
        bestCount = n;
      }
    TreeNode node;
    node.factor = best;
    std::vector<Pending> below, rest;
    for (Pending& p : terms) {
      auto it = std::find(p.factors.begin(), p.factors.end(), best);
      if (it == p.factors.end()) {
        rest.push_back(std::move(p));
        continue;
      }
      p.factors.erase(it);
      if (p.factors.empty()) {
        auto& ref = node.references[p.term->accumulator];
        ref.first += p.term->c;
        ref.second += p.term->s;
      } else {
        below.push_back(std::move(p));
      }
    }
    buildShared(std::move(below), node.children);
    // Siblings stay in the order chosen, not sorted by factor, so childFor cannot be used on this
    // level.
    level.push_back(std::move(node));
    terms = std::move(rest);
  }
}

}  // namespace

std::vector<TreeNode> buildSharedTree(const std::vector<SeriesTerm>& terms) {
  std::vector<Pending> pending;
  for (const SeriesTerm& t : terms) {
    if (t.factors.empty()) continue;
    Pending p{t.factors, &t};
    std::sort(p.factors.begin(), p.factors.end());
    pending.push_back(std::move(p));
  }
  std::vector<TreeNode> roots;
  buildShared(std::move(pending), roots);
  return roots;
}

std::vector<TreeNode> buildBestTree(const std::vector<SeriesTerm>& terms, int argumentCount, std::string& how) {
  std::vector<int> order = chooseArgumentOrder(terms, argumentCount);
  std::vector<TreeNode> ordered = buildTree(terms, order);
  std::vector<TreeNode> shared = buildSharedTree(terms);
  // On equal counts the fixed-order tree is kept.
  if (countNodes(shared) < countNodes(ordered)) {
    how = "most shared factor first";
    return shared;
  }
  how = "fixed argument order";
  return ordered;
}

// Builds a full tree for each of four candidates: natural order, by falling use, and both
// reversed. The earliest wins a tie. Arguments must lie below argumentCount, as they index the
// usage table.
std::vector<int> chooseArgumentOrder(const std::vector<SeriesTerm>& terms, int argumentCount) {
  std::vector<long> usage(argumentCount, 0);
  for (const SeriesTerm& t : terms)
    for (const Factor& f : t.factors) usage[f.argument]++;
  std::vector<std::vector<int>> candidates;
  std::vector<int> natural(argumentCount);
  std::iota(natural.begin(), natural.end(), 0);
  candidates.push_back(natural);
  candidates.emplace_back(natural.rbegin(), natural.rend());
  std::vector<int> byUse = natural;
  std::stable_sort(byUse.begin(), byUse.end(), [&](int a, int b) { return usage[a] > usage[b]; });
  candidates.push_back(byUse);
  candidates.emplace_back(byUse.rbegin(), byUse.rend());
  size_t best = 0;
  int bestCount = -1;
  for (size_t k = 0; k < candidates.size(); ++k) {
    int n = countNodes(buildTree(terms, candidates[k]));
    if (bestCount < 0 || n < bestCount) {
      bestCount = n;
      best = k;
    }
  }
  return candidates[best];
}

// Each argument owns two slots per multiple, positive first. With multiples {3, 2}, argument 1 and
// multiple -2 give 6 + 2 + 1 = 9. A zero multiple or one beyond the table gives -1, which the
// writer reports as an error.
int powerIndex(const Factor& f, const std::vector<int>& multiples) {
  int base = 0;
  for (int j = 0; j < f.argument; ++j) base += 2 * multiples[j];
  int m = std::abs(f.multiple);
  if (m < 1 || m > multiples[f.argument]) return -1;
  return base + 2 * (m - 1) + (f.multiple < 0 ? 1 : 0);
}

bool encodePlanetStream(const std::vector<TreeNode>& roots, const std::vector<int>& multiples, EncodedStream& out,
                        std::string& error) {
  Writer w{multiples, false, out, error};
  return w.all(roots);
}

bool encodeMoonStream(const std::vector<TreeNode>& roots, const std::vector<int>& multiples, EncodedStream& out,
                      std::string& error) {
  Writer w{multiples, true, out, error};
  return w.all(roots);
}

}  // namespace theorygen
