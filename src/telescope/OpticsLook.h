#pragma once
// The colours, fonts and metrics the optics views draw with, for the main screen's idiom
// and the night-vision setting of the moment. The spacing between items is the menus'
// shared margin; the rest are the menus' values for lists, titles and icons, gathered here
// so that the optics views read one small record.
//
//   OpticsLook::current()     the look now (idiom of the main screen, "NightVision" setting)
//   OpticsLook::forIdiom      the look of an idiom, in day or night colours (tests)
// Main thread only.
#include "platform/graphics/Color.h"
#include "platform/graphics/Text.h"

namespace velmora {

struct OpticsLook {
  bool iPad = true;
  bool nightVision = false;

  // Metrics, points.
  double menuItemsMargin = 13;  // between items and list rows
  double iconSize = 64;         // a list row's icon
  double topScreenGapSize = 70;
  double shopButtonWidth = 112;  // a kind button's icon

  // Colours.
  graphics::Color titleColor, textColor, altColor, actuatorColor;

  // Fonts (the colour of each use is one of the colours above).
  graphics::Font listSmallFont;          // rows and kind buttons (altColor)
  graphics::Font listSelectedSmallFont;  // a selected row (titleColor)
  double listSelectedStrokeWidth = 8;    // outline weight of the selected rows' text
  graphics::Font menuTitleFont;          // an editor's entries
  graphics::Font detailedViewFont;       // an editor's legends
  graphics::Font summaryFont;            // the one-line optics summary

  static OpticsLook current();
  static OpticsLook forIdiom(bool iPad, bool nightVision);
};

}  // namespace velmora
