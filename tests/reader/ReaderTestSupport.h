#pragma once
// What the reader tests share: a fresh home and the real bundle on a manual clock, a
// screen of a chosen idiom and orientation, a book written into a temporary folder
// (chapters of sections of paragraphs, each paragraph showing one picture for a few
// seconds), the map overlay that hosts the reader as the program does, the user's place
// as the location menu and the map show it, and a content server for the places'
// observing conditions.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "catalogues/SolarSystemCatalog.h"
#include "menus/Icon.h"
#include "menus/MapOverlay.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ApplicationSwitches.h"
#include "platform/ui/Screen.h"
#include "projection/ProjectionManager.h"
#include "reader/BookMessageView.h"
#include "reader/BookReader.h"
#include "services/GeolocationManager.h"
#include "services/SettingsManager.h"
#include "settingsmenus/LocationMenu.h"
#include "stories/ActionMedia.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TemporaryFolder.h"

namespace velmora::testing {

using ReaderDict = Value::Dictionary;
using ReaderArray = Value::Array;

// The story's paragraphs: `paragraphsPerSection[c][s]` paragraphs in section s of
// chapter c, each showing the picture "picture.png" for `seconds`, plus `extraMedias`
// (media dictionaries) in paragraph `extraIn`.
struct ReaderBookPlan {
  std::string id = "com.example.stories.orion";
  std::vector<std::vector<int>> paragraphsPerSection = {{2, 1}, {3}};
  bool live = false;  // every hour visible at every latitude: live mode offered
  double seconds = 10;
  int extraIn = -1;
  ReaderArray extraMedias = {};
};

inline void writeReaderPlist(const std::string& folder, const std::string& name, const Value& value) {
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(writePropertyListFile(folder + "/" + name, value).ok());
}

inline void writeReaderBook(const std::string& folder, const ReaderBookPlan& plan) {
  ReaderArray chapters;
  int paragraph = 0;
  for (std::size_t c = 0; c < plan.paragraphsPerSection.size(); ++c) {
    ReaderArray sectionRefs;
    for (std::size_t s = 0; s < plan.paragraphsPerSection[c].size(); ++s) {
      ReaderArray paragraphs;
      for (int p = 0; p < plan.paragraphsPerSection[c][s]; ++p, ++paragraph) {
        ReaderArray medias{Value(ReaderDict{{"type", "image"},
                                            {"startTime", 0},
                                            {"duration", plan.seconds},
                                            {"fileRef", "picture.png"},
                                            {"caption", "Paragraph " + std::to_string(paragraph)}})};
        if (paragraph == plan.extraIn)
          for (const Value& m : plan.extraMedias) medias.push_back(m);
        paragraphs.emplace_back(
            ReaderDict{{"title", "Paragraph " + std::to_string(paragraph)}, {"medias", Value(std::move(medias))}});
      }
      const std::string ref = "section" + std::to_string(c) + std::to_string(s) + ".plist";
      writeReaderPlist(folder, ref,
                       Value(ReaderDict{{"title", "Section " + std::to_string(c + 1) + "." + std::to_string(s + 1)},
                                        {"paragraphs", Value(std::move(paragraphs))}}));
      sectionRefs.emplace_back(ref);
    }
    chapters.emplace_back(ReaderDict{{"title", "Chapter title " + std::to_string(c + 1)},
                                     {"sectionsRef", Value(std::move(sectionRefs))}});
  }
  ReaderDict descriptor{{"id", plan.id},  {"title", "Orion"}, {"subTitle", "The hunter"},
                        {"bestMonth", 1}, {"bestHour", 22},   {"chapters", Value(std::move(chapters))}};
  if (plan.live) {
    ReaderArray latitudes;
    for (int lat = -80; lat <= 80; lat += 10) {
      ReaderArray masks;
      for (int i = 0; i < 24; ++i) masks.emplace_back(std::string(24, '1'));
      latitudes.emplace_back(ReaderDict{{"latitude", lat}, {"visibilityHours", Value(std::move(masks))}});
    }
    descriptor.set("visibilityLatitude", Value(std::move(latitudes)));
  }
  writeReaderPlist(folder, "productDescription.xml", Value(std::move(descriptor)));
}

// The present place as the location menu's rows show it.
struct ShownPlace {
  std::string name, latitude, longitude, zone;
  bool operator==(const ShownPlace&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const ShownPlace& p) {
  return out << p.name << ", " << p.latitude << ", " << p.longitude << ", " << p.zone;
}

// The content server of the observing conditions, on loopback: it answers for every
// place at once, except that after hold() a place at `heldLatitude` waits for release().
class ConditionsServer {
 public:
  explicit ConditionsServer(double heldLatitude) : heldLatitude_(heldLatitude) {
    server_.server().Get(
        "/velmoraObservationConditions.php", [this](const httplib::Request& req, httplib::Response& res) {
          const double lat = std::atof(req.get_param_value("latitude").c_str());
          const double lon = std::atof(req.get_param_value("longitude").c_str());
          if (std::abs(lat - heldLatitude_) < 0.01) {
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, std::chrono::seconds(20), [this] { return !holding_; });
          }
          const Value answer(ReaderDict{
              {"Latitude", lat}, {"Longitude", lon}, {"lightPollution", Value(ReaderDict{{"bortleScale", 4.5}})}});
          res.set_content(writeXmlPropertyList(answer).value(), "application/xml");
        });
    server_.start();
    setenv("VELMORA_CONTENT_SERVER", server_.base().c_str(), 1);
  }
  ~ConditionsServer() {
    release();
    unsetenv("VELMORA_CONTENT_SERVER");
  }
  void hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      holding_ = false;
    }
    released_.notify_all();
  }

 private:
  const double heldLatitude_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool holding_ = false;
  LoopbackHttpServer server_;  // last: its handlers end before what they wait on goes
};

// Every notification of the default centre of one name.
struct ReaderPosts {
  std::vector<Notification> notifications;
  ObserverToken token;
  explicit ReaderPosts(const char* name) {
    token = NotificationCenter::defaultCenter().addObserver(
        name, nullptr, [this](const Notification& n) { notifications.push_back(n); });
  }
  std::size_t size() const { return notifications.size(); }
};

// The program's setting for a reader: a fresh home, the bundle, a manual clock, a
// screen, and a map overlay whose readers are BookReaders.
class ReaderTest : public ::testing::Test {
 protected:
  explicit ReaderTest(ui::UserInterfaceIdiom idiom = ui::UserInterfaceIdiom::Pad,
                      ui::InterfaceOrientation orientation = ui::InterfaceOrientation::Portrait)
      : clock_(std::make_shared<ManualClock>(800000000.0)) {
    // The settings live in one store for the process: a bookmark or a compass setting
    // left by the test before would change where and how this one plays.
    UserDefaults::standard().removePersistentDomain();
    Paths::setBundle(VELMORA_BUNDLE_DIR);
    Clock::setCurrent(clock_);
    ui::Screen::main().configure(idiom, orientation, 1);
    MapOverlay::setBookReaderFactory([](ui::Rect frame, const std::string& folder) -> std::shared_ptr<BookReaderView> {
      return BookReader::create(frame, folder);
    });
    const graphics::Size size = ui::Screen::main().bounds().size;
    overlay_ = std::make_shared<MapOverlay>(ui::Rect(0, 0, size.width, size.height));
    overlay_->setHidden(false);
  }
  ~ReaderTest() override {
    overlay_.reset();
    RunLoop::main().runFor(0);
    MapOverlay::setBookReaderFactory({});
    Clock::setCurrent(nullptr);
  }

  // Gives the book its "picture.png" (a picture of the bundle).
  void writePicture() {
    std::filesystem::copy_file(
        std::string(VELMORA_BUNDLE_DIR) + "/velmoraSampleStories/com.velmora.stories.orion/nebula.png",
        book_.file("picture.png"), std::filesystem::copy_options::overwrite_existing);
  }
  // Writes the book and opens it in the overlay; nullptr when no reader came.
  BookReader* open(const ReaderBookPlan& plan = {}) {
    writeReaderBook(book_.path(), plan);
    return reopen();
  }
  BookReader* reopen() {
    NotificationCenter::defaultCenter().post(SHOW_BOOK_READER, nullptr,
                                             Value(ReaderDict{{"bookFolder", book_.path()}}));
    overlay_->layoutIfNeeded();
    return reader();
  }
  BookReader* reader() const { return dynamic_cast<BookReader*>(overlay_->bookReader()); }
  // The start panel's choice and its play button.
  void start(bool live) {
    BookReaderModeView* panel = reader()->bookReaderModeView();
    ASSERT_NE(panel, nullptr);
    if (live)
      panel->liveModeButtonPressed();
    else
      panel->couchModeButtonPressed();
    panel->playButtonPressed();
  }
  // Moves the clock on in steps, turning the main loop after each.
  void advance(double seconds, double step = 0.05) {
    for (double done = 0; done < seconds - 1e-9;) {
      const double d = std::min(step, seconds - done);
      clock_->advance(d);
      done += d;
      RunLoop::main().runFor(0);
    }
  }
  // Lets the story play until its reader has closed (at most a minute).
  void advanceUntilClosed() {
    for (int i = 0; i < 1200 && overlay_->bookReader(); ++i) advance(0.05);
  }
  // Closes the reader as the program does and lets the closing run.
  void close() {
    NotificationCenter::defaultCenter().post(HIDE_BOOK_READER);
    RunLoop::main().runFor(0);
  }
  static bool screenKeptAwake() {
    return ui::ApplicationSwitches::shared().isOn(ui::ApplicationSwitch::IdleTimerDisabled);
  }
  static Value stored(const std::string& key) { return SettingsManager::sharedManager().objectForKey(key); }

  // The user names a place (as --location does) and its geocoder answers.
  static void placeUserAt(const LocationFix& fix) {
    GeolocationManager::sharedManager().takeLocationFix(fix);
    RunLoop::main().runFor(0);
  }
  // The location menu as the user opens it: what its place rows read.
  static ShownPlace locationMenuPlace() {
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, ui::Screen::main().bounds().width(), 70));
    auto menu = std::make_shared<LocationMenu>();
    menu->setHeaderView(header.get());
    menu->view()->setFrame(ui::Screen::main().bounds());
    menu->layoutSubviews();
    if (!menu->locationNameLabel()) return {};
    return {menu->locationNameLabel()->text(), menu->latitudeLabel()->text(), menu->longitudeLabel()->text(),
            menu->timeZoneLabel()->text()};
  }
  // The latitude the sky map is drawn for (degrees): the altitude of the celestial pole
  // of date, once the map is computed again as the program does at a change of place or time.
  static double mapLatitude() {
    SolarSystemCatalog::sharedCatalog().updateSolarSystem(false);
    ProjectionManager& projection = ProjectionManager::sharedManager();
    projection.refreshAfterTimeChange();
    return projection.altAzFromRaDec({0, float(M_PI / 2)}).alt * 180 / M_PI;
  }

  TemporaryHome home_{"reader-home"};
  TemporaryFolder book_{"reader-book"};
  LogCapture log_;
  std::shared_ptr<ManualClock> clock_;
  std::shared_ptr<MapOverlay> overlay_;
};

}  // namespace velmora::testing
