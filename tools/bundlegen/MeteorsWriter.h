#pragma once
// meteors_search.bin from the reviewed meteor-shower table of the repository.
#include <string>
#include <vector>

#include "formats/MeteorRecord.h"

namespace velmora::bundlegen {

// Reads the tab-separated table (see tools/bundlegen/data/meteorShowers.tsv). A line
// with a bad number, date or an over-long name fails the whole table.
bool readMeteorShowers(const std::string& path, std::vector<MeteorRecord>& out);
// 1 weak below ZHR 10, 2 medium below 50, 3 strong, 4 irregular when variable (ZHR 0).
int8_t meteorRating(float zhr);
bool writeMeteorShowers(const std::vector<MeteorRecord>& showers, const std::string& dir);

}  // namespace velmora::bundlegen
