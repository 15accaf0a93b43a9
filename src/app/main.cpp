// The program's entry point: the folders, the screen and the host from the command
// line, then the application delegate's launch on the main loop.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticsDataStore.h"
#include "analytics/AnalyticsHitUtil.h"
#include "app/AppDelegate.h"
#include "app/LaunchOptions.h"
#include "app/ProgramStart.h"
#include "browser/CatalogBrowser.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/Host.h"
#include "platform/media/MediaOutput.h"
#include "platform/sensors/LocationProvider.h"
#include "platform/ui/Screen.h"
#include "projection/ProjectionManager.h"
#include "reader/BookReader.h"
#include "services/GeolocationManager.h"
#include "services/SettingsManager.h"
#include "services/TimeManager.h"
#include "skymap/Skyview.h"
#include "skymap/VelmoraShareImageSource.h"
#include "stories/BookSettingsManager.h"

namespace {

#ifndef VELMORA_VERSION
#define VELMORA_VERSION "unknown"
#endif

void usage(std::FILE* out) {
  std::fprintf(out,
               "usage: velmora [options]\n"
               "  --date DATE              the map stands at this instant, ISO-8601 (no zone: UTC),\n"
               "                           years %d to %d\n"
               "  --location LAT,LON[,TZ]  the place: degrees north and east, time-zone name\n"
               "  --look-at RA,DEC         the map turns to this point of the sky (degrees, J2000)\n"
               "  --animation FILE         the map plays this story animation descriptor\n"
               "  --story FOLDER[,MODE]    the story of this folder opens; MODE couch or live plays it\n"
               "  --share-photo HASH       the map shows this shared photo\n"
               "  --search NAME            the catalogue menu searches this name (--device iphone)\n"
               "  --story-shop REFERENCE   the stories menu opens on this story (\"orion\")\n"
               "  --home DIR  --bundle DIR\n"
               "%s"
               "  --help, -h  --version\n",
               velmora::kFirstYear, velmora::kLastYear, velmora::host::hostUsage().c_str());
}

// What the sky map is asked to show once it is up: a point to turn to, and an
// animation descriptor to play, posted as a story's map search and animation item
// post them.
void showOnTheMap(const velmora::LaunchOptions& options) {
  using namespace velmora;
  if (options.lookAt)
    NotificationCenter::defaultCenter().post(kMapSearchRequested, nullptr, lookAtMapSearch(*options.lookAt));
  if (options.sharePhoto)
    NotificationCenter::defaultCenter().post(kDisplayVelmorashareImageOnMap, nullptr,
                                             Value(Value::Dictionary{{"imageHash", Value(*options.sharePhoto)}}));
  if (options.animation) {
    Result<Value> descriptor = readPropertyListFile(*options.animation);
    if (!descriptor || !descriptor.value().isArray()) {
      logLine("velmora: %s is not an animation descriptor (a property list holding an array)",
              options.animation->c_str());
      return;
    }
    Value::Dictionary info;
    info.set("animationDescriptor", std::move(descriptor).value());
    info.set("bookFolder", std::filesystem::absolute(*options.animation).parent_path().string());
    static int sender;  // the launch stands for the story's animation item
    NotificationCenter::defaultCenter().post(kTheaterSendsAnimation, &sender, Value(std::move(info)));
  }
  if (options.story) {
    const std::string folder = std::filesystem::absolute(*options.story).string();
    NotificationCenter::defaultCenter().post(SHOW_BOOK_READER, nullptr,
                                             Value(Value::Dictionary{{"bookFolder", folder}}));
    BookReader* reader = BookReader::shown();
    if (!reader) {
      logLine("velmora: %s holds no story", folder.c_str());
    } else if (options.storyMode && reader->bookReaderModeView()) {
      BookReaderModeView* panel = reader->bookReaderModeView();
      if (*options.storyMode == "live" && !panel->bookCanBePlayedInRealTime()) {
        logLine("velmora: the story in %s offers no live mode now: it plays from the couch", folder.c_str());
      }
      if (*options.storyMode == "live")
        panel->liveModeButtonPressed();
      else
        panel->couchModeButtonPressed();
      panel->playButtonPressed();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velmora;
  applyProgramHeapPolicy();
  makeNewFilesPrivate();
  noteGivenDescriptors();
  std::vector<std::string> args(argv, argv + argc);
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      usage(stdout);
      return 0;
    }
    if (args[i] == "--version") {
      std::printf("velmora %s\n", VELMORA_VERSION);
      return 0;
    }
  }
  if (!Paths::applyArguments(args)) {
    std::fprintf(stderr, "velmora: --home and --bundle need a folder\n");
    usage(stderr);
    return 2;
  }
  LaunchOptions launchOptions;
  std::string error;
  if (!parseLaunchOptions(args, launchOptions, error)) {
    std::fprintf(stderr, "velmora: %s\n", error.c_str());
    usage(stderr);
    return 2;
  }
  std::vector<const char*> rest;
  for (auto& a : args) rest.push_back(a.c_str());
  host::HostOptions hostOptions;
  if (!host::parseHostOptions(static_cast<int>(rest.size()), rest.data(), hostOptions, error)) {
    std::fprintf(stderr, "velmora: %s\n", error.c_str());
    usage(stderr);
    return 2;
  }
  if (!hostOptions.remaining.empty()) {
    std::fprintf(stderr, "velmora: unknown argument %s\n", hostOptions.remaining.front().c_str());
    usage(stderr);
    return 2;
  }
  // Without its data the program would only show a black screen.
  if (std::string problem = Paths::bundleProblem(); !problem.empty()) {
    std::fprintf(stderr, "velmora: no data bundle: %s (give its folder with --bundle)\n", problem.c_str());
    return 1;
  }
  // The home holds the settings and a password: one that another user could reach is
  // refused before a byte is written there, saying why and what to do.
  if (std::string problem = Paths::homeProblem(); !problem.empty()) {
    std::fprintf(stderr, "velmora: the home folder cannot be used: %s\n", problem.c_str());
    return 1;
  }
  startProgramServices();
  if (launchOptions.location) LocationProvider::shared().setFixedLocation(*launchOptions.location);
  // Headless, sound and movies play to fake sinks.
  if (hostOptions.headless) setMediaOutput(MediaOutput::Fake);

  // The application object lives for the whole process.
  static auto& delegate = *new AppDelegate();
  auto launch = [&launchOptions] {
    // Usage hits report the screen the program shows, in points.
    graphics::Rect screen = ui::Screen::main().bounds();
    AnalyticsHitUtil::setMainScreenSize(screen.size.width, screen.size.height);
    // The place and the date go in before the delegate makes the map, so that it
    // computes the sky of that place and instant from its first frame. The settings
    // come first (the delegate's own call then finds nothing to do): a first run
    // clears them, and with them a place stored before.
    SettingsManager::resetDefaultsIfNeeded();
    // Settings left changed by a story that never closed come back before the place
    // and the date given replace theirs.
    BookSettingsManager::restoreSettingsLeftByInterruptedStory();
    // The place first: the device's time zone is the present place's from its creation
    // on, so that every clock reads the place's time. A place given replaces the stored
    // one; later location requests answer it too.
    GeolocationManager& place = GeolocationManager::sharedManager();
    if (launchOptions.location) place.takeLocationFix(*launchOptions.location);
    // --date names an instant, which the map then shows (whatever the computer's zone).
    if (launchOptions.date) TimeManager::sharedManager().setDate(TimeManager::dateShowingInstant(*launchOptions.date));
    delegate.didFinishLaunching();
    {
      // The place the map was computed for, not the one stored in the settings, and the
      // map's time on that place's clock.
      std::string zone = place.presentLocation()["TimeZone"]["FullName"].string();
      const DateFormatter clock("yyyy-MM-dd HH:mm:ss");
      logLine("velmora: the map shows JD %.6f at %.4f,%.4f (%s), %s on the place's clock",
              TimeManager::sharedManager().julianDate(), place.presentLocationLatitude(),
              place.presentLocationLongitude(), zone.empty() ? "unknown" : zone.c_str(),
              clock.string(TimeManager::sharedManager().date()).c_str());
    }
    if (launchOptions.lookAt || launchOptions.animation || launchOptions.story || launchOptions.sharePhoto)
      RunLoop::main().post([&] { showOnTheMap(launchOptions); });
    if (launchOptions.storyShop)
      RunLoop::main().post([&] {
        NotificationCenter::defaultCenter().post(
            "STORY_SHOP_DISPLAY_REQUEST", nullptr,
            Value(Value::Dictionary{{"reference", Value(*launchOptions.storyShop)}}));
      });
    if (launchOptions.search)
      RunLoop::main().post([&] {
        NotificationCenter::defaultCenter().post(kCatalogSearchRequested, nullptr,
                                                 Value(Value::Dictionary{{"text", Value(*launchOptions.search)}}));
      });
  };
  int result = host::runHost(hostOptions, launch);
  // The program ends: stored usage hits are saved before the process goes.
  NotificationCenter::defaultCenter().post(kApplicationWillTerminateNotification);
  endProgramServices();
  return result;
}
