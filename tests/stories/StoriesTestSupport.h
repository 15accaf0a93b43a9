#pragma once
// What the story tests share: a delegate that writes down every report it hears
// ("didStartPlaying <name>"), a main loop turned on the manual clock, and property
// lists written into a test's book folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "stories/MediaController.h"

namespace velmora::testing {

// Writes "<report> <name of the node>" for every report, the node named through
// `names` (its address otherwise).
class ReportLog : public MediaControllerDelegate {
 public:
  std::vector<std::string> reports;
  std::map<const MediaController*, std::string> names;

  void didStartPlaying(MediaController& m) override { note("didStartPlaying", m); }
  void didFinishedPlaying(MediaController& m) override { note("didFinishedPlaying", m); }
  void didPausePlaying(MediaController& m) override { note("didPausePlaying", m); }
  void didUnpausePlaying(MediaController& m) override { note("didUnpausePlaying", m); }
  void cannotPlay(MediaController& m) override { note("cannotPlay", m); }
  void cannotStop(MediaController& m) override { note("cannotStop", m); }
  void cannotPause(MediaController& m) override { note("cannotPause", m); }
  void cannotUnpause(MediaController& m) override { note("cannotUnpause", m); }
  std::string description() const override { return "[reader]"; }

  std::size_t count(const std::string& report) const {
    return std::size_t(std::count(reports.begin(), reports.end(), report));
  }
  std::string last() const { return reports.empty() ? std::string() : reports.back(); }

 private:
  void note(const char* what, MediaController& m) {
    auto it = names.find(&m);
    reports.push_back(std::string(what) + " " + (it == names.end() ? m.identity() : it->second));
  }
};

// Every notification of the default centre named `name`, in order.
struct Posted {
  std::vector<Notification> notifications;
  ObserverToken token;
  explicit Posted(const char* name) {
    token = NotificationCenter::defaultCenter().addObserver(
        name, nullptr, [this](const Notification& n) { notifications.push_back(n); });
  }
  std::size_t size() const { return notifications.size(); }
};

// A manual clock for the test's life, and the main loop turned as it advances.
class ManualTime {
 public:
  explicit ManualTime(Date start = 0) : clock_(std::make_shared<ManualClock>(start)) { Clock::setCurrent(clock_); }
  ~ManualTime() { Clock::setCurrent(nullptr); }
  ManualTime(const ManualTime&) = delete;
  ManualTime& operator=(const ManualTime&) = delete;

  // Moves on by `seconds` in steps of at most `step`, turning the main loop after each.
  void advance(double seconds, double step = 0.01) {
    for (double done = 0; done < seconds - 1e-9;) {
      const double d = std::min(step, seconds - done);
      clock_->advance(d);
      done += d;
      RunLoop::main().runFor(0);
    }
  }
  ManualClock& clock() { return *clock_; }

 private:
  std::shared_ptr<ManualClock> clock_;
};

// Writes `value` as the XML property list <folder>/<name> (folders on the way made).
inline void writePlist(const std::string& folder, const std::string& name, const Value& value) {
  const std::string path = folder + "/" + name;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_TRUE(writePropertyListFile(path, value).ok()) << path;
}

}  // namespace velmora::testing
