#pragma once
// A story as the reader plays it: a folder holding its descriptor
// ("productDescription.xml", a property list whose root is a dictionary), its section
// property lists and its media files, every one named relative to the folder and
// kept inside it. The root of the media tree: it builds the chapters, loads the
// paragraph the reader asks for and gives the table of contents. It also answers how
// a story is offered: whether its sky can be seen now from the present place (live),
// at which date it is best read otherwise, and, for the tonight's-sky stories, which
// of twelve descriptors ("productDescription_<n>.xml", n = 1..12) fits the present
// sidereal time.
//
// Descriptor keys read here: "id" (contains "999": tonight's sky; "0000" or "1000": a
// tutorial; without an "id" a book is neither), "title", "subTitle", "abstract",
// "coverIconRef", "coverImageRef", "chapters", "bestMonth" (1..12), "bestHour"
// (0..23), "visibilityLatitude" (entries {"latitude" in degrees, a multiple of 10;
// "visibilityHours": 24 hour masks, one per half month; "visibilityMonth"}).
// An hour mask is 24 characters "0" or "1", character h telling whether the story's
// sky can be seen during local hour h.
//
// Half months are numbered 0 to 23: 2 (month - 1), plus 1 after the 14th; mask n of
// "visibilityHours" is the one of half month n. halfMonthMask is the one look-up of
// the present mask, for the live check and for the story list.
//
// Contents
//   Book::create(folder)        the book; nullptr after a warning when the descriptor is
//                               missing or not a readable dictionary
//   createTutorial(language)    the bundle's tutorial story ("fr": French, else English)
//   bookDescription             the descriptor in use, read again when its file changed
//   tableOfContent              {"title", "subTitle", "abstract", "coverIconRef", "coverImageRef"
//                               (full paths), "orderIndex" [], "ToC" [entries in reading order]}
//   prepareToPlay               builds the chapters (those that cannot be are left out); NO,
//                               after a warning and with no chapter, when a section list is
//                               damaged or nothing can be played: the book must end
//   releaseMediaAfterPlay       drops the chapters
//   loadMedia(path)             [c, s, p]: that paragraph becomes present and loads
//   bookCanBeReadInRealTime     live reading: a tutorial, or the present hour inside the
//                               present mask of the present place's latitude
//   bestDate / bestLatitude     where couch reading sets the map: bestMonth, day 15, bestHour
//                               (the coming midnight for tonight's sky); 45 degrees
//   computeTonightSkyDescriptionIndex   the descriptor of the present sidereal time (tonight's sky)
//   class operations            visibilityForLatitude, userLatitude, halfMonthIndex /
//                               presentMonthIndex, halfMonthMask, visibleStretch,
//                               maskShowsHour, skyDescriptionIndex, isTonightStory, isTutorialStory
// Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Value.h"
#include "stories/Chapter.h"

namespace velmora {

class Book : public MediaController {
 public:
  static constexpr char kDescriptorName[] = "productDescription.xml";
  static constexpr char kTutorialFolder[] = "velmoraMediaTutorialStories";
  static constexpr std::size_t kMaximumDescriptorBytes = 16u << 20;
  static constexpr float kBestLatitude = 45.0f;  // degrees: where stories are read away from live conditions

  static std::unique_ptr<Book> create(const std::string& folder);
  // The tutorial story of the bundle for a language code ("fr": French, anything else English).
  static std::unique_ptr<Book> createTutorial(const std::string& language);
  // The same for the user's language.
  static std::unique_ptr<Book> createTutorial();
  ~Book() override;

  std::string description() const override;
  bool loadMedia(const std::vector<int>& orderIndex) override;
  float duration() const override;

  const Value& bookDescription();
  Value tableOfContent();
  bool prepareToPlay();
  void releaseMediaAfterPlay();

  bool bookCanBeReadInRealTime();
  // The same at a given instant, place latitude (degrees) and time zone.
  bool canBeReadInRealTimeAt(Date now, float latitude, const TimeZone& zone);
  Date bestDate();
  Date bestDateAt(Date now, const TimeZone& zone);
  float bestLatitude() const { return kBestLatitude; }
  void computeTonightSkyDescriptionIndex();

  const std::string& identifier() const { return identifier_; }
  const std::string& bookFolder() const { return bookFolder_; }
  bool isTutorial() const { return isTutorial_; }
  bool isTonightSkyDescription() const { return isTonightSkyDescription_; }
  int tonightSkyDescriptionIndex() const { return tonightSkyDescriptionIndex_; }
  void setTonightSkyDescriptionIndex(int index) { tonightSkyDescriptionIndex_ = index; }
  const std::vector<std::unique_ptr<Chapter>>& chapters() const { return chapters_; }
  // How many chapters the last prepareToPlay left out because they could not be built.
  int leftOutChapterCount() const { return leftOutChapterCount_; }
  Chapter* chapter() const { return static_cast<Chapter*>(presentMedia()); }

  // ---- class operations ----------------------------------------------------------
  static bool isTonightStory(const Value& descriptor);
  static bool isTutorialStory(const Value& descriptor);
  // The present latitude rounded to a multiple of 10 (halves away from zero), within -80..80.
  static int userLatitude(float latitudeDegrees);
  static int userLatitude();
  // The entry of "visibilityLatitude" for a rounded latitude; null when there is none.
  static Value visibilityForLatitude(const Value& descriptor, int roundedLatitude);
  static Value visibilityForLatitude(const Value& descriptor);
  // 0..23: 2 (month - 1), plus 1 after the 14th, of the date in the zone.
  static int halfMonthIndex(Date date, const TimeZone& zone);
  static int presentMonthIndex();
  // Mask `halfMonth` of a visibility entry; nothing (logged) when the list is too short
  // or the mask is not 24 characters "0" or "1".
  static std::optional<std::string> halfMonthMask(const Value& visibilityEntry, int halfMonth);
  // The first and last visible hours of a mask holding both "0" and "1", shifted.
  struct Stretch {
    int start, stop;
  };
  static std::optional<Stretch> visibleStretch(const std::string& mask, int shift);
  static bool stretchHoldsHour(Stretch stretch, int hour);
  // Whether a valid mask lets the story be read live at a local hour (0..23).
  static bool maskShowsHour(const std::string& mask, int hour, int shift);
  // Whole hours of daylight saving in force now in the zone named by the setting
  // "TimeZone"; 0 without one.
  static int daylightSavingShift();
  // 1..12: the tonight's-sky descriptor of a local sidereal time (degrees).
  static int skyDescriptionIndex(double localSiderealTimeDegrees);
  static int skyDescriptionIndex();
  // The present place's zone (the device's when the place names none the database knows).
  static TimeZone presentZone();

 private:
  explicit Book(std::string folder);
  std::string descriptorPath() const;

  std::string identifier_;
  std::vector<std::unique_ptr<Chapter>> chapters_;
  std::string bookFolder_;
  Value cachedBookDescription_;
  std::string cachedBookDescriptionPath_;
  double cachedBookDescriptionTimeStamp_ = 0;  // seconds since 2001 of the file read last
  bool isTonightSkyDescription_ = false;
  int tonightSkyDescriptionIndex_ = -1;
  bool isTutorial_ = false;
  int leftOutChapterCount_ = 0;
};

}  // namespace velmora
