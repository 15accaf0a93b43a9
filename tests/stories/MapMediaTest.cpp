// The items of a paragraph that act on the sky map, with the real catalogues of the
// bundle and the sky view as the program wires it: an action turns the map to its
// object (catalogue places carried to the frame of date, written coordinates sent as
// given) and hands itself to the reader; an animation item sends its descriptor to
// the sky view, counts its own duration and stops only its own animation.
#include "StoriesTestSupport.h"
#include "catalogues/CatalogPlace.h"
#include "catalogues/ConstellationsCatalog.h"
#include "catalogues/SolarSystemCatalog.h"
#include "skymap/SkyviewAnimation.h"
#include "skymap/SkyviewTestSupport.h"
#include "stories/ActionMedia.h"
#include "stories/AnimationMedia.h"

namespace velmora::testing {
namespace {

using D = Value::Dictionary;
using A = Value::Array;

class MapMediaTest : public SkyviewFixture {
 protected:
  // Keeps an actionType the caller wrote and otherwise uses locate. When create refuses the
  // dictionary the result is nullptr; a made item reports to paragraph under the name action.
  std::unique_ptr<ActionMedia> action(D extra) {
    extra.set("type", "action");
    extra.set("startTime", 0);
    if (!extra.contains("actionType")) extra.set("actionType", "locate");
    auto item = ActionMedia::create(Value(std::move(extra)), book.path());
    if (item) {
      item->setDelegate(&paragraph);
      paragraph.names[item.get()] = "action";
    }
    return item;
  }

  TemporaryFolder book{"map-media"};
  ReportLog paragraph;
};

TEST_F(MapMediaTest, AnActionSendsTheMapToItsObjectAndWaitsForTheReader) {
  // The planet's expected place is read from this catalogue below, so the update comes first; one
  // between that read and play could make the two places differ.
  SolarSystemCatalog::sharedCatalog().updateSolarSystem(false);
  SolarSystemCatalog::sharedCatalog().refreshEphemeris();
  auto searches = record(MAP_SEARCH_REQUESTED);
  auto registered = record(REGISTER_ACTION_TO_BOOKREADER);

  const Value orion = ConstellationsCatalog::sharedCatalog().constellationForIndex(0);
  ASSERT_TRUE(orion.isDictionary());
  const RaDec orionOfDate =
      CatalogPlace::shared().toDate(orion["rightAscension"].toDouble(), orion["declination"].toDouble());
  const Value mercury = SolarSystemCatalog::sharedCatalog().planetForIndex(3);
  // The dictionaries hold degrees and the map is sent radians: 90 becomes pi/2, and -30 becomes
  // -pi/6 without being wrapped to 330 degrees. Coordinates written without de count as
  // declination 0. The constellation and the planet give only an index, so their place has to come
  // from the catalogue.
  struct Case {
    D dictionary;
    double ra, de;     // radians expected
    bool emptyObject;  // the searched object is an empty dictionary
  } cases[] = {
      {D{{"objectType", "star"}, {"objectIndex", 0}, {"ra", 90}, {"de", 45}, {"actionMessage", "Find it"}}, M_PI / 2,
       M_PI / 4, false},
      {D{{"objectType", "deepsky"}, {"objectIndex", 0}, {"ra", -30}, {"de", 10}}, -M_PI / 6, M_PI / 18, false},
      {D{{"objectType", "coordinates"}, {"ra", 180}}, M_PI, 0, true},
      {D{{"objectType", "constellation"}, {"objectIndex", 0}}, orionOfDate.ra, orionOfDate.de, false},
      {D{{"objectType", "planet"}, {"objectIndex", 3}}, mercury["rightAscension"].toDouble(),
       mercury["declination"].toDouble(), false},
  };
  for (Case& c : cases) {
    const std::string type = c.dictionary.get("objectType").string();
    searches->posted.clear();
    registered->posted.clear();
    paragraph.reports.clear();
    auto item = action(c.dictionary);
    ASSERT_NE(item, nullptr);
    item->play();
    ASSERT_EQ(searches->posted.size(), 1u) << type;
    const Value& info = searches->posted[0].userInfo;
    EXPECT_NEAR(info["rightAscension"].toDouble(), c.ra, 1e-6) << type;
    EXPECT_NEAR(info["declination"].toDouble(), c.de, 1e-6) << type;
    // The fallback of -1 tells a distance sent as 0 from a key that is absent.
    EXPECT_EQ(info["distance"].toDouble(-1), 0.0);
    EXPECT_TRUE(info["searchedObject"].isDictionary()) << type;
    EXPECT_EQ(info["searchedObject"].size() == 0, c.emptyObject) << type;
    EXPECT_TRUE(item->isPlaying());
    EXPECT_EQ(paragraph.reports, std::vector<std::string>{"didStartPlaying action"}) << "it waits for the reader";
    ASSERT_EQ(registered->posted.size(), 1u);
    EXPECT_EQ(registered->posted[0].object, item.get());
    EXPECT_TRUE(registered->posted[0].userInfo["requiresUserAction"].toBool());
    EXPECT_EQ(registered->posted[0].userInfo.dictionary().contains("actionMessage"), type == "star") << type;
    item->userPressedTargetOkButton();
    EXPECT_EQ(paragraph.last(), "didFinishedPlaying action");
  }
  // The constellation list is J2000: what is sent is its place of date, not that.
  const double j2000Offset =
      separation({float(orion["rightAscension"].toDouble()), float(orion["declination"].toDouble())}, orionOfDate);
  // Precession shifts a place by up to about 50 arcseconds a year, so 25 years from J2000 give at
  // most some 0.35 degrees. The lower bound proves that the conversion took place; a frame date
  // within about seven years of 2000 would fall under it.
  EXPECT_GT(j2000Offset, 0.1 * kDeg);
  EXPECT_LT(j2000Offset, 1.0 * kDeg);
  // The map turns to it.
  Skyview& sky = makeView();
  (void)sky;
  auto star = action(D{{"objectType", "star"}, {"objectIndex", 0}, {"ra", 90}, {"de", 45}});
  star->play();
  EXPECT_NEAR(projection().eyeViewEq().ra, M_PI / 2, 1e-5);
  EXPECT_NEAR(projection().eyeViewEq().de, M_PI / 4, 1e-5);
}

// The two failures report differently. A known kind whose index is in no catalogue starts and
// finishes within play, so the reader is not left waiting for a button; an unknown action type
// answers cannotPlay and never starts.
TEST_F(MapMediaTest, AnActionWithoutItsObjectEndsAndOneOfUnknownKindRefusesToPlay) {
  auto searches = record(MAP_SEARCH_REQUESTED);
  auto registered = record(REGISTER_ACTION_TO_BOOKREADER);
  for (const char* type : {"star", "constellation", "meteor", "deepsky", "planet"}) {
    paragraph.reports.clear();
    log.clear();
    auto item = action(D{{"objectType", type}, {"objectIndex", 2000000000}});
    item->play();
    EXPECT_EQ(paragraph.reports, (std::vector<std::string>{"didStartPlaying action", "didFinishedPlaying action"}))
        << type;
    EXPECT_TRUE(log.contains(std::string("Warning no ") + type + " of index 2000000000")) << log.text();
  }
  EXPECT_TRUE(searches->posted.empty());
  EXPECT_TRUE(registered->posted.empty()) << "nothing for the reader to wait for";

  paragraph.reports.clear();
  auto wave = action(D{{"actionType", "wave"}, {"objectType", "star"}});
  wave->play();
  EXPECT_EQ(paragraph.reports, std::vector<std::string>{"cannotPlay action"});
  EXPECT_TRUE(log.contains("Warning unknown action type wave"));
  auto galaxy = action(D{{"objectType", "galaxy"}});
  galaxy->play();
  EXPECT_FALSE(galaxy->isPlaying());
  // Before anything happened, stop, pause and resume are still answered.
  galaxy->pause();
  galaxy->unpause();
  galaxy->stop();
  // The reports are not cleared after wave, so the single cannotPlay here is wave's. The play of
  // galaxy, a known action on an unknown object type, adds no report; the three entries that
  // follow are its answers to pause, unpause and stop.
  EXPECT_EQ(paragraph.reports, (std::vector<std::string>{"cannotPlay action", "didPausePlaying action",
                                                         "didUnpausePlaying action", "didFinishedPlaying action"}));
  EXPECT_TRUE(searches->posted.empty());
}

// One line along the equator, 10 degrees long: a start at 80 ends at 90. Different starts give the
// two items of the test descriptors that do not compare equal.
Value lineDescriptor(double ra, double seconds) {
  D position{{"ra", ra}, {"de", 0.0}};
  return Value(A{Value(D{{"Type", "Line"},
                         {"Referential", "Equatorial"},
                         {"Duration", seconds},
                         {"NbRepeats", 1},
                         {"RemainsAfterDuration", 1},
                         {"StartPosition", Value(position)},
                         {"StopPosition", Value(D{{"ra", ra + 10}, {"de", 0.0}})}})});
}

TEST_F(MapMediaTest, AnAnimationItemCountsItsDurationAndStopsOnlyItsOwnAnimation) {
  Skyview& sky = makeView();
  writePlist(book.path(), "first.plist", lineDescriptor(80, 20));
  writePlist(book.path(), "second.plist", lineDescriptor(120, 20));
  book.write("broken.plist", "{not a list");
  auto make = [&](const char* file, const char* name) {
    auto item = AnimationMedia::create(Value(D{{"startTime", 0}, {"fileRef", file}, {"duration", 3.0}}), book.path());
    EXPECT_NE(item, nullptr);
    item->setDelegate(&paragraph);
    paragraph.names[item.get()] = name;
    return item;
  };
  log.clear();
  // The item needs a duration of its own: the 20 s written inside first.plist does not stand in
  // for the missing key, and create already refuses.
  EXPECT_EQ(AnimationMedia::create(Value(D{{"startTime", 0}, {"fileRef", "first.plist"}}), book.path()), nullptr);
  EXPECT_TRUE(log.contains("Warning no duration found in Media"));
  // The content of the file is first judged by loadMedia, so the item is made, fails to load and
  // then refuses to play.
  auto broken = make("broken.plist", "broken");
  EXPECT_FALSE(broken->loadMedia({}));
  broken->play();
  EXPECT_EQ(paragraph.last(), "cannotPlay broken");

  auto first = make("first.plist", "first");
  auto second = make("second.plist", "second");
  ASSERT_TRUE(first->loadMedia({}));
  ASSERT_TRUE(second->loadMedia({}));
  first->play();
  ASSERT_NE(sky.animator(), nullptr);
  EXPECT_EQ(sky.animator()->animationDescriptor(), first->animationDescriptor());
  // The end is noticed on a tick, not at exactly 3 s, hence the window: nothing reported at 3.05
  // s, one report by 3.25 s.
  advance(3.05, 0.05);
  EXPECT_EQ(paragraph.count("didFinishedPlaying first"), 0u);
  advance(0.2, 0.05);
  EXPECT_EQ(paragraph.count("didFinishedPlaying first"), 1u) << "the tick whose count reached 3 s";
  EXPECT_NE(sky.animator(), nullptr) << "the animation itself runs on";

  second->play();
  SkyviewAnimation* secondAnimation = sky.animator();
  EXPECT_EQ(secondAnimation->animationDescriptor(), second->animationDescriptor());
  // The sky view has a single animator, which second has taken over. A stop that cleared it
  // without comparing descriptors would end the other item's animation.
  first->stop();  // the same array as before, but the map plays another item's now
  EXPECT_EQ(paragraph.last(), "didFinishedPlaying first");
  EXPECT_EQ(sky.animator(), secondAnimation);
  // No time has passed since second began, so this unload has to end both a running count and the
  // item's own animation.
  second->unload();
  EXPECT_EQ(sky.animator(), nullptr);
  EXPECT_FALSE(second->isCounting());
}

}  // namespace
}  // namespace velmora::testing
