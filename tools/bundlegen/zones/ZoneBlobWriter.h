#pragma once
// Encodes the contents of one sky face into the blob layout of the zone files
// (formats/ZoneData.h): fixed sub-headers after the 80-byte header, then every
// array 8-byte aligned, offsets counted from the sub-header that names them.
#include <cstdint>
#include <vector>

#include "formats/ZoneData.h"

namespace velmora::bundlegen {

// The contents must be consistent: count tables within their lists, glyph indices
// below 128, 3 floats per direction. decodeZoneBlob(encodeZoneBlob(z)) gives z back.
std::vector<uint8_t> encodeZoneBlob(const ZoneContents& zone);

}  // namespace velmora::bundlegen
