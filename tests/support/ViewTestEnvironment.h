#pragma once
// What the tests of the main views (the sky view, the space view) share: the program's
// environment on a manual clock, turning the main loop while the clock moves on, and a
// recorder of notifications.
//
//   beginViewTestEnvironment(date)   the real bundle, a manual clock at `date` (seconds since
//                                    2001), the seams wired as at launch with the
//                                    solar-system computers on that clock, a tablet screen
//                                    in landscape at scale 1, and no network
//   endViewTestEnvironment()         undoes it (once the view is gone)
//   advanceClock(clock, s, step)     moves the clock on and turns the main loop, step by step
//   recordNotifications(name)        every notification of the default centre of that name
// Header only: a test program that includes it links the app library.
#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/ServiceWiring.h"
#include "ephemeris/SolarSystemComputer.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Screen.h"

namespace velmora::testing {

inline std::shared_ptr<ManualClock> beginViewTestEnvironment(Date date) {
  Paths::setBundle(VELMORA_BUNDLE_DIR);
  auto clock = std::make_shared<ManualClock>(date);
  Clock::setCurrent(clock);
  // The seams wired as the program wires them at launch; then the solar-system
  // computers follow the manual clock's map time (else they would read the time
  // manager's real time).
  wireSharedServices();
  SolarSystemEnvironment environment;
  environment.mapDate = [clock] { return clock->now(); };
  SolarSystemComputer::setEnvironment(std::move(environment));
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
  // A view asks the content server for the nearby towns: no test may reach the
  // network, so what escapes the caches is refused at once on loopback.
  setenv("VELMORA_CONTENT_SERVER", "http://127.0.0.1:9/", 1);
  return clock;
}

inline void endViewTestEnvironment() {
  RunLoop::main().runFor(0);
  unsetenv("VELMORA_CONTENT_SERVER");
  Clock::setCurrent(nullptr);
  SolarSystemComputer::setEnvironment({});
  UserDefaults::standard().synchronize();
}

inline void advanceClock(ManualClock& clock, double seconds, double step = 0.01) {
  for (double done = 0; done < seconds - 1e-12;) {
    double d = std::min(step, seconds - done);
    clock.advance(d);
    done += d;
    RunLoop::main().runFor(0);
  }
}

struct NotificationRecorder {
  std::vector<Notification> posted;
  ObserverToken token;
};

inline std::unique_ptr<NotificationRecorder> recordNotifications(const char* name) {
  auto r = std::make_unique<NotificationRecorder>();
  NotificationRecorder* raw = r.get();
  r->token = NotificationCenter::defaultCenter().addObserver(
      name, nullptr, [raw](const Notification& n) { raw->posted.push_back(n); });
  return r;
}

}  // namespace velmora::testing
