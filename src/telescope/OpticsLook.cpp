/*
 * Fills one flat record of colours, fonts and sizes in either of two ways: by copying a menu look
 * or by picking fixed values for an idiom and night mode. A field that a filler leaves out keeps
 * the struct's default, and the default sizes are those of an iPad. A record does not follow later
 * changes, so a switch of night vision needs a new one.
 */
#include "telescope/OpticsLook.h"

#include "menus/MenuAppearanceProxy.h"

namespace velmora {

using graphics::Color;
using graphics::Font;

OpticsLook OpticsLook::current() { return fromProxy(MenuAppearanceProxy::proxy()); }

OpticsLook OpticsLook::fromProxy(const MenuAppearanceProxy& p) {
  OpticsLook l;
  l.iPad = p.isIPad();
  l.nightVision = p.nightVision();
  l.menuItemsMargin = p.menuItemsMargin();
  l.iconSize = p.iconSize();
  l.topScreenGapSize = p.topScreenGapSize();
  l.shopButtonWidth = p.shopButtonWidth();
  l.titleColor = p.titleColor();
  l.textColor = p.textColor();
  l.altColor = p.altColor();
  l.actuatorColor = p.actuatorColor();
  // Stands in wherever the look's text attributes carry no font.
  const Font fallback = Font::systemFont(17);
  l.listSmallFont = p.catalogListSmallFontAttributes().font.value_or(fallback);
  const graphics::TextAttributes selected = p.catalogListSelectedSmallFontAttributes();
  l.listSelectedSmallFont = selected.font.value_or(fallback);
  l.listSelectedStrokeWidth = selected.strokeWidth;
  l.menuTitleFont = p.menuTitleFontAttributes().font.value_or(fallback);
  l.detailedViewFont = p.detailedViewFontAttributes().font.value_or(fallback);
  // Chosen here and not read from the look; forIdiom repeats the same choice, so change both
  // together.
  l.summaryFont = l.iPad ? Font::named("HelveticaNeue-Light", 14) : Font::named("HelveticaNeue", 10);
  return l;
}

// Nothing here reads the shared look, so a change made there must be repeated by hand. For
// example, forIdiom(false, true) gives a margin of 7, icons of 54 and colours with only a red
// part.
OpticsLook OpticsLook::forIdiom(bool iPad, bool nightVision) {
  OpticsLook l;
  l.iPad = iPad;
  l.nightVision = nightVision;
  l.menuItemsMargin = iPad ? 13 : 7;
  l.iconSize = iPad ? 64 : 54;
  l.topScreenGapSize = 70;
  l.shopButtonWidth = iPad ? 112 : 53;
  if (nightVision) {
    l.titleColor = Color::rgba(0.79, 0, 0);
    l.textColor = Color::rgba(0.8, 0, 0);
    l.altColor = Color::rgba(0.58, 0, 0);
    l.actuatorColor = Color::rgba(1, 0, 0);
  } else {
    l.titleColor = Color::rgba(0.53, 0.85, 1);
    l.textColor = Color::rgba(0.54, 0.70, 0.84);
    l.altColor = Color::rgba(0.39, 0.61, 0.75);
    l.actuatorColor = Color::rgba(1, 0.5, 0);
  }
  l.listSmallFont = Font::named("HelveticaNeue-Light", iPad ? 17 : 15);
  l.listSelectedSmallFont = Font::named("HelveticaNeue-UltraLight", iPad ? 20 : 15);
  l.listSelectedStrokeWidth = 8;
  l.menuTitleFont = Font::named("HelveticaNeue-UltraLight", iPad ? 40 : 35);
  l.detailedViewFont = Font::named("HelveticaNeue-UltraLight", iPad ? 23 : 17);
  l.summaryFont = iPad ? Font::named("HelveticaNeue-Light", 14) : Font::named("HelveticaNeue", 10);
  return l;
}

}  // namespace velmora
