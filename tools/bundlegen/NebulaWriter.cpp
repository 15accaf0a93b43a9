/*
 * Selects the nebulae among the deep-sky objects and writes them as a bright and a dark record
 * file, with index files that list record positions by catalogue number. The two lists are sorted
 * before anything is encoded, since the indexes store positions in that final order. An object
 * with both bright and dark catalogue numbers goes into both files.
 */
#include "NebulaWriter.h"

#include <algorithm>
#include <tuple>

#include "formats/IndexFiles.h"
#include "formats/NebulaRecords.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {

namespace {

// Folds the source types into the fewer kinds of the record format: candidates count as supernova
// remnants, and types without a case become unknown.
int16_t nebulaType(int32_t type) {
  switch (type) {
    case kEmissionNebula: return kNebulaEmission;
    case kReflectionNebula: return kNebulaReflection;
    case kHIIRegion: return kNebulaHII;
    case kSupernovaRemnant:
    case kSupernovaRemnantCandidate: return kNebulaSupernovaRemnant;
    case kDarkNebula: return kNebulaDark;
    case kMolecularCloud: return kNebulaMolecularCloud;
    case kClusterWithNebulosity: return kNebulaClusterWithNebulosity;
    case kNebula:
    case kBipolarNebula:
    case kInterstellarMatter: return kNebulaGeneric;
    default: return kNebulaUnknown;
  }
}

// Index list of the records that carry a number, in the number's order.
std::vector<int16_t> indexBy(std::size_t count, auto number) {
  std::vector<std::pair<int, int16_t>> keyed;
  for (std::size_t i = 0; i < count; ++i)
    if (int n = number(i); n > 0) keyed.emplace_back(n, static_cast<int16_t>(i));
  std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<int16_t> out;
  for (auto& k : keyed) out.push_back(k.second);
  return out;
}

}  // namespace

bool writeNebulae(const std::vector<DsoObject>& dso, const std::string& dir) {
  // These pointers refer to elements of dso, so sorting them moves no objects.
  std::vector<const DsoObject*> bright, dark;
  for (const DsoObject& o : dso) {
    if (o.sh2 > 0 || o.vdb > 0 || o.lbn > 0) bright.push_back(&o);
    if (o.barnard > 0 || o.ldn > 0) dark.push_back(&o);
  }
  // Comparing "is zero" before the number puts objects lacking it last, as false sorts before
  // true. An object with only Sh2 5 therefore precedes one with only vdB 1, although its missing
  // vdB number is 0.
  auto orderKey = [](int a, int b, int c) { return std::tuple(a == 0, a, b == 0, b, c == 0, c); };
  std::stable_sort(bright.begin(), bright.end(), [&](auto* a, auto* b) {
    return orderKey(a->sh2, a->vdb, a->lbn) < orderKey(b->sh2, b->vdb, b->lbn);
  });
  std::stable_sort(dark.begin(), dark.end(),
                   [&](auto* a, auto* b) { return orderKey(a->barnard, a->ldn, 0) < orderKey(b->barnard, b->ldn, 0); });
  // Positions are stored as int16_t, so a larger list would wrap to negative indexes.
  if (bright.size() > INT16_MAX || dark.size() > INT16_MAX) {
    logLine("bundlegen: too many nebulae for 16-bit index files");
    return false;
  }

  std::vector<uint8_t> brightBytes, darkBytes;
  for (const DsoObject* o : bright) {
    BrightNebulaRecord r;
    r.sh2 = static_cast<uint16_t>(o->sh2);
    r.vdb = static_cast<uint16_t>(o->vdb);
    r.lbn = static_cast<uint16_t>(o->lbn);
    if (o->messier > 0 || o->ngc > 0) {
      // Also a Messier or NGC object: a link record to it.
      r.declination = BrightNebulaRecord::kLinkDeclination;
      r.linkKind = o->messier > 0 ? BrightNebulaRecord::kMessier : BrightNebulaRecord::kNgc;
      // Messier wins when both numbers exist. Position and type are not filled in for a link,
      // because the declination field holds the link marker.
      r.linkNumber = static_cast<uint16_t>(o->messier > 0 ? o->messier : o->ngc);
    } else {
      r.rightAscension = nebulaAngleToField(o->ra, false);
      r.declination = nebulaAngleToField(o->dec, true);
      r.type = nebulaType(o->type);
    }
    auto b = r.encode();
    brightBytes.insert(brightBytes.end(), b.begin(), b.end());
  }
  for (const DsoObject* o : dark) {
    DarkNebulaRecord r;
    r.barnard = static_cast<uint16_t>(o->barnard);
    r.ldn = static_cast<uint16_t>(o->ldn);
    r.rightAscension = nebulaAngleToField(o->ra, false);
    r.declination = nebulaAngleToField(o->dec, true);
    r.type = nebulaType(o->type);
    auto b = r.encode();
    darkBytes.insert(darkBytes.end(), b.begin(), b.end());
  }
  // Each lambda reads the sorted list, so i equals the record's position in the file just encoded.
  auto lbn = indexBy(bright.size(), [&](std::size_t i) { return bright[i]->lbn; });
  auto sh2 = indexBy(bright.size(), [&](std::size_t i) { return bright[i]->sh2; });
  auto vdb = indexBy(bright.size(), [&](std::size_t i) { return bright[i]->vdb; });
  auto ldn = indexBy(dark.size(), [&](std::size_t i) { return dark[i]->ldn; });
  auto barnard = indexBy(dark.size(), [&](std::size_t i) { return dark[i]->barnard; });
  return writeBundleFile(dir, "brightNebula.bin", brightBytes) && writeBundleFile(dir, "darkNebula.bin", darkBytes) &&
         writeBundleFile(dir, "lbnIndex.bin", encodeIndexList(lbn)) &&
         writeBundleFile(dir, "sh2Index.bin", encodeIndexList(sh2)) &&
         writeBundleFile(dir, "vdbIndex.bin", encodeIndexList(vdb)) &&
         writeBundleFile(dir, "ldnIndex.bin", encodeIndexList(ldn)) &&
         writeBundleFile(dir, "barnardIndex.bin", encodeIndexList(barnard)) &&
         writeBundleFile(dir, "DCldIndex.bin", {});
}

}  // namespace velmora::bundlegen
