#include "app/ProgramStart.h"

#include "platform/foundation/HeapPolicy.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/FontSetup.h"
#include "platform/graphics/GLContext.h"
#include "platform/net/URLConnection.h"

namespace velmora {

void applyProgramHeapPolicy() { applyHeapPolicy(); }

void startProgramServices() {
  // Before threads that load libraries start: the transfer library's set-up and the
  // creation of the settings' writer thread would wait for them (both take the dynamic
  // loader's locks).
  URLConnection::initialiseTransfers();
  UserDefaults::standard().startWriter();
  // The fonts' configuration and the GL driver are read on other cores while the map
  // is set up.
  graphics::startLoadingFonts();
  graphics::GLContext::startOpeningDisplay();
}

void endProgramServices() { graphics::GLContext::finishOpeningDisplay(); }

}  // namespace velmora
