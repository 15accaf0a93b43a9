#pragma once
#include <string>

namespace velmora::bundlegen {

// constellation_search.xml: the 88 constellations in the program's index order with
// their names and reference points. cultureDir holds constellation_names.eng.fab.
bool writeConstellations(const std::string& cultureDir, const std::string& bundleDir);

}  // namespace velmora::bundlegen
