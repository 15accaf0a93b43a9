/*
 * Makes the bytes of each image in the art table and writes them into the bundle, then can read
 * them back to check them. The name and loader of an entry choose the drawing routine; the surface
 * maps it needs are read on demand and shared through one map for the whole run. Writing stops at
 * the first failure, while verification goes through the whole table and reports each bad file.
 */
#include "ArtWriter.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

#include "ArtCanvas.h"
#include "ArtTable.h"
#include "Bundle.h"
#include "HorizonArt.h"
#include "PlanetArt.h"
#include "SymbolArt.h"
#include "formats/PvrTexture.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {
namespace {

// The cases run from special names to general ones, and whatever is left goes to drawSymbol. False
// means that no picture could be made.
bool makeBytes(const ArtEntry& e, const ArtInputs& in, const FontFace& font, std::map<std::string, ArtPicture>& maps,
               std::vector<uint8_t>& bytes) {
  // Reads each surface map once. A failed read is stored too, as an empty picture, so callers test
  // rgba. Inserting into a std::map leaves older references valid, which lets the Saturn case hold
  // two of them.
  auto surfaceMap = [&](const std::string& file) -> const ArtPicture& {
    auto it = maps.find(file);
    if (it == maps.end()) it = maps.emplace(file, readPng(in.texturesDir + "/" + file)).first;
    return it->second;
  };
  const std::string& n = e.name;
  if (e.loader == ArtLoader::MaskPvr) {
    // For example, savannah2048.pvr gives savannah; the pixel size comes from the entry, not from
    // the name.
    std::string base = n.substr(0, n.size() - 8);  // without "2048.pvr" / "1024.pvr"
    ArtMask m = drawPanorama(base, e.width, e.height);
    if (m.alpha.empty()) return false;
    bytes = encodeMaskPvrBottomUp(m);
    return true;
  }
  if (n == "groundTexture.png") {
    bytes = encodeMaskPng(flipRows(drawGround(e.width, e.height)));
    return true;
  }
  if (n == "testTite.png") {
    bytes = encodePicturePng(drawTestTile(e.width, e.height));
    return true;
  }
  if (n.rfind("saturnOppositions_", 0) == 0) {
    const ArtPicture& globe = surfaceMap("saturn.png");
    const ArtPicture& rings = surfaceMap("saturn_rings_radial.png");
    if (globe.rgba.empty() || rings.rgba.empty()) return false;
    // The prefix is 18 characters long, so saturnOppositions_0007.png yields "0007", read as 7,
    // which is a tilt of 14 degrees.
    int number = std::stoi(n.substr(18, 4));
    bytes = encodePicturePng(drawSaturn(globe, rings, saturnPictureTiltDegrees(number), e.width, e.height));
    return true;
  }
  auto suffix = n.find("MapImage.png");
  if (suffix != std::string::npos) {
    std::string body = n.substr(0, suffix);
    const ArtPicture& map = surfaceMap(body + ".png");
    if (map.rgba.empty()) return false;
    bytes = encodePicturePng(drawGlobe(body, map, e.width));
    return true;
  }
  ArtMask m;
  if (!drawSymbol(e, font, m)) return false;
  bytes = encodeMaskPng(m);
  return true;
}

}  // namespace

bool writeArt(const ArtInputs& in, const std::string& bundle) {
  FontFace font(in.fontPath);
  if (!font.face()) return false;
  auto start = std::chrono::steady_clock::now();
  // Lives across the loop so that Saturn's thirty pictures share one reading of the globe and the
  // rings.
  std::map<std::string, ArtPicture> maps;
  for (const auto& e : artTable()) {
    std::vector<uint8_t> bytes;
    if (!makeBytes(e, in, font, maps, bytes) || bytes.empty()) {
      logLine("bundlegen: cannot make the picture %s", e.name.c_str());
      return false;
    }
    if (!writeBundleFile(bundle, e.name, bytes)) return false;
  }
  std::printf("art: %zu images made\n", artTable().size());
  logLine("bundlegen: art made in %.2f s",
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return true;
}

bool verifyArt(const std::string& bundle, bool print) {
  int pictures = 0, masks = 0, pvr = 0;
  bool ok = true;
  // Goes on after a bad file, so one run logs them all.
  for (const auto& e : artTable()) {
    std::ifstream f(bundle + "/" + e.name, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    bool good = false;
    if (e.loader == ArtLoader::MaskPvr) {
      auto image = decodeAlphaPvr(bytes);
      good = image && int(image->width) == e.width && int(image->height) == e.height;
      pvr += good;
    } else {
      ArtPicture p = readPng(bundle + "/" + e.name);
      // An unreadable PNG comes back as an empty picture of 0 x 0, which matches no entry's size.
      good = p.width == e.width && p.height == e.height;
      (e.loader == ArtLoader::Picture ? pictures : masks) += good;
    }
    if (!good) {
      logLine("bundlegen: %s is missing, unreadable or not %dx%d", e.name.c_str(), e.width, e.height);
      ok = false;
    }
  }
  if (print)
    std::printf("art: %zu images: %d colour pictures, %d masks and tinted pictures, %d alpha PVR panoramas\n",
                artTable().size(), pictures, masks, pvr);
  return ok;
}

}  // namespace velmora::bundlegen
