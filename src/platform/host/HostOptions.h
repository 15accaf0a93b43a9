#pragma once
// The command-line options of the hosts: which host, how long, the screenshot, and
// the screen (device, orientation, scale). Other arguments are left for the program.
//
//   --headless              no window: run the main loop, then write the screenshot
//   --seconds S             run the main loop S seconds (headless: 0 = what the start set going, a
//                           second at most; window: until closed)
//   --screenshot FILE.png   write the composed screen when the host ends
//   --device ipad|iphone    screen size and idiom (iPad by default)
//   --orientation landscape|portrait   (landscape by default)
//   --scale 1|2             pixels per point (1 by default)
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Screen.h"

namespace velmora::host {

struct HostOptions {
  bool headless = false;
  std::optional<double> seconds;
  std::string screenshot;
  ui::UserInterfaceIdiom idiom = ui::UserInterfaceIdiom::Pad;
  ui::InterfaceOrientation orientation = ui::InterfaceOrientation::LandscapeRight;
  double scale = 1;
  std::vector<std::string> remaining;  // arguments the hosts do not know, in order
};

// Parses argv[1..]; false with a message in `error` on a bad value.
bool parseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error);
std::string hostUsage();

}  // namespace velmora::host
