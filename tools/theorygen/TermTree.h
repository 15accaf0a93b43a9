// Term trees of the series theories: every periodic term is a product of
// powers e^{i m λ_j} of a few arguments; terms that share leading factors share
// the nodes that hold those products.
//
// Contents
//   Factor            one (argument, multiple) of a term
//   SeriesTerm        the factors of a term, its accumulator and its pair (C, S)
//   TermTree          the trie of the terms, merged per (path, accumulator)
//   chooseArgumentOrder  the argument order that gives the fewest nodes
//   encodePlanetStream / encodeMoonStream  the two byte formats of the streams
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace theorygen {

struct Factor {
  int argument;  // index of the argument
  int multiple;  // non-zero integer multiple
  bool operator<(const Factor& o) const {
    return argument != o.argument ? argument < o.argument : multiple < o.multiple;
  }
  bool operator==(const Factor& o) const = default;
};

struct SeriesTerm {
  std::vector<Factor> factors;  // non-zero multiples only
  int accumulator = 0;
  double c = 0;  // factor of the real part (cosine)
  double s = 0;  // factor of the imaginary part (sine)
};

struct TreeNode {
  Factor factor;
  std::map<int, std::pair<double, double>> references;  // accumulator -> (C, S)
  std::vector<TreeNode> children;                       // sorted by factor
};

struct EncodedStream {
  std::vector<uint8_t> bytes;
  std::vector<double> pairs;  // C0, S0, C1, S1, ... in stream order
  int nodes = 0;
  int maxDepth = 0;
};

// Builds the trie of the terms with the arguments visited in `order`
// (order[k] is the argument placed at rank k). Terms with no factor are not
// accepted here: they are constants of their accumulator.
std::vector<TreeNode> buildTree(const std::vector<SeriesTerm>& terms, const std::vector<int>& order);

// Number of nodes of the trie for a given order.
int countNodes(const std::vector<TreeNode>& roots);

// Tries a few deterministic argument orders and returns the one with the fewest
// nodes (ties: the first tried).
std::vector<int> chooseArgumentOrder(const std::vector<SeriesTerm>& terms, int argumentCount);

// Builds the tree by placing, at every level, the factor that the most
// remaining terms share (siblings may then split on different arguments).
std::vector<TreeNode> buildSharedTree(const std::vector<SeriesTerm>& terms);

// The tree with fewer nodes of the two constructions; `how` names it.
std::vector<TreeNode> buildBestTree(const std::vector<SeriesTerm>& terms, int argumentCount, std::string& how);

// Power index of a factor in the table of complex powers: block of the argument
// (2·M_j values each) + 2(m-1) for e^{imλ}, + 2(m-1)+1 for e^{-imλ}.
int powerIndex(const Factor& f, const std::vector<int>& multiples);

// Planet format: node = hi, lo, n, n accumulator bytes; 253 pops; 255 ends.
// Returns false with a message when a limit of the format is exceeded.
bool encodePlanetStream(const std::vector<TreeNode>& roots, const std::vector<int>& multiples, EncodedStream& out,
                        std::string& error);

// Moon format: node = n·16 + hi, lo, n accumulator bytes; 253 pops; 255 ends.
bool encodeMoonStream(const std::vector<TreeNode>& roots, const std::vector<int>& multiples, EncodedStream& out,
                      std::string& error);

}  // namespace theorygen
