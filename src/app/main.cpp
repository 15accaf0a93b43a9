// The program's entry point: the folders, the screen and the host from the command
// line, then the application delegate's launch on the main loop.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticsDataStore.h"
#include "analytics/AnalyticsHitUtil.h"
#include "app/AppDelegate.h"
#include "app/LaunchOptions.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/host/Host.h"
#include "platform/sensors/LocationProvider.h"
#include "platform/ui/Screen.h"
#include "services/TimeManager.h"

namespace {

void usage() {
  std::fprintf(stderr, "usage: velmora [--home DIR] [--bundle DIR] [--date ISO-8601] [--location LAT,LON[,TZ]]\n%s\n",
               velmora::host::hostUsage().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velmora;
  std::vector<std::string> args(argv, argv + argc);
  if (!Paths::applyArguments(args)) {
    std::fprintf(stderr, "velmora: --home and --bundle need a folder\n");
    usage();
    return 2;
  }
  LaunchOptions launchOptions;
  std::string error;
  if (!parseLaunchOptions(args, launchOptions, error)) {
    std::fprintf(stderr, "velmora: %s\n", error.c_str());
    usage();
    return 2;
  }
  std::vector<const char*> rest;
  for (auto& a : args) rest.push_back(a.c_str());
  host::HostOptions hostOptions;
  if (!host::parseHostOptions(static_cast<int>(rest.size()), rest.data(), hostOptions, error)) {
    std::fprintf(stderr, "velmora: %s\n", error.c_str());
    usage();
    return 2;
  }
  if (!hostOptions.remaining.empty()) {
    std::fprintf(stderr, "velmora: unknown argument %s\n", hostOptions.remaining.front().c_str());
    usage();
    return 2;
  }
  if (launchOptions.location) LocationProvider::shared().setFixedLocation(*launchOptions.location);

  // The application object lives for the whole process.
  static auto& delegate = *new AppDelegate();
  auto launch = [&launchOptions] {
    // Usage hits report the screen the program shows, in points.
    graphics::Rect screen = ui::Screen::main().bounds();
    AnalyticsHitUtil::setMainScreenSize(screen.size.width, screen.size.height);
    delegate.didFinishLaunching();
    if (launchOptions.date) TimeManager::sharedManager().setDate(*launchOptions.date);
  };
  int result = host::runHost(hostOptions, launch);
  // The program ends: stored usage hits are saved before the process goes.
  NotificationCenter::defaultCenter().post(kApplicationWillTerminateNotification);
  if (result == 0 && !hostOptions.screenshot.empty())
    logLine("velmora: screenshot written to %s", hostOptions.screenshot.c_str());
  return result;
}
