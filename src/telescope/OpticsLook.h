#pragma once
// The colours, fonts and metrics the optics views draw with: a snapshot of the menus'
// shared look taken when a view is made, so that the optics views read one small record.
//
//   OpticsLook::current()     the shared look now (the main screen's idiom, night vision)
//   OpticsLook::fromProxy     the snapshot of any look
//   OpticsLook::forIdiom      the same values for an idiom, in day or night colours, without
//                             a look object (tests of the views)
// Main thread only.
#include "platform/graphics/Color.h"
#include "platform/graphics/Text.h"

namespace velmora {

class MenuAppearanceProxy;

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
  static OpticsLook fromProxy(const MenuAppearanceProxy& proxy);
  static OpticsLook forIdiom(bool iPad, bool nightVision);
};

}  // namespace velmora
