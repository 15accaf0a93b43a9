// A whole zone file (formats/ZoneFile.h) from untrusted bytes: its index of faces,
// then every face's blob read, checked and relocated.
#include "FuzzSupport.h"
#include "formats/ZoneFile.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string path = fuzz::writeInput(data, size, "zoneData0.bin");
  ZoneFile file;
  if (!file.open(path, 20)) return 0;
  for (int f = 0; f < file.facesCount(); ++f) {
    std::unique_ptr<ZoneBlob> zone = file.loadZone(f);
    if (zone) fuzz::require(zone->faceTileTextureName() == -1, "a loaded face tile has no texture yet");
  }
  return 0;
}
