#pragma once
// Writing and checking a table of drawn pictures: each entry names a file of the bundle
// and its size in pixels, and a drawing function makes its PNG bytes from the name.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmora::bundlegen {

struct PictureSpec {
  std::string name;
  int width, height;  // pixels
};

// Writes every picture through make(name); false, with a log line naming `what`, at the
// first one that cannot be made or written.
bool writePictureTable(const std::string& bundle, const std::vector<PictureSpec>& table,
                       const std::function<std::vector<uint8_t>(const std::string&)>& make, const char* what);

// Re-reads every file: it must decode to its size and hold some ink. Prints
// "<what>s: N" when asked.
bool verifyPictureTable(const std::string& bundle, const std::vector<PictureSpec>& table, const char* what, bool print);

// The description of a table whose entries have a name, a width and a height.
template <class Entry>
std::vector<PictureSpec> pictureSpecs(const std::vector<Entry>& entries) {
  std::vector<PictureSpec> specs;
  specs.reserve(entries.size());
  for (const Entry& e : entries) specs.push_back({e.name, e.width, e.height});
  return specs;
}

}  // namespace velmora::bundlegen
