#pragma once
// The optics pictures and the list of element kinds: icons of the optical elements (list,
// big and mini icons, both idioms; white masks the views tint), the reticle and image-flip
// icons, the eyepiece-list and list-close buttons in day and night-vision colours (the back
// buttons are the menus' icon art), and "opticElementKinds.xml" (the kind selector's
// buttons, kinds 0 to 6 in order).
#include <string>
#include <vector>

namespace velmora::bundlegen {

struct OpticsArtEntry {
  std::string name;
  int size;      // pixels, square
  bool picture;  // coloured picture (buttons); otherwise a white mask
};

// Every file, in a fixed order.
const std::vector<OpticsArtEntry>& opticsArtTable();
// The kind names of "opticElementKinds.xml", in kind order.
const std::vector<std::string>& opticElementKindNames();

// False (with a log line) when a picture cannot be made; unchanged files are left alone.
bool writeOpticsArt(const std::string& bundle);
// Re-reads every file: size and decoding, and the kinds list.
bool verifyOpticsArt(const std::string& bundle);

}  // namespace velmora::bundlegen
