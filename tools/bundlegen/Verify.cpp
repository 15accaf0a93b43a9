/*
 * Reads a finished bundle back and reports on it in two ways: verifyBundle checks that records
 * decode and agree with each other, and printStats counts them against fixed minimums. Neither
 * stops at the first problem; each logs it, clears a flag and goes on, so that one run shows as
 * much as possible. In verifyBundle the stars, deep-sky objects and nebulae are decoded early
 * because later checks test links and indices against them. Both end by running their counterpart
 * for further files and combining the two results.
 */
#include "Verify.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "VerifyMore.h"
#include "formats/BestObjectRecord.h"
#include "formats/DeepSkyRecords.h"
#include "formats/IndexFiles.h"
#include "formats/NebulaRecords.h"
#include "formats/RecordFile.h"
#include "formats/StarRecords.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace velmora::bundlegen {

namespace {

struct Loaded {
  std::vector<uint8_t> bytes;
  // Tells an empty but readable file from one that failed to load; bytes is empty in both cases.
  bool ok = false;
};

// A recordSize of 0 means that the file has no fixed record length, which skips the size check and
// with it a division by zero.
Loaded load(const std::string& dir, const char* name, std::size_t recordSize) {
  Loaded l;
  auto b = readWholeFile(dir + "/" + name, 1u << 30);
  if (!b) {
    logLine("verify: %s missing", name);
    return l;
  }
  if (recordSize && b->size() % recordSize != 0) {
    logLine("verify: %s is %zu bytes, not a whole number of %zu-byte records", name, b->size(), recordSize);
    return l;
  }
  l.bytes = std::move(*b);
  l.ok = true;
  return l;
}

// Stops at the first unreadable record and returns those before it, so positions in the result are
// still record numbers. It only ever clears ok, so an earlier failure is not lost.
template <typename R>
std::vector<R> decodeAll(const Loaded& l, const char* name, bool& ok) {
  std::vector<R> out;
  for (std::size_t at = 0; at + R::kSize <= l.bytes.size(); at += R::kSize) {
    auto r = R::decode(std::span(l.bytes).subspan(at, R::kSize));
    if (!r) {
      logLine("verify: %s record %zu unreadable", name, at / R::kSize);
      ok = false;
      return out;
    }
    out.push_back(std::move(*r));
  }
  return out;
}

// For degrees: right ascension from 0 up to but not including 360, declination from -90 to 90 with
// both ends allowed.
bool angleOk(float ra, float dec) {
  return std::isfinite(ra) && std::isfinite(dec) && ra >= 0 && ra < 360 && std::fabs(dec) <= 90;
}

}  // namespace

bool verifyBundle(const std::string& dir) {
  bool ok = true;
  // A message without arguments is printed through "%s", so that it is taken as plain text and not
  // as a format.
  auto fail = [&](const char* fmt, auto... args) {
    if constexpr (sizeof...(args) == 0)
      logLine("%s", fmt);
    else
      logLine(fmt, args...);
    ok = false;
  };

  Loaded starsFile = load(dir, "stars_search.bin", StarRecord::kSize);
  Loaded additions = load(dir, "doubleStarsAdditions.bin", 0);
  ok = ok && starsFile.ok && additions.ok;
  auto stars = decodeAll<StarRecord>(starsFile, "stars_search.bin", ok);
  for (std::size_t i = 0; i < stars.size(); ++i) {
    const StarRecord& s = stars[i];
    if (!angleOk(s.rightAscension, s.declination) || !std::isfinite(s.magnitude) || s.magnitude > 16)
      fail("verify: star %zu has an impossible position or magnitude", i);
    // Equal magnitudes are fine; only a star brighter than the one before it breaks the order.
    if (i > 0 && s.magnitude < stars[i - 1].magnitude) fail("verify: star %zu out of magnitude order", i);
    // An offset of -1 marks a star without a block in the additions file.
    if (s.doubleBlockOffset != -1) {
      // Negative values are ruled out first, since the casts would turn them into huge numbers.
      // The sum is taken in 64 bits so that it cannot overflow, and the subspan below depends on
      // this check having passed.
      if (s.doubleBlockOffset < 0 || s.doubleBlockSize < 0 ||
          static_cast<uint64_t>(s.doubleBlockOffset) + static_cast<uint64_t>(s.doubleBlockSize) >
              additions.bytes.size()) {
        fail("verify: star %zu double block outside the additions file", i);
        continue;
      }
      auto block = DoubleStarBlock::decode(
          std::span(additions.bytes)
              .subspan(static_cast<std::size_t>(s.doubleBlockOffset), static_cast<std::size_t>(s.doubleBlockSize)));
      // Encoding the block again and comparing lengths also catches a block that decodes but whose
      // stated size is wrong.
      if (!block || block->encode().size() != static_cast<std::size_t>(s.doubleBlockSize))
        fail("verify: star %zu double block unreadable", i);
    }
  }

  Loaded deepFile = load(dir, "deepsky_search.bin", DeepSkyRecord::kSize);
  ok = ok && deepFile.ok;
  auto deep = decodeAll<DeepSkyRecord>(deepFile, "deepsky_search.bin", ok);
  // An empty constellation passes here; only more than three characters is an error.
  for (std::size_t i = 0; i < deep.size(); ++i)
    if (!angleOk(deep[i].rightAscension, deep[i].declination) || deep[i].constellation.size() > 3)
      fail("verify: deep-sky record %zu has an impossible position or constellation", i);

  Loaded clusterFile = load(dir, "galaxiesClustersCatalogue.bin", AbellRecord::kSize);
  Loaded clusterNames = load(dir, "galaxiesClustersList.bin", kClusterNameSize);
  ok = ok && clusterFile.ok && clusterNames.ok;
  auto clusters = decodeAll<AbellRecord>(clusterFile, "galaxiesClustersCatalogue.bin", ok);
  auto names = decodeClusterNames(clusterNames.bytes);
  // Clusters and names are matched by position, so their counts have to agree. The loop below
  // stops at the shorter list, which lets it compare what there is even after a mismatch.
  if (clusters.size() != AbellRecord::kCount || names.size() != clusters.size())
    fail("verify: %zu galaxy clusters and %zu names, %zu expected", clusters.size(), names.size(), AbellRecord::kCount);
  for (std::size_t i = 0; i < clusters.size() && i < names.size(); ++i)
    if (clusters[i].abellId != names[i] || !angleOk(clusters[i].rightAscension, clusters[i].declination))
      fail("verify: galaxy cluster %zu disagrees with its name or position", i);

  Loaded brightFile = load(dir, "brightNebula.bin", BrightNebulaRecord::kSize);
  Loaded darkFile = load(dir, "darkNebula.bin", DarkNebulaRecord::kSize);
  ok = ok && brightFile.ok && darkFile.ok;
  auto bright = decodeAll<BrightNebulaRecord>(brightFile, "brightNebula.bin", ok);
  auto dark = decodeAll<DarkNebulaRecord>(darkFile, "darkNebula.bin", ok);
  // Numbers that bright nebulae may link to. Zero means that an object has no number in that
  // catalogue, so it is left out and a link to 0 counts as missing.
  std::set<int> messier, ngc;
  for (const auto& d : deep) {
    if (d.messier) messier.insert(d.messier);
    if (d.ngc) ngc.insert(d.ngc);
  }
  for (std::size_t i = 0; i < bright.size(); ++i) {
    const auto& b = bright[i];
    // A link has no position of its own to test, only a number that must exist among the Messier
    // numbers or, for the other kind, the NGC numbers. A nebula that is not a link is tested by
    // position, with right ascension allowed from -180 to 180 here, unlike in angleOk.
    if (b.isLink()) {
      bool found =
          b.linkKind == BrightNebulaRecord::kMessier ? messier.count(b.linkNumber) > 0 : ngc.count(b.linkNumber) > 0;
      if (!found) fail("verify: bright nebula %zu links to a missing object", i);
    } else if (std::fabs(nebulaFieldToDegrees(b.declination)) > 90 ||
               std::fabs(nebulaFieldToDegrees(b.rightAscension)) > 180) {
      fail("verify: bright nebula %zu has an impossible position", i);
    }
  }
  // Pairs an index file with the size of the catalogue its entries point into: the first three
  // with the bright nebulae, the last three with the dark ones.
  struct IndexFile {
    const char* name;
    std::size_t records;
  };
  for (IndexFile f : {IndexFile{"lbnIndex.bin", bright.size()},
                      {"sh2Index.bin", bright.size()},
                      {"vdbIndex.bin", bright.size()},
                      {"ldnIndex.bin", dark.size()},
                      {"barnardIndex.bin", dark.size()},
                      {"DCldIndex.bin", dark.size()}}) {
    Loaded l = load(dir, f.name, 2);
    ok = ok && l.ok;
    // Entries are signed 16-bit numbers, so the negative test has to come before the cast to an
    // unsigned size.
    for (int16_t e : decodeIndexList(l.bytes))
      if (e < 0 || static_cast<std::size_t>(e) >= f.records) fail("verify: %s entry %d out of range", f.name, e);
  }

  Loaded bestFile = load(dir, "bestObjects_search.bin", BestObjectRecord::kSize);
  ok = ok && bestFile.ok;
  for (const auto& b : decodeAll<BestObjectRecord>(bestFile, "bestObjects_search.bin", ok)) {
    // The same rule as in the strings writer: mainType 1 points into the deep-sky file, anything
    // else into the star file. If that file did not load, the limit is 0 and every object pointing
    // there is reported too.
    std::size_t limit = b.mainType == 1 ? deep.size() : stars.size();
    if (b.index < 0 || static_cast<std::size_t>(b.index) >= limit || !angleOk(b.rightAscension, b.declination))
      fail("verify: best object %s points outside its catalogue", b.name.c_str());
  }
  auto constellations = readPropertyListFile(dir + "/constellation_search.xml");
  if (!constellations || (*constellations)["constellations"].size() != 88) {
    fail("verify: constellation_search.xml does not list 88 constellations");
  } else {
    const Value& list = (*constellations)["constellations"];
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Value& c = list[i];
      // These angles are in radians. The stored cx, cy, cz must be the unit vector of the same
      // direction to within 1e-9; an angle pair of 0, 0 has to give 1, 0, 0.
      double ra = c["rightAscension"].toDouble(), dec = c["declination"].toDouble();
      double dx = std::cos(dec) * std::cos(ra) - c["cx"].toDouble(),
             dy = std::cos(dec) * std::sin(ra) - c["cy"].toDouble();
      double dz = std::sin(dec) - c["cz"].toDouble();
      // The id has to equal the position in the list. The -1 handed to toInteger can never match a
      // position, so it cannot pass by accident.
      if (c["id"].toInteger(-1) != static_cast<int64_t>(i) || c["abreviation"].string().size() != 3 ||
          c["name"].string().empty() || std::sqrt(dx * dx + dy * dy + dz * dz) > 1e-9)
        fail("verify: constellation %zu is inconsistent", i);
    }
  }
  if (ok)
    std::printf("verify: %zu stars, %zu deep-sky objects, %zu bright and %zu dark nebulae: all readable\n",
                stars.size(), deep.size(), bright.size(), dark.size());
  // The call stands before ok so that && does not skip the further checks when something here has
  // already failed.
  return verifyMoreFiles(dir) && ok;
}

bool printStats(const std::string& dir) {
  bool ok = true;
  // Prints each figure whether or not it is high enough; a shortfall is also logged and makes the
  // whole report fail, but the counting goes on.
  auto minimum = [&](const char* what, std::size_t have, std::size_t need) {
    std::printf("  %-36s %8zu  (minimum %zu)\n", what, have, need);
    if (have < need) {
      logLine("stats: %s: %zu below the minimum %zu", what, have, need);
      ok = false;
    }
  };
  // Whole records by file size alone, without decoding. A missing file counts as 0, so it shows up
  // as a failed minimum where one is set.
  auto count = [&](const char* name, std::size_t size) -> std::size_t {
    auto s = fileSize(dir + "/" + name);
    return s ? static_cast<std::size_t>(*s / size) : 0;
  };
  // No folder name: the report is part of the bundle, the same wherever it is built.
  std::printf("records per file:\n");
  struct File {
    const char* name;
    std::size_t recordSize;
  };
  for (File f : {File{"stars_search.bin", StarRecord::kSize},
                 {"deepsky_search.bin", DeepSkyRecord::kSize},
                 {"galaxiesClustersCatalogue.bin", AbellRecord::kSize},
                 {"galaxiesClustersList.bin", kClusterNameSize},
                 {"brightNebula.bin", BrightNebulaRecord::kSize},
                 {"darkNebula.bin", DarkNebulaRecord::kSize},
                 {"lbnIndex.bin", 2},
                 {"sh2Index.bin", 2},
                 {"vdbIndex.bin", 2},
                 {"ldnIndex.bin", 2},
                 {"barnardIndex.bin", 2},
                 {"DCldIndex.bin", 2},
                 {"bestObjects_search.bin", BestObjectRecord::kSize}})
    std::printf("  %-32s %8zu\n", f.name, count(f.name, f.recordSize));
  // A missing file leaves stars empty and unreadable records are skipped, so both appear below as
  // counts that are too low.
  auto starBytes = readWholeFile(dir + "/stars_search.bin", 1u << 30);
  std::vector<StarRecord> stars;
  if (starBytes)
    for (std::size_t at = 0; at + StarRecord::kSize <= starBytes->size(); at += StarRecord::kSize)
      if (auto s = StarRecord::decode(std::span(*starBytes).subspan(at, StarRecord::kSize))) stars.push_back(*s);
  // Each band includes its lower edge but not its upper: a star of magnitude 6.5 falls in 6.5..8.
  // Stars brighter than 0 are printed separately first. The loop below runs to a fixed 10, the
  // number of edges here.
  const float bands[] = {0, 2, 4, 6, 6.5f, 8, 9, 10, 10.5f, 99};
  std::printf("stars_search.bin by magnitude band:\n");
  std::printf(
      "  %5s..%-5s %8zu\n", "", "0",
      static_cast<std::size_t>(std::count_if(stars.begin(), stars.end(), [](auto& s) { return s.magnitude < 0; })));
  for (int b = 0; b + 1 < 10; ++b) {
    std::size_t n = std::count_if(stars.begin(), stars.end(),
                                  [&](auto& s) { return s.magnitude >= bands[b] && s.magnitude < bands[b + 1]; });
    std::printf("  %5.1f..%-5.1f %8zu\n", bands[b], bands[b + 1], n);
  }
  std::size_t bright = 0, brightHip = 0, brightHd = 0, designated = 0, named = 0, toLimit = 0;
  for (const auto& s : stars) {
    // Counted before the next line skips the fainter stars. Both limits are inclusive, so a star
    // of exactly 6.5 counts as bright here although the bands put it in 6.5..8.
    if (s.magnitude <= 10.5f) ++toLimit;
    if (s.magnitude > 6.5f) continue;
    ++bright;
    // Adding a comparison counts 1 when it is true and 0 otherwise.
    brightHip += s.hip != 0;
    brightHd += s.hd != 0;
    designated += !s.designation.empty();
    named += !s.name.empty();
  }
  std::printf("minimums:\n");
  minimum("stars to V 10.5", toLimit, 590000);
  minimum("stars to V 6.5", bright, 9000);
  minimum("  with a HIP number", brightHip, 9000);
  minimum("  with an HD number", brightHd, 8800);
  minimum("  with a designation", designated, 3000);
  minimum("  with a proper name", named, 250);
  auto deepBytes = readWholeFile(dir + "/deepsky_search.bin", 1u << 30);
  // Sets, because several records may have the same catalogue number and the minimums are about
  // distinct numbers.
  std::set<int> ngc, ic, m, c;
  std::size_t typed = 0, deepCount = 0;
  if (deepBytes)
    for (std::size_t at = 0; at + DeepSkyRecord::kSize <= deepBytes->size(); at += DeepSkyRecord::kSize)
      if (auto d = DeepSkyRecord::decode(std::span(*deepBytes).subspan(at, DeepSkyRecord::kSize))) {
        ++deepCount;
        if (d->ngc) ngc.insert(d->ngc);
        if (d->ic) ic.insert(d->ic);
        if (d->messier) m.insert(d->messier);
        if (d->caldwell) c.insert(d->caldwell);
        typed += !d->type.empty() && !d->constellation.empty();
      }
  minimum("deepsky_search.bin records", deepCount, 13000);
  minimum("  NGC numbers 1-7840", ngc.size(), 7840);
  minimum("  IC numbers 1-5386", ic.size(), 5386);
  minimum("  Messier objects", m.size(), 110);
  minimum("  Caldwell objects", c.size(), 109);
  // The minimum is the record count itself, so a single record lacking its type or constellation
  // fails the report.
  minimum("  with type and constellation", typed, deepCount);
  minimum("galaxiesClustersCatalogue.bin records", count("galaxiesClustersCatalogue.bin", AbellRecord::kSize), 300);
  minimum("brightNebula.bin records", count("brightNebula.bin", BrightNebulaRecord::kSize), 300);
  minimum("darkNebula.bin records", count("darkNebula.bin", DarkNebulaRecord::kSize), 300);
  minimum("bestObjects_search.bin records", count("bestObjects_search.bin", BestObjectRecord::kSize), 200);
  std::printf("doubleStarsAdditions.bin bytes: %zu\n", count("doubleStarsAdditions.bin", 1));
  // Called before ok is looked at, so the further figures are printed even after a shortfall
  // above.
  return printMoreStats(dir) && ok;
}

}  // namespace velmora::bundlegen
