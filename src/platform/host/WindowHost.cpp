#include <SDL.h>

#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/Host.h"
#include "platform/host/internal/SdlEvents.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

namespace velmora::host {

namespace {

// Copies the composed screen onto the window's surface (no GL: the GL views were read back).
bool present(SDL_Window* window) {
  auto image = ui::Application::shared().composeScreen();
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (!image || !target) return false;
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(image->data(), image->pixelWidth(), image->pixelHeight(), 32,
                                                           image->stride(), SDL_PIXELFORMAT_ARGB8888);
  if (!source) return false;
  SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  SDL_BlitSurface(source, nullptr, target, nullptr);
  SDL_FreeSurface(source);
  return SDL_UpdateWindowSurface(window) == 0;
}

// What the window shows, read back from its surface.
bool writeWindowScreenshot(SDL_Window* window, const std::string& path) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return false;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return false;
  auto image = graphics::Image::create(argb->w, argb->h, ui::Screen::main().scale());
  bool ok = false;
  if (image) {
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
      const auto* in = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                              std::size_t(y) * argb->pitch);
      std::uint32_t* out = image->row(y);
      for (int x = 0; x < argb->w; ++x) out[x] = in[x] | 0xFF000000u;  // the window is opaque
    }
    SDL_UnlockSurface(argb);
    ok = image->writePNG(path);
  }
  SDL_FreeSurface(argb);
  return ok;
}

}  // namespace

int runWindow(const HostOptions& options, const std::function<void()>& launch) {
  ui::Screen& screen = ui::Screen::main();
  screen.configure(options.idiom, options.orientation, options.scale);
  // The window's surface stays a plain bitmap: SDL must not back it with a GL context of
  // its own, which would take the thread from the GL views' contexts.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    logLine("host: cannot open a window (%s); --headless runs without a display", SDL_GetError());
    return 1;
  }
  graphics::Size px = screen.pixelSize();
  SDL_Window* window = SDL_CreateWindow("Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(px.width),
                                        int(px.height), SDL_WINDOW_SHOWN);
  if (!window) {
    logLine("host: cannot create the window (%s)", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 1;
  }
  if (launch) launch();
  auto layout = startLayoutCycle();
  SdlEventTranslator input(screen.scale(), int(px.width), int(px.height));
  RunLoop& loop = RunLoop::main();
  auto clock = [] { return Clock::current()->monotonic(); };
  double start = clock();
  bool running = true, first = true;
  int status = 0;
  while (running) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      std::vector<std::vector<ui::TouchInput>> touches;
      HostAction action = input.translate(event, touches);
      for (auto& t : touches) ui::Application::shared().sendTouches(t, clock());
      if (action == HostAction::Quit) running = false;
      if (action == HostAction::ToggleKeyboard) ui::Keyboard::shared().toggle();
      if (action == HostAction::Rotate) {
        ui::Application::shared().rotateTo(nextOrientation(screen.orientation()));
        px = screen.pixelSize();
        SDL_SetWindowSize(window, int(px.width), int(px.height));
        input.setWindowSize(int(px.width), int(px.height));
        first = true;
      }
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) first = true;
    }
    loop.runFor(1.0 / 120);
    if (ui::takeScreenNeedsDisplay() || first) {
      if (!present(window)) logLine("host: cannot present the screen (%s)", SDL_GetError());
      first = false;
    }
    if (options.seconds && *options.seconds > 0 && clock() - start >= *options.seconds) running = false;
  }
  if (!options.screenshot.empty() && !writeWindowScreenshot(window, options.screenshot)) {
    logLine("host: cannot write %s", options.screenshot.c_str());
    status = 1;
  }
  layout->invalidate();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return status;
}

}  // namespace velmora::host
