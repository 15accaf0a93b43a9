/*
 * Styles and measures the location menu's small faded texts; each constructor does both for
 * itself, since a virtual call made in a base constructor does not reach the subclass.
 */
#include "settingsmenus/LegendMenuLabel.h"

#include <cctype>

#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Localized.h"

namespace velmora {

namespace {

// Only an ASCII first byte is raised, as changing one byte of a longer UTF-8 letter could break
// it: "now" gives "Now".
std::string capitalized(std::string text) {
  if (!text.empty() && static_cast<unsigned char>(text[0]) < 0x80)
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

LegendMenuLabel::LegendMenuLabel(const std::string& text) : MenuLabel(text) {
  updateAppearance();
  computeNeededSizes();
}

void LegendMenuLabel::updateAppearance() {
  const graphics::TextAttributes small = proxy_.catalogListSmallFontAttributes();
  styleLabel(small, small.foregroundColor.value_or(proxy_.textColor()));
  label_->setAlpha(0.5);
}

void LegendMenuLabel::computeNeededSizes() {
  const float c = proxy_.standardMenuColumWidth(), m = proxy_.listSideMargin();
  // The margins come off before measuring and go back on after: with c = 300 and m = 10, text
  // wraps at 280 and a box 100 wide needs 120.
  const ui::Size box = measure(proxy_.catalogListSmallFontAttributes(), c - 2 * m, 300);
  neededSize_ = {box.width + 2 * m, box.height};
}

NowButton::NowButton() : LegendMenuLabel(capitalized(localized("now"))) {
  updateAppearance();
  computeNeededSizes();
}

void NowButton::updateAppearance() {
  styleLabel(proxy_.catalogListSmallFontAttributes(), proxy_.actuatorColor());
  label_->setAlpha(0.5);
}

}  // namespace velmora
