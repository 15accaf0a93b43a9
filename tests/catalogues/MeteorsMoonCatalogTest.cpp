// Meteor showers and lunar features over fixtures, and against the real bundle.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "CatalogTestSupport.h"
#include "catalogues/MeteorsCatalog.h"
#include "catalogues/MoonCatalog.h"
#include "formats/LunarRecords.h"
#include "formats/MeteorRecord.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Exercises the meteor shower and lunar feature catalogues, first on small files written to a
// temporary folder, then on the bundled data. Records built here are encoded to a file, a
// catalogue is opened on its path, and the dictionaries it returns are checked against values
// worked out from the record, the map time and the observer's place. Record angles are in degrees,
// dictionary angles in radians. A fixture must be written before its catalogue is queried, and its
// record order fixes the indexes used in the assertions.
MeteorRecord shower(const char* name, int startMonth, int startDay, int stopMonth, int stopDay, int8_t rating) {
  MeteorRecord r;
  r.name = name;
  r.monthStart = static_cast<uint8_t>(startMonth);
  r.dayStart = static_cast<uint8_t>(startDay);
  r.monthStop = static_cast<uint8_t>(stopMonth);
  r.dayStop = static_cast<uint8_t>(stopDay);
  r.rating = rating;
  r.rightAscension = 48.0f;
  r.declination = 58.0f;
  return r;
}

}  // namespace

// The record and the date are both passed to meteorsDateVisibility, so this catalogue is given no
// clock. Activity is judged in the calendar it receives, UTC here, which is what puts the
// boundaries at 00:00 UTC.
TEST(MeteorsCatalog, ActivityDates) {
  MeteorsCatalog catalog("", CatalogPlace(), nullptr, Calendar(TimeZone::utc()));
  const MeteorRecord perseids = shower("Perseids", 7, 14, 8, 24, 3);
  // The start (28 December) comes later in the year than the stop (12 January), so a plain start
  // <= date <= stop test would reject every day. 30 December counts because it follows the start,
  // 1 January because it precedes the stop.
  const MeteorRecord acrossNewYear = shower("Ursids-like", 12, 28, 1, 12, 1);
  struct {
    const MeteorRecord* shower;
    Date date;
    bool active;
  } cases[] = {
      {&perseids, utc(2026, 8, 12, 22), true},   {&perseids, utc(2026, 7, 14, 0), true},  // from 00:00 of the first day
      {&perseids, utc(2026, 7, 13, 23), false},  {&perseids, utc(2026, 8, 24, 0), true},  // the whole last day
      {&perseids, utc(2026, 8, 24, 23), true},   {&perseids, utc(2026, 8, 25, 0), false},
      {&perseids, utc(2026, 12, 1), false},      {&acrossNewYear, utc(2026, 12, 30), true},
      {&acrossNewYear, utc(2027, 1, 1), true},   {&acrossNewYear, utc(2027, 1, 12, 12), true},
      {&acrossNewYear, utc(2027, 1, 13), false}, {&acrossNewYear, utc(2026, 12, 27, 23), false},
      {&acrossNewYear, utc(2026, 6, 1), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(catalog.meteorsDateVisibility(*c.shower, c.date), c.active)
        << c.shower->name << " " << Calendar(TimeZone::utc()).components(c.date).month << "/"
        << Calendar(TimeZone::utc()).components(c.date).day;
  // Months 13 and 14 and day 40 fit the byte fields but name no calendar day; such a record must
  // read as inactive.
  MeteorRecord damaged = shower("x", 13, 1, 14, 40, 0);
  EXPECT_FALSE(catalog.meteorsDateVisibility(damaged, utc(2026, 8, 1)));
}

TEST(MeteorsCatalog, DictionariesAndLists) {
  TemporaryFolder folder;
  // At the 12 December map time the Perseids are out of season, while the other two are active.
  // The shared declination of +58° never sets at Paris (lowest altitude about 49 + 58 - 90 = 17°),
  // so the Geminids are up whatever the hour.
  std::vector<MeteorRecord> records = {shower("Perseids", 7, 14, 8, 24, 3), shower("Geminids", 12, 4, 12, 17, 0),
                                       shower("Southern", 12, 1, 12, 20, 2)};
  records[2].declination = -80.0f;  // below the horizon of Paris
  writeFixture(folder.file("meteors_search.bin"), encodeAll(records));
  SkyAtMapTime sky(k2026Dec12);
  MeteorsCatalog catalog(
      folder.file("meteors_search.bin"), sky.place(), [] { return k2026Dec12; }, Calendar(TimeZone::utc()));
  Value perseids = catalog.meteorForIndex(0);
  EXPECT_EQ(perseids["kind"].string(), "Met");
  EXPECT_EQ(perseids["rating"].string(), "Strong");
  EXPECT_FALSE(perseids["dateVisibility"].toBool());
  // Rating 0 gives an empty text, where rating 3 above gives "Strong".
  EXPECT_EQ(catalog.meteorForIndex(1)["rating"].string(), "");
  // Three records occupy indexes 0 to 2, so 3 is the first index past the end and yields null.
  EXPECT_TRUE(catalog.meteorForIndex(3).isNull());
  EXPECT_EQ(catalog.numberOfShowers(), 3u);

  Value lists = catalog.meteors();
  EXPECT_EQ(lists["meteors"].size(), 3u);
  // A shower must be both active and above the horizon to be listed here: the Perseids fail on the
  // date, Southern on the altitude.
  ASSERT_EQ(lists["visibleMeteors"].size(), 1u);
  EXPECT_EQ(lists["visibleMeteors"][0]["name"].string(), "Geminids");
  Value::Array map = catalog.meteorsForMap();  // active ones, below the horizon too
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map[1]["name"].string(), "Southern");
}

TEST(MoonCatalog, FeaturesOnTheSky) {
  TemporaryFolder folder;
  // A right ascension of -0.05 rad is about 23h 48.5m, chosen just west of 0 h so that wrapping
  // would show. The radius of 0.0045 rad is about 0.258°.
  const double moonRa = -0.05, moonDe = 0.3, radius = 0.0045;
  auto moon = [&] {
    Value::Dictionary d{{"rightAscension", moonRa}, {"declination", moonDe}, {"apparentRadius", radius}};
    return Value(std::move(d));
  };
  // Centre keeps the default longitude and latitude and must land on the Moon's own place. Its
  // nameOrigin of 0 is a real index, that of the first origin text; East leaves the field at its
  // default and gets no such key.
  LunarFeatureRecord centre, east, north;
  centre.name = "Centre";
  centre.kind = 1;
  centre.nameOrigin = 0;
  east.name = "East";
  east.kind = 1;
  east.longitude = 90.0f;
  north.name = "North";
  north.kind = 6;
  north.latitude = 90.0f;
  writeFixture(folder.file("d.bin"), encodeAll(std::vector<LunarFeatureRecord>{centre, east, north}));
  writeFixture(folder.file("o.bin"), encodeLunarNameOrigin("A name of a lunar feature"));
  // The header gives each kind a run of consecutive records: kind 1 starts at 0 and holds 2, kind
  // 6 starts at 2 and holds 1. Features must therefore be stored grouped by kind.
  LunarIndexHeader header;
  header.first[1] = 0;
  header.count[1] = 2;
  header.first[6] = 2;
  header.count[6] = 1;
  writeFixture(folder.file("i.bin"), header.encode());
  MoonCatalog catalog(folder.file("d.bin"), folder.file("o.bin"), folder.file("i.bin"), CatalogPlace(), moon);

  EXPECT_EQ(catalog.numberOfMoonElementsOfKind(1), 2u);
  EXPECT_EQ(catalog.numberOfMoonElementsOfKind(16), 0u);
  // With a kind, the first argument counts within that kind: 0 in kind 6 is record 2 + 0 = 2,
  // North. With one argument it is the record number itself.
  EXPECT_EQ(catalog.moonElementDescription(0, 6)["name"].string(), "North");
  // Record 0 + 2 = 2 does exist in the file, so the null shows that the index is checked against
  // the kind's count and not only against the file's size.
  EXPECT_TRUE(catalog.moonElementDescription(2, 1).isNull());  // kind 1 has two features
  EXPECT_EQ(MoonCatalog::nameOfElementKind(1), "Craters");
  EXPECT_EQ(MoonCatalog::nameOfElementKind(16), "");

  Value c = catalog.moonElementDescription(0u);
  EXPECT_EQ(c["kind"].string(), "MoonEl");
  EXPECT_EQ(c["nameOrigin"].string(), "A name of a lunar feature");
  EXPECT_NEAR(c["rightAscension"].toDouble(), moonRa, 1e-6);  // west of 0 h comes back negative
  EXPECT_NEAR(c["declination"].toDouble(), moonDe, 1e-6);
  Value e = catalog.moonElementDescription(1u);
  EXPECT_FALSE(e.dictionary().contains("nameOrigin"));
  // Longitude +90: atan r from the centre towards decreasing right ascension; latitude +90: towards the north.
  EXPECT_NEAR(separationDegrees(e["rightAscension"].toDouble(), e["declination"].toDouble(), moonRa, moonDe),
              std::atan(radius) * 180 / M_PI, 1e-4);
  // The shift is divided by cos(0.3), so the right ascension comes to about -0.05 - 0.0045 / 0.955
  // = -0.0547.
  EXPECT_LT(e["rightAscension"].toDouble(), moonRa);
  // North lies on the Moon's own meridian, so the whole shift goes into declination, 0.3 + 0.0045
  // = 0.3045, and the right ascension stays put.
  Value n = catalog.moonElementDescription(2u);
  EXPECT_NEAR(n["declination"].toDouble() - moonDe, std::atan(radius), 1e-5);
  EXPECT_NEAR(n["rightAscension"].toDouble(), moonRa, 1e-5);

  // The origins file is present but the descriptions and the index are not: lookups give null and
  // counts give 0.
  MoonCatalog missing(folder.file("none"), folder.file("o.bin"), folder.file("none"), CatalogPlace(), moon);
  EXPECT_TRUE(missing.moonElementDescription(0u).isNull());
  EXPECT_EQ(missing.numberOfMoonElementsOfKind(1), 0u);
}

namespace {}  // namespace

TEST(BundleMeteorsAndMoon, PerseidsAndACrater) {
  ASSERT_TRUE(std::filesystem::exists(bundleFile("meteors_search.bin")) &&
              std::filesystem::exists(bundleFile("moonElementsDescriptions.bin")))
      << "no meteor or lunar files in " << VELMORA_BUNDLE_DIR;
  const Date peak = utc(2026, 8, 12, 22);
  SkyAtMapTime sky(peak);
  MeteorsCatalog meteors(
      bundleFile("meteors_search.bin"), sky.place(), [&] { return peak; }, Calendar(TimeZone::utc()));
  Value all = meteors.meteors();
  EXPECT_EQ(all["meteors"].size(), meteors.numberOfShowers());
  EXPECT_GE(meteors.numberOfShowers(), 40u);
  Value perseids;
  // The search goes by name so that the test does not depend on the bundle's order. Without a
  // match perseids stays null, and the assertion after the loop stops the test before any field is
  // read.
  for (const Value& s : all["meteors"].array())
    if (s["name"].string() == "Perseids") perseids = s;
  ASSERT_TRUE(perseids.isDictionary());
  EXPECT_EQ(perseids["monthPeak"].toInteger(), 8);
  EXPECT_TRUE(perseids["dateVisibility"].toBool());
  EXPECT_NEAR(perseids["rightAscension"].toDouble() * 180 / M_PI, 48, 5);
  EXPECT_NEAR(perseids["declination"].toDouble() * 180 / M_PI, 58, 3);
  EXPECT_TRUE(perseids["visibleToObserver"].toBool());  // the radiant is circumpolar at Paris

  const double moonRa = 1.0, moonDe = 0.2;
  // The Moon is put at a fixed place rather than its real one, so the crater's expected position
  // depends only on these numbers.
  MoonCatalog moon(
      bundleFile("moonElementsDescriptions.bin"), bundleFile("moonElementNameOrigins.bin"),
      bundleFile("moonElementIndexes.bin"), sky.place(), [&] {
        Value::Dictionary d{{"rightAscension", moonRa}, {"declination", moonDe}, {"apparentRadius", 0.0045}};
        return Value(std::move(d));
      });
  const uint32_t craters = moon.numberOfMoonElementsOfKind(1);
  ASSERT_GT(craters, 100u);
  // The checks on the crater sit inside the loop and would be skipped silently if no name matched;
  // this flag turns that case into a failure.
  bool foundCopernicus = false;
  for (uint32_t i = 0; i < craters && !foundCopernicus; ++i) {
    Value crater = moon.moonElementDescription(i, 1);
    if (crater["name"].string() != "Copernicus") continue;
    foundCopernicus = true;
    EXPECT_NEAR(crater["latitude"].toDouble(), 9.6, 0.3);
    EXPECT_NEAR(crater["longitude"].toDouble(), -20.1, 0.3);
    EXPECT_NEAR(crater["diameter"].toDouble(), 96, 3);
    // The bound is just over the apparent radius, 0.0045 rad = 0.258°, so it checks that the
    // crater falls within the disc, not where on it.
    EXPECT_LT(separationDegrees(crater["rightAscension"].toDouble(), crater["declination"].toDouble(), moonRa, moonDe),
              0.26);
  }
  EXPECT_TRUE(foundCopernicus);
}
