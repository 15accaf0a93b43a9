#pragma once
// The map tools that take the sky view's touches while one of them is active (the
// selection target, the path finder). They live in the map overlay, above the sky
// map; the application hands them to the sky view.
//
//   isActive     a tool is in use: the view passes its touches on and selects nothing
//   touches*     (ui::Responder) the touches the view passes on
//   close        closes the open tools as their own close button does (Esc on a
//                computer); false when none was open
// Main thread only.
#include "platform/ui/Responder.h"

namespace velmora {

class SkyMapTools : public ui::Responder {
 public:
  virtual bool isActive() const = 0;
  virtual bool close() { return false; }
};

}  // namespace velmora
