/*
 * Turns argv into a HostOptions, reading left to right from argv[1] and stopping at the first bad
 * value with a message in error. Fields set before that point keep their new values, so after
 * false the options are partly filled. An option given twice takes its last value.
 */
#include "platform/host/HostOptions.h"

#include <cmath>
#include <cstdlib>

namespace velmora::host {

std::string hostUsage() {
  return "  --headless  --seconds S  --screenshot FILE.png  --device ipad|iphone\n"
         "  --orientation landscape|portrait  --scale 1|2\n";
}

bool parseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Moves i onto the value, so the loop does not read it again as an option. The next argument
    // is taken whatever it looks like: "--seconds --headless" fails as a bad number.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--seconds") {
      if (!value(v)) return false;
      char* end = nullptr;
      double s = std::strtod(v.c_str(), &end);
      // strtod stops at the first character it cannot use, so "5x" leaves end on the x. An empty
      // string leaves end on its terminator and needs its own test, and NaN passes both range
      // comparisons, hence isfinite.
      if (v.empty() || *end != 0 || !std::isfinite(s) || s < 0 || s > 86400) {
        error = "--seconds wants a number of seconds from 0 to 86400, not \"" + v + "\"";
        return false;
      }
      options.seconds = s;
    } else if (arg == "--screenshot") {
      if (!value(options.screenshot)) return false;
      if (options.screenshot.empty()) {
        error = "--screenshot wants a file name";
        return false;
      }
    } else if (arg == "--device") {
      if (!value(v)) return false;
      if (v == "ipad")
        options.idiom = ui::UserInterfaceIdiom::Pad;
      else if (v == "iphone")
        options.idiom = ui::UserInterfaceIdiom::Phone;
      else {
        error = "--device wants ipad or iphone, not \"" + v + "\"";
        return false;
      }
    } else if (arg == "--orientation") {
      if (!value(v)) return false;
      if (v == "landscape")
        options.orientation = ui::InterfaceOrientation::LandscapeRight;
      else if (v == "portrait")
        options.orientation = ui::InterfaceOrientation::Portrait;
      else {
        error = "--orientation wants landscape or portrait, not \"" + v + "\"";
        return false;
      }
    } else if (arg == "--scale") {
      if (!value(v)) return false;
      if (v == "1" || v == "2")
        options.scale = v == "1" ? 1 : 2;
      else {
        error = "--scale wants 1 or 2, not \"" + v + "\"";
        return false;
      }
    } else {
      // The value of an unknown option is kept as an entry of its own.
      options.remaining.push_back(arg);
    }
  }
  return true;
}

}  // namespace velmora::host
