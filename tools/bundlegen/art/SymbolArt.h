#pragma once
// The white-on-transparent symbols the layers tint: compass letters, planet glyphs and
// dots, zodiac signs, markers of searched objects, targets, the finder arrow, the
// ecliptic dash. Glyphs come from a font file; the rest is drawn with cairo.
#include <string>

#include "ArtCanvas.h"
#include "ArtTable.h"

namespace velmora::bundlegen {

// Draws the symbol of a table entry at the entry's size; false for a name that is not a
// symbol or a glyph the font lacks.
bool drawSymbol(const ArtEntry& entry, const FontFace& font, ArtMask& out);

}  // namespace velmora::bundlegen
