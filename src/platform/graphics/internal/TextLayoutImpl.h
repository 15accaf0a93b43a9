#pragma once
// Private to the graphics area: the Pango objects behind a TextLayout.
#include <pango/pangocairo.h>

#include "platform/graphics/Text.h"

namespace velmora::graphics {

struct TextLayout::Impl {
  PangoContext* context = nullptr;
  PangoLayout* layout = nullptr;
  int visibleLines = 0;     // lines drawn and measured
  double blockOffsetX = 0;  // alignment shift of an unwrapped block (points, relative to the given width)
  double width = 0;
  ~Impl();
};

// A Pango context for layouts of the calling thread: 72 dpi (1 point = 1 unit),
// unhinted metrics so that sizes do not depend on the drawing scale.
PangoContext* newPangoContext();
PangoFontDescription* newFontDescription(const Font& font);

}  // namespace velmora::graphics
