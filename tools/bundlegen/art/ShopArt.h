#pragma once
// The pictures of the downloads and stories lists, drawn with cairo: the thumbnails of
// the extension packages ("downloadProducts<Kind>.jpg", 175 x 175), the placeholder
// thumbnail "downloadTest2Ipad.png", the one-point bars above and below a row
// ("downloadBarPortraitIpad.png", "downloadBarPortraitIphone.png", 660 x 1) and the state button's check mark and arrow
// ("downloadSuccesButtonIpad.png", "succesButtonIphone.png", "downloadButtonIpad.png", "downloadButtonIphone.png").
// Bars, check and arrow are white masks that the views tint.
#include <string>
#include <vector>

namespace velmora::bundlegen {

// The names written, in order.
const std::vector<std::string>& shopArtFiles();
// False (and a log line) when a picture cannot be written.
bool writeShopArt(const std::string& bundle);

}  // namespace velmora::bundlegen
