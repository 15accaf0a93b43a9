// GStreamer's Ogg muxer numbers each logical stream with a random serial, so two
// encodes of the same media differ in those numbers (and in the page checksums that
// cover them). The bundle is byte-for-byte reproducible only once they are fixed.
#pragma once

#include <string>

namespace velmora::bundlegen {

// Renumbers the logical streams of an Ogg file 1, 2, ... in the order of their first
// page and recomputes every page checksum. Fails (bytes untouched, error set) on
// anything that is not a whole sequence of Ogg pages.
bool normalizeOggSerials(std::string& bytes, std::string& error);

// The same on a file, rewritten in place only when it was read whole and renumbered.
bool normalizeOggSerialsInFile(const std::string& path, std::string& error);

}  // namespace velmora::bundlegen
