// The book, its chapters and sections: small books written by the test into a
// temporary folder. When a story can be read live (half months, rounded latitudes,
// visible stretches of the hour masks), which tonight's-sky descriptor fits a
// sidereal time, the table of contents and the positions it names, the warnings of
// what cannot be built, damaged books that must end, and references that would leave
// the book folder.
#include <algorithm>
#include <filesystem>

#include "StoriesTestSupport.h"
#include "platform/foundation/Calendar.h"
#include "stories/Book.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using D = Value::Dictionary;
using A = Value::Array;

Value paragraph(const char* title) { return Value(D{{"title", title}, {"medias", Value(A{})}}); }

Value section(const char* title, A paragraphs) { return Value(D{{"title", title}, {"paragraphs", Value(paragraphs)}}); }

// The sections are references to files in the book folder, not the sections themselves. Without a
// headerRef the key is absent, which lets the table of contents be checked for leaving it out too.
Value chapter(const char* title, A sectionsRef, const char* headerRef = nullptr) {
  D d{{"title", title}, {"sectionsRef", Value(std::move(sectionsRef))}};
  if (headerRef) d.set("headerRef", headerRef);
  return Value(std::move(d));
}

// 24 masks of one pattern, but for half month `index`, which gets `special`.
Value masks(const std::string& pattern, int index = -1, const std::string& special = {}) {
  // The default index of -1 matches no half month, so all 24 masks then get the pattern.
  A list;
  for (int i = 0; i < 24; ++i) list.emplace_back(i == index ? special : pattern);
  return Value(std::move(list));
}

// The default of noon keeps the calendar day the same in zones near UTC, such as Paris, so a test
// that cares about the day alone can leave the hour out.
Date utcDate(int year, int month, int day, int hour = 12) {
  return Calendar(TimeZone::utc()).date(DateComponents{year, month, day, hour, 0, 0});
}

class BookTest : public ::testing::Test {
 protected:
  // A book of the given descriptor in the test's folder.
  std::unique_ptr<Book> bookWith(D descriptor) {
    // Each call overwrites the one descriptor of the test's folder. A book made earlier reads from
    // that same folder, so finish with it before calling this again.
    writePlist(folder.path(), "productDescription.xml", Value(std::move(descriptor)));
    return Book::create(folder.path());
  }

  // Members are destroyed in reverse order: the log capture goes first, then the book folder, then
  // the home.
  TemporaryHome home{"book-home"};
  TemporaryFolder folder{"book"};
  LogCapture log;
};

TEST_F(BookTest, HalfMonthsLatitudesStretchesAndSiderealTimesAsTheStoryListReadsThem) {
  const TimeZone utc = TimeZone::utc();
  // Two half months to a month, the second starting on the 15th: 14 March gives 2 * 2 + 0 = 4, 15
  // March gives 2 * 2 + 1 = 5, and 31 December gives 11 * 2 + 1 = 23, the last index.
  struct HalfMonth {
    Date date;
    int index;
  } halfMonths[] = {{utcDate(2026, 1, 1), 0},
                    {utcDate(2026, 3, 14), 4},
                    {utcDate(2026, 3, 15), 5},
                    {utcDate(2026, 12, 14), 22},
                    {utcDate(2026, 12, 31), 23}};
  for (const HalfMonth& c : halfMonths) EXPECT_EQ(Book::halfMonthIndex(c.date, utc), c.index) << c.date;
  // Late December is read in the zone of the place: still the 31st in New York.
  EXPECT_EQ(Book::halfMonthIndex(utcDate(2027, 1, 1, 2), *TimeZone::named("America/New_York")), 23);

  // Latitudes go to the nearest ten, halves away from zero, and then stay within 80 degrees either
  // side: -45 gives -50, while 89 would round to 90 and is held at 80.
  struct Latitude {
    float degrees;
    int rounded;
  } latitudes[] = {{44.9f, 40}, {45.0f, 50}, {-44.9f, -40}, {-45.0f, -50}, {-85.0f, -80}, {89.0f, 80}, {4.0f, 0}};
  for (const Latitude& c : latitudes) EXPECT_EQ(Book::userLatitude(c.degrees), c.rounded) << c.degrees;

  // One character per hour, from 0 to 23. Both ends of a stretch are visible hours, so a single
  // hour has start equal to stop, and a stretch past midnight has a start greater than its stop
  // (23 to 2).
  struct Mask {
    const char* mask;
    int start, stop;
    std::vector<int> visibleHours, hiddenHours;
  } stretches[] = {
      {"000000001111000000000000", 8, 11, {8, 11}, {7, 12}},
      {"111000000000000000000001", 23, 2, {23, 0, 2}, {3, 22}},  // past midnight
      {"000000000000000000000100", 21, 21, {21}, {20, 22}},      // a single hour
      {"100000000000000000000000", 0, 0, {0}, {1, 23}},
  };
  for (const Mask& c : stretches) {
    auto stretch = Book::visibleStretch(c.mask, 0);
    ASSERT_TRUE(stretch) << c.mask;
    EXPECT_EQ(stretch->start, c.start) << c.mask;
    EXPECT_EQ(stretch->stop, c.stop) << c.mask;
    for (int h : c.visibleHours) EXPECT_TRUE(Book::maskShowsHour(c.mask, h, 0)) << c.mask << " at " << h;
    for (int h : c.hiddenHours) EXPECT_FALSE(Book::maskShowsHour(c.mask, h, 0)) << c.mask << " at " << h;
  }
  // The second argument shifts the mask by whole hours, wrapping at 24: the stretch 23 to 2
  // shifted by one becomes 0 to 3.
  auto shifted = Book::visibleStretch("111000000000000000000001", 1);
  EXPECT_EQ(shifted->start, 0);
  EXPECT_EQ(shifted->stop, 3);
  // Uniform masks have no change between 0 and 1 to mark a stretch, so the answer for an hour is
  // checked on them separately.
  EXPECT_TRUE(Book::maskShowsHour(std::string(24, '1'), 13, 0));
  EXPECT_FALSE(Book::maskShowsHour(std::string(24, '0'), 13, 0));

  // Each descriptor covers two hours starting at an odd hour: 1 h to 3 h is 11, 3 h to 5 h is 12,
  // then 5 h starts again at 1. Descriptor 10 runs across 0 h, from 23 h to 1 h, hence its two
  // cases.
  struct Sidereal {
    double hours;
    int descriptor;
  } sidereal[] = {{0.5, 10}, {1.0, 11}, {3.0, 12}, {5.0, 1}, {23.9, 10}, {20.0, 8}};
  // The function takes degrees, and 24 hours make 360 degrees, so an hour is 15: 5.0 h is passed
  // as 75.
  for (const Sidereal& c : sidereal) EXPECT_EQ(Book::skyDescriptionIndex(c.hours * 15.0), c.descriptor) << c.hours;
  // Every descriptor gets its two hours of sidereal time (to the minute the time is cut to).
  std::map<int, int> minutes;
  // A minute of sidereal time is a quarter of a degree, hence m / 4.0. The 1440 minutes shared by
  // 12 descriptors give 120 each, and a missing or extra index shows up in the size of the map.
  for (int m = 0; m < 24 * 60; ++m) ++minutes[Book::skyDescriptionIndex(m / 4.0)];
  ASSERT_EQ(minutes.size(), 12u);
  for (const auto& [index, count] : minutes) EXPECT_NEAR(count, 120, 1) << "descriptor " << index;
}

TEST_F(BookTest, AStoryIsLiveWhenThePresentHourIsInsideTheMaskOfThePresentHalfMonth) {
  const TimeZone utc = TimeZone::utc();
  // Only half month 23 has visible hours, 20 to 22. With 44.9 degrees rounded to 40, 28 December
  // at 21 h is therefore live and at 23 h is not.
  D visibility{{"latitude", 40},
               {"visibilityHours", masks("000000000000000000000000", 23, "000000000000000000001110")},
               {"visibilityMonth", "000000000001"}};
  // Placed at 50 degrees so that the valid entry stays out of reach: 45.0 rounds to 50 and meets
  // these masks, while 44.9 rounds to 40 and does not.
  D wrongLength{{"latitude", 50}, {"visibilityHours", masks("00000000000000000000111")}};  // 23 characters
  auto book = bookWith(
      D{{"id", "com.example.stories.orion"}, {"visibilityLatitude", Value(A{Value(visibility), Value(wrongLength)})}});
  ASSERT_NE(book, nullptr);
  EXPECT_FALSE(book->isTutorial());
  EXPECT_FALSE(book->isTonightSkyDescription());
  struct Case {
    Date now;
    float latitude;
    bool live;
    const char* warning;
  } cases[] = {
      {utcDate(2026, 12, 28, 21), 44.9f, true, nullptr},  // the last half month of the year has its mask
      {utcDate(2026, 12, 28, 23), 44.9f, false, nullptr},
      {utcDate(2026, 12, 10, 21), 44.9f, false, nullptr},  // the half month before: never visible
      {utcDate(2026, 12, 28, 21), 45.0f, false, "visibility mask 23 at latitude 50 is not 24 characters 0 or 1"},
      {utcDate(2026, 12, 28, 21), 25.0f, false, nullptr},  // no entry for 30 degrees
  };
  for (const Case& c : cases) {
    // Cleared for each case, so a warning found below was logged by this call. A case with a null
    // warning leaves the log unchecked; it does not require an empty one.
    log.clear();
    EXPECT_EQ(book->canBeReadInRealTimeAt(c.now, c.latitude, utc), c.live) << c.now << " at " << c.latitude;
    if (c.warning) {
      EXPECT_TRUE(log.contains(c.warning)) << log.text();
    }
  }

  // A tutorial is always live; a book without an identity is neither tutorial nor tonight's sky.
  auto tutorial = bookWith(D{{"id", "com.example.1000.tutorial"}});
  EXPECT_TRUE(tutorial->isTutorial());
  // There is no visibilityLatitude in this descriptor, so being live rests on the tutorial
  // identity alone. The anonymous book below gets the same date and place and is refused.
  EXPECT_TRUE(tutorial->canBeReadInRealTimeAt(utcDate(2026, 6, 1), 10.0f, utc));
  auto anonymous = bookWith(D{{"title", "No identity"}});
  // A missing id is no reason to refuse the book: creation succeeds and the identity questions
  // answer false.
  ASSERT_NE(anonymous, nullptr);
  EXPECT_FALSE(anonymous->isTutorial());
  EXPECT_FALSE(anonymous->isTonightSkyDescription());
  EXPECT_FALSE(anonymous->canBeReadInRealTimeAt(utcDate(2026, 6, 1), 10.0f, utc));
}

TEST_F(BookTest, CouchReadingTakesTheBestMonthAndHourOrTheComingMidnight) {
  const TimeZone paris = *TimeZone::named("Europe/Paris");
  const Calendar calendar(paris);
  auto book = bookWith(D{{"id", "com.example.orion"}, {"bestMonth", 2}, {"bestHour", 21}});
  // The best date is the 15th of the best month in the present year, at the best hour of the given
  // zone. On 30 July that February is already past and is not moved to the next year.
  const DateComponents best = calendar.components(book->bestDateAt(utcDate(2026, 7, 30), paris));
  EXPECT_EQ(std::vector<int>({best.year, best.month, best.day, best.hour, best.minute}),
            std::vector<int>({2026, 2, 15, 21, 0}));
  // The descriptor names no latitude, so this is the default.
  EXPECT_EQ(book->bestLatitude(), 45.0f);

  auto tonight = bookWith(D{{"id", "com.example.999.tonight"}});
  ASSERT_TRUE(tonight->isTonightSkyDescription());
  // 15 h UTC is 16 h in Paris, still 31 December there. The coming midnight therefore falls on the
  // next day, in the next month and year.
  const DateComponents midnight = calendar.components(tonight->bestDateAt(utcDate(2026, 12, 31, 15), paris));
  EXPECT_EQ(std::vector<int>({midnight.year, midnight.month, midnight.day, midnight.hour}),
            std::vector<int>({2027, 1, 1, 0}));
}

TEST_F(BookTest, TheTonightDescriptorInUseAndAReplacedDescriptorAreReadAgain) {
  auto book = bookWith(D{{"id", "com.example.999.tonight"}, {"title", "Plain"}});
  writePlist(folder.path(), "productDescription_12.xml", Value(D{{"id", "x"}, {"title", "Twelve"}}));
  // The alternative file is older than the plain one: it is read all the same.
  fs::last_write_time(folder.file("productDescription_12.xml"),
                      fs::last_write_time(folder.file("productDescription.xml")) - std::chrono::hours(1));
  // The alternative descriptors are numbered from 1 to 12. Values just outside that range, and -1,
  // select the plain file even though an alternative one is present.
  for (int index : {0, -1, 13}) {
    book->setTonightSkyDescriptionIndex(index);
    EXPECT_EQ(book->bookDescription()["title"].string(), "Plain") << index;
  }
  book->setTonightSkyDescriptionIndex(12);
  EXPECT_EQ(book->bookDescription()["title"].string(), "Twelve");

  // Back to the plain file, or the replacements written below would not be the descriptor in use.
  book->setTonightSkyDescriptionIndex(-1);
  writePlist(folder.path(), "productDescription.xml", Value(D{{"id", "x"}, {"title", "Replaced"}}));
  // The time is set by hand because two writes in quick succession can carry the same modification
  // time, and the change could then go unseen.
  fs::last_write_time(folder.file("productDescription.xml"), fs::file_time_type::clock::now() + std::chrono::hours(1));
  EXPECT_EQ(book->bookDescription()["title"].string(), "Replaced");
  // A damaged replacement leaves the story with the descriptor it had.
  folder.write("productDescription.xml", "<plist><dict><key>title</key>");
  // One hour later than the previous replacement, so the damaged file counts as newer and is
  // really tried. With an older time the check below could pass without it ever being read.
  fs::last_write_time(folder.file("productDescription.xml"), fs::file_time_type::clock::now() + std::chrono::hours(2));
  EXPECT_EQ(book->bookDescription()["title"].string(), "Replaced");
}

// Chapter "Orion" of two sections (two paragraphs, then one), a chapter whose section
// has a paragraph without title, then chapter "Moon" of one section.
class BookTreeTest : public BookTest {
 protected:
  void SetUp() override {
    writePlist(folder.path(), "orion/s1.plist", section("Belt", {paragraph("Alnitak"), paragraph("Mintaka")}));
    writePlist(folder.path(), "orion/s2.plist", section("Nebula", {paragraph("M42")}));
    // The untitled paragraph takes its section down with it, and the section its chapter, so the
    // chapter \"Broken\" tests the whole chain from the bottom up.
    writePlist(folder.path(), "bad.plist", section("Untitled", {Value(D{{"medias", Value(A{})}})}));
    writePlist(folder.path(), "moon.plist", section("Phases", {paragraph("New Moon")}));
    book = bookWith(
        D{{"id", "com.example.orion"},
          {"title", "Winter sky"},
          {"coverIconRef", "icon.png"},
          {"chapters", Value(A{chapter("Orion", {Value("orion/s1.plist"), Value("orion/s2.plist")}, "h.png"),
                               chapter("Broken", {Value("bad.plist")}), chapter("Moon", {Value("moon.plist")})})}});
    ASSERT_NE(book, nullptr);
  }
  // Declared in the derived fixture, so the book is destroyed before the folder and the log
  // capture it was made with.
  std::unique_ptr<Book> book;
};

TEST_F(BookTreeTest, TheTableOfContentsNamesEveryPositionAndLeavesOutWhatCannotBeBuilt) {
  // The book was already built in SetUp. Clearing here lets the exact comparison below see the
  // lines of the table of contents alone.
  log.clear();
  const Value toc = book->tableOfContent();
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"Warning no title found in Paragraph", "Warning, paragraph could not be created",
                                      "Warning, section could not be created"}));
  EXPECT_EQ(toc["title"].string(), "Winter sky");
  // The cover reference comes back as a full path in the book folder. No icon.png was written
  // there, so the file need not exist for the key to appear.
  EXPECT_EQ(toc["coverIconRef"].string(), folder.file("icon.png"));
  EXPECT_FALSE(toc.dictionary().contains("coverImageRef"));
  // The book itself is the root: its position is an empty list, and each level below adds one
  // number.
  EXPECT_EQ(toc["orderIndex"], Value(A{}));
  std::vector<std::string> lines;
  // Flattens each entry to one text line, so that order, kind, position and header are compared
  // together. The length of orderIndex gives the level: one number for a chapter, two for a
  // section, three for a paragraph.
  for (const Value& e : toc["ToC"].array()) {
    std::string line = e["kind"].string() + " " + e["content"].string() + " [";
    for (const Value& i : e["orderIndex"].array()) line += std::to_string(i.toInteger()) + ",";
    lines.push_back(line + "]" + (e.dictionary().contains("headerRef") ? " " + e["headerRef"].string() : ""));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "chapterTitle Orion [0,] h.png", "sectionTitle Belt [0,0,]", "paragraphTitle Alnitak [0,0,0,]",
                       "paragraphTitle Mintaka [0,0,1,]", "sectionTitle Nebula [0,1,]", "paragraphTitle M42 [0,1,0,]",
                       "chapterTitle Moon [1,]", "sectionTitle Phases [1,0,]", "paragraphTitle New Moon [1,0,0,]"}));

  // The chapters played are the ones the table names.
  ASSERT_TRUE(book->prepareToPlay());
  // Three chapters are described and \"Broken\" is left out, so \"Moon\" moves up from the third
  // place to index 1, the position its table entry names.
  ASSERT_EQ(book->chapters().size(), 2u);
  ASSERT_TRUE(book->loadMedia({1, 0, 0}));
  EXPECT_EQ(book->chapter()->section()->paragraph()->title(), "New Moon");
}

TEST_F(BookTreeTest, LoadingAPositionKeepsOrReplacesThePresentLevels) {
  ReportLog reader;
  book->setDelegate(&reader);
  ASSERT_TRUE(book->prepareToPlay());
  ASSERT_TRUE(book->loadMedia({0, 0, 1}));
  // The pointers are kept to compare identities later: an equal pointer means the level was kept,
  // where an equal title could also come from a rebuilt one.
  Chapter* orion = book->chapter();
  Section* belt = orion->section();
  Paragraph* mintaka = belt->paragraph();
  EXPECT_EQ(mintaka->title(), "Mintaka");
  EXPECT_EQ(mintaka->description(), "[" + book->description() + " C(" + orion->identity() + ") Orion S(" +
                                        belt->identity() + ") Belt P(" + mintaka->identity() + ") Mintaka]");
  ASSERT_TRUE(book->loadMedia({0, 0, 1}));
  EXPECT_EQ(orion->section(), belt) << "the same position keeps its levels";
  EXPECT_EQ(belt->paragraph(), mintaka);
  // The chapter stays and its section changes, so orion remains usable, while belt and mintaka
  // belong to the section left behind and are not used again.
  ASSERT_TRUE(book->loadMedia({0, 1, 0}));
  EXPECT_EQ(orion->section()->title(), "Nebula");

  log.clear();
  // \"Orion\" has sections 0 and 1, so 2 is the first index past the end. Further down, {2, 0, 0}
  // does the same for the two chapters.
  EXPECT_FALSE(book->loadMedia({0, 2, 0}));
  EXPECT_TRUE(log.contains("has bad index 2")) << log.text();
  EXPECT_EQ(orion->section()->title(), "Nebula") << "a refused position changes nothing";
  EXPECT_FALSE(book->loadMedia({2, 0, 0}));

  book->play();
  // Releasing lets go of the chapter and its medias, so orion must not be followed from here on.
  book->releaseMediaAfterPlay();
  EXPECT_EQ(book->chapter(), nullptr);
  EXPECT_EQ(book->nbMedias(), 0u);
}

TEST_F(BookTest, AChapterThatCannotBeReadIsLeftOutAndTheRestPlays) {
  writePlist(folder.path(), "good.plist", section("Good", {paragraph("One")}));
  writePlist(folder.path(), "array.plist", Value(A{Value("not a section")}));
  folder.write("garbage.plist", "\x01\x02 not a property list");
  // Three ways to fail: a property list of the wrong kind, a file that is no property list, and no
  // file at all. The missing one must stay last, because the check after the loop reads the lines
  // of the final pass.
  const char* damaged[] = {"array.plist", "garbage.plist", "missing.plist"};
  std::vector<std::string> lines;
  for (const char* ref : damaged) {
    log.clear();
    // The damaged chapter first: the one after it takes its place.
    auto book =
        bookWith(D{{"id", "com.example.damaged"},
                   {"chapters", Value(A{chapter("Bad", {Value(ref)}), chapter("Fine", {Value("good.plist")})})}});
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->prepareToPlay()) << ref;
    // Copied before the table of contents and the loading below can add their own warnings, so the
    // order checked after the loop is that of prepareToPlay and of making the book.
    lines = log.lines();
    ASSERT_EQ(book->chapters().size(), 1u) << ref;
    EXPECT_EQ(book->chapters()[0]->title(), "Fine") << ref;
    const Value toc = book->tableOfContent();
    ASSERT_GE(toc["ToC"].size(), 1u);
    EXPECT_EQ(toc["ToC"][0]["content"].string(), "Fine") << "the contents agree with the chapters";
    EXPECT_TRUE(book->loadMedia({0, 0, 0})) << ref;
    EXPECT_EQ(book->chapter()->section()->paragraph()->title(), "One");
    EXPECT_TRUE(log.contains("Warning, section could not be created")) << ref << "\n" << log.text();
    // The warning counts chapters from 1 as the descriptor lists them, so \"chapter 1\" is the one
    // at index 0, not the chapter now played from that index.
    EXPECT_TRUE(log.contains("leaves out chapter 1: a section list is missing or damaged")) << ref << "\n"
                                                                                            << log.text();
    // Released before the next bookWith replaces the descriptor this book was made from.
    book->releaseMediaAfterPlay();

    // With nothing else to play the book cannot be played.
    log.clear();
    auto nothing = bookWith(D{{"id", "com.example.damaged"}, {"chapters", Value(A{chapter("Bad", {Value(ref)})})}});
    EXPECT_FALSE(nothing->prepareToPlay()) << ref;
    EXPECT_TRUE(nothing->chapters().empty());
    EXPECT_FALSE(nothing->loadMedia({0, 0, 0}));
    EXPECT_TRUE(log.contains("has no chapter to play: it cannot be played")) << log.text();
  }
  // A missing section list: the warnings in the order the levels give them up.
  const auto first = std::find(lines.begin(), lines.end(), "Warning no title found in Section (missing.plist)");
  // first[1] and first[2] are read below, so three lines must be left from first on.
  ASSERT_LE(first + 3, lines.end()) << ::testing::PrintToString(lines);
  EXPECT_EQ(first[1], "Warning, section could not be created");
  // Searching backwards from position 0 can match nowhere but at the start, which makes this a
  // test of the line's beginning.
  EXPECT_EQ(first[2].rfind("Warning book <", 0), 0u) << first[2];

  log.clear();
  folder.write("productDescription.xml", "garbage");
  EXPECT_EQ(Book::create(folder.path()), nullptr);
  writePlist(folder.path(), "productDescription.xml", Value(A{}));
  EXPECT_EQ(Book::create(folder.path()), nullptr);
  // One warning for each of the two unreadable descriptors: one that cannot be parsed, one that is
  // an array. It is counted before the absent folder is tried.
  EXPECT_EQ(log.count("holds no readable productDescription.xml"), 2u) << log.text();
  EXPECT_EQ(Book::create(folder.file("absent")), nullptr);
}

TEST_F(BookTest, ReferencesThatLeaveTheBookFolderLoadNothing) {
  TemporaryFolder outside{"outside"};
  // The files outside are well formed, so a refusal can come from their place alone. With broken
  // files the test would pass for the wrong reason.
  writePlist(outside.path(), "section.plist", section("Outside", {paragraph("Stolen")}));
  writePlist(outside.path(), "anim.plist", Value(A{}));
  // Leads up and across to the other temporary folder, which works as long as the two share a
  // parent folder.
  const std::string escape = "../" + fs::path(outside.path()).filename().string();
  // The link's own name lies inside the book folder and only its target is outside, so looking for
  // \"..\" in the reference would not catch it.
  fs::create_symlink(outside.file("section.plist"), folder.file("link.plist"));
  writePlist(
      folder.path(), "inside.plist",
      section(
          "Inside",
          {Value(D{{"title", "Animated"},
                   {"medias",
                    Value(A{Value(D{{"startTime", 0}, {"duration", 1}, {"fileRef", escape + "/anim.plist"}})})}})}));
  // Covers a relative path that climbs out, an absolute path and a link, spread over covers,
  // sections and a header. The third chapter is refused its header but keeps the rest.
  auto book = bookWith(D{{"id", "com.example.escape"},
                         {"coverIconRef", escape + "/icon.png"},
                         {"coverImageRef", "/etc/passwd"},
                         {"chapters", Value(A{chapter("Escape", {Value(escape + "/section.plist")}),
                                              chapter("Link", {Value("link.plist")}),
                                              chapter("Inside", {Value("inside.plist")}, "../header.png")})}});
  ASSERT_NE(book, nullptr);
  const Value toc = book->tableOfContent();
  EXPECT_EQ(toc["ToC"].size(), 3u) << "only the chapter inside the folder, with its section and paragraph";
  EXPECT_EQ(toc["ToC"][0]["content"].string(), "Inside");
  EXPECT_FALSE(toc["ToC"][0].dictionary().contains("headerRef"));
  EXPECT_FALSE(toc.dictionary().contains("coverIconRef"));
  EXPECT_FALSE(toc.dictionary().contains("coverImageRef"));
  // \"Outside\" is the title held by the section file, so finding it in the log would show that
  // the file had been read. The capital keeps the folder's lowercase name from matching.
  EXPECT_FALSE(log.contains("Outside")) << log.text();
  EXPECT_TRUE(book->prepareToPlay()) << "the chapters inside the folder play";
  ASSERT_EQ(book->chapters().size(), 1u) << "those reading outside the folder are left out";
  EXPECT_EQ(book->chapters()[0]->title(), "Inside");
  book->releaseMediaAfterPlay();

  // The inside chapter alone plays, but its animation outside the folder is no item.
  auto inside =
      bookWith(D{{"id", "com.example.inside"}, {"chapters", Value(A{chapter("Inside", {Value("inside.plist")})})}});
  ASSERT_TRUE(inside->prepareToPlay());
  // Cleared after prepareToPlay, so the line looked for below must come from loading the position,
  // where the paragraph's medias are made.
  log.clear();
  EXPECT_TRUE(inside->loadMedia({0, 0, 0})) << "the item that cannot be made is skipped";
  EXPECT_TRUE(inside->chapter()->section()->paragraph()->medias().empty());
  EXPECT_TRUE(log.contains("lies outside the book folder")) << log.text();
}

}  // namespace
}  // namespace velmora::testing
