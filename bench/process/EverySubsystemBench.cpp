// Peak memory of the whole program with every subsystem opened once in one run, as a
// user opens them one after the other on a tablet: the sky map, a catalogue search,
// an object page with its graphs (Jupiter), the space view and back, the stories menu,
// a story played, the telescope menu. Prints the process's peak resident memory after
// each step (MiB, the operating system's own high-water mark), and the time from the
// process's start (its libraries loaded) to its first frame composed; not asserted.
//
// Headless (GL ES on Mesa's surfaceless platform): run with EGL_PLATFORM=surfaceless.
// The home is a fresh temporary folder; the content server is a loopback port nothing
// answers on. bench/process/startup.sh measures the sky map alone from outside.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ProgramBench.h"
#include "app/AppDelegate.h"
#include "app/MainViewController.h"
#include "app/ProgramStart.h"
#include "browser/CatalogBrowser.h"
#include "browser/CatalogsMenuContent.h"
#include "detailviews/ObjectPageMakers.h"
#include "menus/MapTargetToolsSkyView.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MediaOutput.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "projection/ProjectionManager.h"
#include "reader/BookReader.h"
#include "reader/BookReaderModeView.h"

using namespace velmora;

namespace {

double peakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // kB on Linux
}

// Seconds since the process started (the kernel counts its start in clock ticks since boot).
double secondsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {}
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return double(now.tv_sec) + now.tv_nsec * 1e-9 - std::stod(field) / double(sysconf(_SC_CLK_TCK));
}

// What the user would see after a step: the main loop's work for a while, then a frame.
void settle(double seconds) {
  RunLoop::main().runFor(seconds);
  ui::Application::shared().layoutIfNeeded();
  benchmark::DoNotOptimize(ui::Application::shared().composeScreen());
}

void post(const char* name, Value info = {}) { NotificationCenter::defaultCenter().post(name, nullptr, info); }

void BM_EverySubsystemOnce(benchmark::State& state) {
  setMediaOutput(MediaOutput::Fake);
  const std::string home = startAsTheProgramDoes(state, "every-subsystem", VELMORA_BUNDLE_DIR);
  if (home.empty()) return;
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
  for (auto _ : state) {
    static AppDelegate& delegate = *new AppDelegate();
    delegate.didFinishLaunching();
    MainViewController& main = *delegate.mainViewController();
    RunLoop::main().runFor(0);
    ui::Application::shared().layoutIfNeeded();
    benchmark::DoNotOptimize(ui::Application::shared().composeScreen());
    state.counters["0_first_frame_s"] = secondsSinceProcessStart();
    settle(0.5);
    state.counters["1_map_MiB"] = peakMiB();

    // A step that did not open what it should is named at the end (the figures would lie).
    std::string missed;
    auto check = [&](bool opened, const char* what) {
      if (!opened) missed += std::string(missed.empty() ? "not opened: " : ", ") + what;
    };
    auto menuShown = [&] { return main.menuManager()->menuContainer().menu() != nullptr; };

    post(kCatalogSearchRequested, Value(Value::Dictionary{{"text", "M31"}}));
    settle(1.0);
    check(menuShown(), "the catalogue menu");
    state.counters["2_search_MiB"] = peakMiB();

    auto page = detailedViewForKind("P", 6);
    check(page != nullptr, "Jupiter's page");
    if (page) {
      ui::Application::shared().keyWindow()->addSubview(page->view());
      page->contentDidAppear();
      settle(0.5);
      page->cancelPendingInternetAccesses();
      page->view()->removeFromSuperview();
    }
    state.counters["3_page_MiB"] = peakMiB();

    main.spaceViewRequested();
    settle(1.0);
    check(main.spaceView() != nullptr, "the space view");
    main.skyViewRequested();
    settle(0.5);
    state.counters["4_space_MiB"] = peakMiB();

    post("STORY_SHOP_DISPLAY_REQUEST", Value(Value::Dictionary{{"reference", "orion"}}));
    settle(1.0);
    check(menuShown(), "the stories menu");
    state.counters["5_stories_MiB"] = peakMiB();

    const std::string story = std::string(VELMORA_BUNDLE_DIR) + "/velmoraSampleStories/com.velmora.stories.orion";
    post(SHOW_BOOK_READER, Value(Value::Dictionary{{"bookFolder", story}}));
    BookReader* reader = BookReader::shown();
    check(reader && reader->bookReaderModeView(), "the story");
    if (reader && reader->bookReaderModeView()) {
      reader->bookReaderModeView()->couchModeButtonPressed();
      reader->bookReaderModeView()->playButtonPressed();
    }
    settle(3.0);
    state.counters["6_story_MiB"] = peakMiB();

    post(kTargetToolRequestTelescope, Value(Value::Dictionary{{"tag", 6}}));
    settle(1.0);
    check(menuShown(), "the telescope menu");
    state.counters["7_telescope_MiB"] = peakMiB();
    if (!missed.empty()) state.SkipWithError(missed.c_str());
  }
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_EverySubsystemOnce)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
