#pragma once
// The lunar feature files (moonElementsDescriptions.bin, moonElementNameOrigins.bin,
// moonElementIndexes.bin) from the planetary nomenclature list of the IAU gazetteer:
// gzip text, one feature a line ("Moon <tab> id <tab> _("name","kind") <tab> code <tab>
// latitude <tab> east longitude 0..360 <tab> diameter km"), each optionally preceded by
// a comment "# TRANSLATORS: (Moon); <origin of the name>".
#include <string>
#include <vector>

#include "formats/LunarRecords.h"

namespace velmora::bundlegen {

struct LunarFeature {
  LunarFeatureRecord record;
  std::string origin;  // "" when the source gives none
};

// Kind of a gazetteer descriptor code ("AA" crater ...), -1 for codes that are not listed
// (satellite features "SF" are counted as children of their crater instead).
int lunarKindOfCode(const std::string& code);

// Features sorted by kind, then name. False when the file is missing or lists none.
bool readLunarFeatures(const std::string& gzipPath, std::vector<LunarFeature>& out);
bool writeLunarFeatures(const std::vector<LunarFeature>& features, const std::string& dir);

}  // namespace velmora::bundlegen
