#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/Host.h"
#include "platform/ui/Window.h"

namespace velmora::host {

bool writeScreenshot(const std::string& path) {
  auto image = ui::Application::shared().composeScreen();
  if (!image) {
    logLine("host: nothing to compose for %s", path.c_str());
    return false;
  }
  return image->writePNG(path);
}

int runHost(const HostOptions& options, const std::function<void()>& launch) {
  return options.headless ? runHeadless(options, launch) : runWindow(options, launch);
}

int runHeadless(const HostOptions& options, const std::function<void()>& launch) {
  ui::Screen::main().configure(options.idiom, options.orientation, options.scale);
  if (launch) launch();
  RunLoop& loop = RunLoop::main();
  loop.runFor(0);
  double seconds = options.seconds.value_or(0);
  if (seconds > 0) loop.runFor(seconds);
  ui::Application::shared().layoutIfNeeded();
  if (!options.screenshot.empty() && !writeScreenshot(options.screenshot)) return 1;
  return 0;
}

}  // namespace velmora::host
