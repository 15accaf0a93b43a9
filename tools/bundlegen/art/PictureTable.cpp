/*
 * Runs a table of pictures through a drawing function into the bundle, and later reads the files
 * back to check them. Writing stops at the first failure, while checking goes on through the whole
 * table.
 */
#include "PictureTable.h"

#include <cstdio>

#include "ArtCanvas.h"
#include "Bundle.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {

bool writePictureTable(const std::string& bundle, const std::vector<PictureSpec>& table,
                       const std::function<std::vector<uint8_t>(const std::string&)>& make, const char* what) {
  for (const PictureSpec& e : table) {
    std::vector<uint8_t> bytes = make(e.name);
    // Files written before a failure stay in the bundle. Sizes are not compared here, only in the
    // check.
    if (bytes.empty()) {
      logLine("bundlegen: cannot make the %s %s", what, e.name.c_str());
      return false;
    }
    if (!writeBundleFile(bundle, e.name, bytes)) return false;
  }
  return true;
}

bool verifyPictureTable(const std::string& bundle, const std::vector<PictureSpec>& table, const char* what,
                        bool print) {
  bool ok = true;
  for (const PictureSpec& e : table) {
    ArtPicture p = readPng(bundle + "/" + e.name);
    bool inked = false;
    // Looks at the alpha bytes alone, at 3, 7, 11 and so on, and stops at the first that is not
    // zero. A picture without pixels counts as having no ink.
    for (std::size_t i = 3; i < p.rgba.size() && !inked; i += 4) inked = p.rgba[i] > 0;
    if (p.width != e.width || p.height != e.height || !inked) {
      logLine("bundlegen: %s %s is %dx%d%s, expected %dx%d", what, e.name.c_str(), p.width, p.height,
              inked ? "" : " without ink", e.width, e.height);
      ok = false;
    }
  }
  if (print) std::printf("%ss: %zu\n", what, table.size());
  return ok;
}

}  // namespace velmora::bundlegen
