// The texts of the downloads and stories lists: sizes, versions, localized shop texts,
// the place and visibility line of a story, and the month letters.
#include <gtest/gtest.h>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/TimeZone.h"
#include "shopmenus/ShopTexts.h"
#include "shopmenus/StoriesCell.h"
#include "stories/Book.h"

using namespace velmora;

namespace {

// Builds a story entry whose 24 half-month masks hold 24 hour digits each. Every mask but number 4
// is all zeros, so a lookup of any other half month finds no visible hour.
Value visibilityEntry(const std::string& mask) {
  Value::Array hours(24, Value(std::string(24, '0')));
  hours[4] = Value(mask);  // the mask of half month 4 (the first half of March)
  return Value(Value::Dictionary{{"latitude", Value(40)}, {"visibilityHours", Value(std::move(hours))}});
}

// Both ends are inclusive: (20, 23) sets four digits and (21, 21) sets one. Keep `to` at 23 or
// below, since the index into the mask is unchecked; `from` above `to` leaves all zeros.
std::string maskOfHours(int from, int to) {
  std::string mask(24, '0');
  for (int h = from; h <= to; ++h) mask[std::size_t(h)] = '1';
  return mask;
}

class ShopTextsTest : public ::testing::Test {
 protected:
  // Runs before each test, so no test depends on another having set the bundle path.
  void SetUp() override { Paths::setBundle(VELMORA_BUNDLE_DIR); }
};

}  // namespace

TEST_F(ShopTextsTest, PackageSizesAndVersions) {
  const struct {
    uint64_t bytes;
    const char* text;
  } sizes[] = {{0, "0 bytes. "},    {999, "999 bytes. "}, {1000, "1 Kb. "},       {999999, "999 Kb. "},
               {1000000, "1 Mb. "}, {1999999, "1 Mb. "},  {100000000, "100 Mb. "}};
  // Units step by 1000 and the division drops the remainder: 999999 gives 999 Kb and 1999999 gives
  // 1 Mb, neither rounded up. The trailing space is part of the text.
  for (const auto& c : sizes) EXPECT_EQ(packageSizeText(c.bytes), c.text) << c.bytes;

  // Midnight UTC is the very edge of the day: formatted in a zone west of UTC, this instant would
  // read 2/28/26 and not the 3/1/26 expected below.
  const Value version("2026-03-01T00:00:00+00:00");
  // Product states: 1 not on the device, 2 there but incomplete, 3 whole.
  const struct {
    const char* what;
    int versionStatus, productState;
    const char* text;
  } versions[] = {
      {"newer in the shop", 1, 3, "Update available 3/1/26 "},
      {"installed and current", 2, 3, "Up-to-date (3/1/26) "},
      {"not installed", 2, 1, "Available 3/1/26 "},
      {"partly fetched", 2, 2, "Available 3/1/26 "},
      {"no shop descriptor, not installed", 0, 1, "Available 3/1/26 "},
  };
  // The version status decides the wording only in the rows with a whole product (state 3). The
  // rows with states 1 and 2 read "Available", whether the status is 0 or 2.
  for (const auto& c : versions)
    EXPECT_EQ(productVersionText(version, c.versionStatus, c.productState), c.text) << c.what;
  EXPECT_EQ(productVersionText(Value("yesterday"), 2, 3), "Up-to-date () ") << "an unreadable date shows no date";
}

TEST_F(ShopTextsTest, LocalizedShopTextsFallBackToTheBaseTexts) {
  const Value french(Value::Dictionary{{"title", Value("Comètes")}});
  const Value withFrench(
      Value::Dictionary{{"title", Value("Comets")}, {"localization", Value(Value::Dictionary{{"fr", french}})}});
  EXPECT_EQ(shopTextsForLocale(withFrench, "fr")["title"].string(), "Comètes");
  EXPECT_EQ(shopTextsForLocale(withFrench, "en")["title"].string(), "Comets");
  EXPECT_EQ(shopTextsForLocale(withFrench, "de")["title"].string(), "Comets") << "no German entry";
  const Value plain(Value::Dictionary{{"title", Value("Comets")}});
  // Here the localization dictionary is absent altogether, unlike the German case above, where it
  // exists but lacks the language.
  EXPECT_EQ(shopTextsForLocale(plain, "fr")["title"].string(), "Comets");
  EXPECT_EQ(storyLanguage("fr"), "French");
  EXPECT_EQ(storyLanguage("de"), "English");
}

TEST_F(ShopTextsTest, PlaceHoursAndVisibilityLine) {
  // Longitude comes first. Degrees are rounded, not cut (48.6 gives 49), and the sign turns into
  // the letter, so -2.4 reads 2°W.
  EXPECT_EQ(storyPlaceText(-2.4, 48.6), "2°W 49°N • ");
  EXPECT_EQ(storyPlaceText(151.2, -33.9), "151°E 34°S • ");

  // Hour 24 has to be accepted beside 0 because a stretch that runs through hour 23 ends at 24.
  const struct {
    int hour;
    const char* text;
  } hours[] = {{0, "Midnight"}, {24, "Midnight"}, {11, "11AM"}, {12, "12PM"}, {13, "1PM"}, {23, "11PM"}};
  for (const auto& c : hours) EXPECT_EQ(bestHourString(c.hour), c.text) << c.hour;

  const std::string place = "2°W 49°N • ";
  // The end shown is the hour after the last set digit: 20 to 23 ends at 24, hence Midnight. A
  // single hour shows its start alone. The all-night row asks at hour 12, whose digit is set, yet
  // expects "All night long", so a full mask must win over "Now in the sky".
  const struct {
    const char* what;
    std::string mask;
    int hour;
    std::string text;
  } cases[] = {
      {"a stretch ahead", maskOfHours(20, 23), 18, place + "8PM → Midnight"},
      {"one hour ahead", maskOfHours(21, 21), 18, place + "9PM"},
      {"inside the stretch", maskOfHours(20, 23), 21, place + "Now in the sky"},
      {"inside the single hour", maskOfHours(21, 21), 21, place + "Now in the sky"},
      {"all night", std::string(24, '1'), 12, place + "All night long"},
      {"never", std::string(24, '0'), 12, place + "Not visible tonight"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(storyVisibilityText(visibilityEntry(c.mask), 4, c.hour, 0, -2.4, 48.6), c.text) << c.what;
  // Without an entry, or past the last mask, the line holds only the place.
  EXPECT_EQ(storyVisibilityText(Value(), 4, 12, 0, -2.4, 48.6), place);
  // Masks are numbered 0 to 23, so 24 is the first index past the end.
  EXPECT_EQ(storyVisibilityText(visibilityEntry(maskOfHours(20, 23)), 24, 12, 0, -2.4, 48.6), place);
}

// The list and the live check number half months alike: on each date the line reads the
// one mask the live check reads, the first half of January and month ends included.
TEST_F(ShopTextsTest, TheListReadsTheMaskOfThePresentHalfMonthAsTheLiveCheckDoes) {
  // One zone serves both to build the date and to number its half month. With different zones,
  // 21:00 on January 31 could already fall in February.
  const TimeZone zone = TimeZone::utc();
  // The index is twice the zero-based month, plus one from day 15 on: June 14 gives 5 * 2 = 10 and
  // June 15 gives 11.
  const struct {
    int month, day, halfMonth;
  } dates[] = {{1, 1, 0}, {1, 14, 0}, {1, 15, 1}, {1, 31, 1}, {2, 1, 2}, {6, 14, 10}, {6, 15, 11}, {12, 31, 23}};
  for (const auto& d : dates) {
    SCOPED_TRACE(std::to_string(d.month) + "/" + std::to_string(d.day));
    const Date date = Calendar(zone).date(DateComponents{.year = 2027, .month = d.month, .day = d.day, .hour = 21});
    const int halfMonth = Book::halfMonthIndex(date, zone);
    ASSERT_EQ(halfMonth, d.halfMonth);
    // Visible all night in that half month only.
    Value::Array hours(24, Value(std::string(24, '0')));
    // The mask is placed by the table's index and all others stay zero, so a reader that is off by
    // one half month would get "Not visible tonight".
    hours[std::size_t(d.halfMonth)] = Value(std::string(24, '1'));
    const Value entry(Value::Dictionary{{"latitude", Value(40)}, {"visibilityHours", Value(std::move(hours))}});
    EXPECT_EQ(storyVisibilityText(entry, halfMonth, 21, 0, -2.4, 48.6), "2°W 49°N • All night long");
    const std::optional<std::string> live = Book::halfMonthMask(entry, halfMonth);
    // Must stop the test here, since the next line dereferences the optional.
    ASSERT_TRUE(live.has_value());
    EXPECT_TRUE(Book::maskShowsHour(*live, 21, 0));
  }
}

TEST_F(ShopTextsTest, DifficultyCoversAndReferences) {
  EXPECT_EQ(difficultyText(Value(0)), "Beginners");
  EXPECT_EQ(difficultyText(Value(1)), "Intermediate");
  EXPECT_EQ(difficultyText(Value(7)), "Advanced");
  EXPECT_EQ(difficultyText(Value()), "Advanced");
  // For the French story the 1 before the name becomes 0 in the cover's file name, while the
  // English id below is kept as it is.
  const Value french(Value::Dictionary{{"id", Value("com.velmora.stories.1orion")}, {"language", Value("French")}});
  EXPECT_EQ(storyCoverImageName(french), "com.velmora.stories.0orion.jpg") << "the English twin's cover";
  const Value english(Value::Dictionary{{"id", Value("com.velmora.stories.1orion")}, {"language", Value("English")}});
  EXPECT_EQ(storyCoverImageName(english), "com.velmora.stories.1orion.jpg");
  EXPECT_EQ(storyIdentifierForReference("orion"), "com.velmora.stories.orion");
}

TEST_F(ShopTextsTest, MonthLettersTakeOnlyTwelveCharacterMasks) {
  // The width fits the squares exactly: 12 * 20 + 11 * 2 = 262.
  auto indicator = std::make_shared<StoriesCellBestViewIndicator>(ui::Rect{0, 0, 262, 20});
  // Character 0 stands for January, so this selects months 0, 1, 10 and 11.
  indicator->setVisibilityMonth("110000000011");
  indicator->layoutSubviews();
  EXPECT_TRUE(indicator->month(0).isSelected());
  EXPECT_FALSE(indicator->month(2).isSelected());
  EXPECT_TRUE(indicator->month(11).isSelected());
  EXPECT_EQ(indicator->month(0).monthLabel().text(), "J");
  EXPECT_EQ(indicator->month(8).monthLabel().text(), "S");
  // Were this all-zero mask taken, month 0 would lose its selection; a rejected mask leaves the
  // earlier one in force.
  indicator->setVisibilityMonth("00000000000");  // 11 characters: ignored
  EXPECT_TRUE(indicator->month(0).isSelected());
  // Twelve squares of the height's side, 2 points apart, the last one ending at the right edge.
  EXPECT_EQ(indicator->month(0).frame(), (ui::Rect{0, 0, 20, 20}));
  // The last square starts at 11 * 22 = 242 and is 20 wide.
  EXPECT_EQ(indicator->month(11).frame().maxX(), 262);
}
