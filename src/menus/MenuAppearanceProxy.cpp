/*
 * Answers every question about look from three sources: a metrics table picked by device class, a
 * palette picked by the night-vision flag, and the main screen's current bounds and orientation.
 * The metric getters read straight from the table, while the text sets combine a font size for the
 * device with, in most of them, a colour getter's current result. The derived sizes build on the
 * metric getters and availableWidth(), so a changed table entry also moves the pages computed from
 * it. The flag is the only mutable state. Colours, sets and sizes are returned by value, so
 * callers ask again after a night-vision change or a rotation.
 */
#include "menus/MenuAppearanceProxy.h"

#include <mutex>

#include "platform/foundation/SharedInstances.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"

namespace velmora {
namespace {

using graphics::Color;
using graphics::Font;
using graphics::TextAttributes;

// The layout metrics of one device class, points.
struct Metrics {
  // Both tables below fill these fields by position, and they are all floats, so a swapped pair of
  // values still compiles. Add or move a field here and in both tables together; a table left one
  // value short would silently give its last field 0. Not every entry is a length: speedLimit is a
  // speed, and the four background entries are alpha or luminosity factors.
  float iconContainerSize, iconSize, iconMargin, topScreenGapSize, elastiticyLength, handleTouchSize, speedLimit,
      listTopMargin, listSideMargin, standardMenuColumWidth, maximumMenuColumnWidth, menuItemsMargin, sliderHeight,
      backgroundMinimumAlpha, backgroundMinimumLuminosity, backgroundMinimumAlphaOpenning,
      backgroundMaximumAlphaOpenning, titleHeight, shortTitleHeight, subtitleHeight, searchBarHeight, searchBarWidth,
      menuWidth, minimalViewSizePortrait, minimalViewSizeLandscape, illustrationHeight,
      shortLandscapeIllustrationHeight, shortPortraitIllustrationWidth, shopButtonWidth, shopCellMargin, shopIconWidth,
      shopIconHeight, menuHandleHeight, menuHandleWidth, compassIconSize, calendarHeaderSize, calendarMarginSize;
};

constexpr Metrics kPhone{78, 54, 12,  70, 50,  50,  1000, 10,  10,  160, 230, 7,   50,  0.9f, 1.0f, 0.3f, 1.0f, 40, 20,
                         15, 34, 284, 0,  200, 150, 150,  150, 150, 53,  40,  114, 114, 13,   58,   50,   70,   20};
constexpr Metrics kPad{96, 64, 16,  70,  50,  50,  2000, 10,  10,  384, 500, 13,  50,  0.9f, 1.0f, 0.3f, 1.0f, 44, 17,
                       17, 50, 500, 300, 270, 300, 200,  200, 300, 112, 34,  175, 220, 17,   78,   60,   70,   20};

// Any idiom other than Pad gets the phone table. The reference is to a constant with static
// lifetime, so it stays valid after the call.
const Metrics& metrics() { return ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad ? kPad : kPhone; }

constexpr char kUltraLight[] = "HelveticaNeue-UltraLight";
constexpr char kLight[] = "HelveticaNeue-Light";

// The paragraph style the stored sets share: line spacing -5 (a tighter line than the
// text system draws, so it counts as 0), word wrapping.
graphics::ParagraphStyle storedParagraphStyle() {
  graphics::ParagraphStyle p;
  p.lineSpacing = -5.0;
  p.lineBreakMode = graphics::LineBreakMode::WordWrap;
  return p;
}

// The foreground colour is deliberately not set here, unlike in coloured(), so a view using such a
// set must supply its own. Kern and paragraph style are fixed; only face, size and stroke vary.
TextAttributes stored(const char* face, double size, double stroke) {
  TextAttributes a;
  a.font = Font::named(face, size);
  a.kern = 0;
  a.strokeWidth = stroke;
  a.paragraphStyle = storedParagraphStyle();
  return a;
}

// The colour is copied in, so a set obtained by day keeps its day colour after night vision goes
// on and has to be requested again. Kern and paragraph style keep the defaults of TextAttributes.
TextAttributes coloured(const char* face, double size, Color color, double stroke = 0) {
  TextAttributes a;
  a.font = Font::named(face, size);
  a.foregroundColor = color;
  a.strokeWidth = stroke;
  return a;
}

// Day and night-vision colours.
struct Palette {
  // Every Night twin has green and blue at 0, so only the red level separates one from another,
  // for example text at 0.8 against alt at 0.58. A new night colour must keep both at 0 to leave
  // the interface purely red.
  static constexpr Color base{0.11, 0.54, 0.82, 1}, baseNight{0.5, 0, 0, 1};
  static constexpr Color title{0.53, 0.85, 1, 1}, titleNight{0.79, 0, 0, 1};
  static constexpr Color text{0.54, 0.70, 0.84, 1}, textNight{0.8, 0, 0, 1};
  static constexpr Color alt{0.39, 0.61, 0.75, 1}, altNight{0.58, 0, 0, 1};
  static constexpr Color background2{0.09, 0.11, 0.17, 1}, background2Night{0.1, 0, 0, 1};
  static constexpr Color backgroundWithAlpha{0.14, 0.19, 0.30, 0.30};
  static constexpr Color actuator{1, 0.5, 0, 1}, actuatorNight{1, 0, 0, 1};
  static constexpr Color holo1{0.17, 0.58, 0.73, 1}, holo1Night{0.49, 0, 0, 1};
  static constexpr Color holo2{0.15, 0.68, 0.77, 1}, holo2Night{0.53, 0, 0, 1};
};

}  // namespace

// The factory fetches the shared settings manager before it builds the proxy, so the shared look
// reads and writes the same store as the rest of the program.
MenuAppearanceProxy& MenuAppearanceProxy::proxy() {
  static std::atomic<MenuAppearanceProxy*> shared{nullptr};
  return SharedInstances::obtain(shared, [] { return new MenuAppearanceProxy(SettingsManager::sharedManager()); });
}

// The stored flag is read once, here. After that only setNightVision() changes nightVision_, so
// writing the key directly to the settings would not alter the colours returned by this object.
MenuAppearanceProxy::MenuAppearanceProxy(SettingsManager& settings)
    : settings_(settings), nightVision_(settings.boolForKey(kNightVision)) {}

// There is no test for an unchanged value: setting the same state again still writes to the
// settings.
void MenuAppearanceProxy::setNightVision(bool on) {
  // The flag first: the settings store posts the key from inside its setter, and the
  // observers read the colours again at once.
  nightVision_ = on;
  settings_.setBool(kNightVision, on);
}

// The same test as in metrics(), so font sizes chosen with it always match the table in use.
bool MenuAppearanceProxy::isIPad() const { return ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad; }

// --- metrics ----------------------------------------------------------------------------
float MenuAppearanceProxy::iconContainerSize() const { return metrics().iconContainerSize; }
float MenuAppearanceProxy::iconSize() const { return metrics().iconSize; }
float MenuAppearanceProxy::iconMargin() const { return metrics().iconMargin; }
float MenuAppearanceProxy::topScreenGapSize() const { return metrics().topScreenGapSize; }
float MenuAppearanceProxy::elastiticyLength() const { return metrics().elastiticyLength; }
float MenuAppearanceProxy::handleTouchSize() const { return metrics().handleTouchSize; }
float MenuAppearanceProxy::speedLimit() const { return metrics().speedLimit; }
float MenuAppearanceProxy::listTopMargin() const { return metrics().listTopMargin; }
float MenuAppearanceProxy::listSideMargin() const { return metrics().listSideMargin; }
float MenuAppearanceProxy::standardMenuColumWidth() const { return metrics().standardMenuColumWidth; }
float MenuAppearanceProxy::maximumMenuColumnWidth() const { return metrics().maximumMenuColumnWidth; }
float MenuAppearanceProxy::menuItemsMargin() const { return metrics().menuItemsMargin; }
float MenuAppearanceProxy::sliderHeight() const { return metrics().sliderHeight; }
float MenuAppearanceProxy::backgroundMinimumAlpha() const { return metrics().backgroundMinimumAlpha; }
float MenuAppearanceProxy::backgroundMinimumLuminosity() const { return metrics().backgroundMinimumLuminosity; }
float MenuAppearanceProxy::backgroundMinimumAlphaOpenning() const { return metrics().backgroundMinimumAlphaOpenning; }
float MenuAppearanceProxy::backgroundMaximumAlphaOpenning() const { return metrics().backgroundMaximumAlphaOpenning; }
float MenuAppearanceProxy::titleHeight() const { return metrics().titleHeight; }
float MenuAppearanceProxy::shortTitleHeight() const { return metrics().shortTitleHeight; }
float MenuAppearanceProxy::subtitleHeight() const { return metrics().subtitleHeight; }
float MenuAppearanceProxy::searchBarHeight() const { return metrics().searchBarHeight; }
float MenuAppearanceProxy::searchBarWidth() const { return metrics().searchBarWidth; }
// The phone's value is 0, and the size calculations below read it only on a tablet.
float MenuAppearanceProxy::menuWidth() const { return metrics().menuWidth; }
float MenuAppearanceProxy::minimalViewSizePortrait() const { return metrics().minimalViewSizePortrait; }
float MenuAppearanceProxy::minimalViewSizeLandscape() const { return metrics().minimalViewSizeLandscape; }
float MenuAppearanceProxy::illustrationHeight() const { return metrics().illustrationHeight; }
float MenuAppearanceProxy::shortLandscapeIllustrationHeight() const {
  return metrics().shortLandscapeIllustrationHeight;
}
float MenuAppearanceProxy::shortPortraitIllustrationWidth() const { return metrics().shortPortraitIllustrationWidth; }
float MenuAppearanceProxy::shopButtonWidth() const { return metrics().shopButtonWidth; }
float MenuAppearanceProxy::shopCellMargin() const { return metrics().shopCellMargin; }
float MenuAppearanceProxy::shopIconWidth() const { return metrics().shopIconWidth; }
float MenuAppearanceProxy::shopIconHeight() const { return metrics().shopIconHeight; }
float MenuAppearanceProxy::menuHandleHeight() const { return metrics().menuHandleHeight; }
float MenuAppearanceProxy::menuHandleWidth() const { return metrics().menuHandleWidth; }
float MenuAppearanceProxy::compassIconSize() const { return metrics().compassIconSize; }
float MenuAppearanceProxy::calendarHeaderSize() const { return metrics().calendarHeaderSize; }
float MenuAppearanceProxy::calendarMarginSize() const { return metrics().calendarMarginSize; }

// --- colours ----------------------------------------------------------------------------
Color MenuAppearanceProxy::baseColor() const { return pick({Palette::base, Palette::baseNight}); }
// pick() takes the day colour first and the night colour second; both have the same type, so a
// reversed pair would go unnoticed until the mode is switched.
Color MenuAppearanceProxy::titleColor() const { return pick({Palette::title, Palette::titleNight}); }
Color MenuAppearanceProxy::textColor() const { return pick({Palette::text, Palette::textNight}); }
Color MenuAppearanceProxy::altColor() const { return pick({Palette::alt, Palette::altNight}); }
Color MenuAppearanceProxy::glowColor() const { return baseColor(); }
Color MenuAppearanceProxy::backgroundColor() const { return backgroundColor2(); }
Color MenuAppearanceProxy::backgroundColor2() const { return pick({Palette::background2, Palette::background2Night}); }
// The translucent panel tint keeps its blue-grey at night: it is 30 % opaque over the
// red map, which it barely shifts.
Color MenuAppearanceProxy::backgroundColorWithAlpha() const { return Palette::backgroundWithAlpha; }
Color MenuAppearanceProxy::actuatorColor() const { return pick({Palette::actuator, Palette::actuatorNight}); }
Color MenuAppearanceProxy::holo1Color() const { return pick({Palette::holo1, Palette::holo1Night}); }
Color MenuAppearanceProxy::holo2Color() const { return pick({Palette::holo2, Palette::holo2Night}); }

// --- text attributes --------------------------------------------------------------------
TextAttributes MenuAppearanceProxy::standardFontAttributes() const {
  return stored(kUltraLight, isIPad() ? 30 : 20, 0);
}
TextAttributes MenuAppearanceProxy::standardSelectedFontAttributes() const {
  // Same face and size as the unselected set; the stroke width alone marks the selection.
  return stored(kUltraLight, isIPad() ? 30 : 20, 7);
}
TextAttributes MenuAppearanceProxy::selectionListFontAttributes() const {
  return stored(kLight, isIPad() ? 25 : 18, 0);
}
TextAttributes MenuAppearanceProxy::selectionListSelectedFontAttributes() const {
  return stored(kLight, isIPad() ? 25 : 18, isIPad() ? 7 : 8);
}
TextAttributes MenuAppearanceProxy::catalogListFontAttributes() const {
  return coloured(kUltraLight, isIPad() ? 30 : 25, textColor());
}
TextAttributes MenuAppearanceProxy::catalogListSelectedFontAttributes() const {
  return coloured(kUltraLight, isIPad() ? 30 : 25, titleColor(), 6);
}
TextAttributes MenuAppearanceProxy::catalogListSmallFontAttributes() const {
  return coloured(kLight, isIPad() ? 17 : 15, altColor());
}
TextAttributes MenuAppearanceProxy::catalogListSelectedSmallFontAttributes() const {
  // Selection changes more than colour and stroke here: the face goes from light to ultra-light,
  // and on a tablet the size goes from 17 to 20. Text measured with the unselected set must be
  // measured again.
  return coloured(kUltraLight, isIPad() ? 20 : 15, titleColor(), 8);
}
TextAttributes MenuAppearanceProxy::catalogListInfoFontAttributes() const {
  return coloured(kUltraLight, isIPad() ? 20 : 15, baseColor());
}
TextAttributes MenuAppearanceProxy::menuTitleFontAttributes() const {
  return coloured(kUltraLight, isIPad() ? 40 : 35, titleColor());
}
TextAttributes MenuAppearanceProxy::shortMenuTitleFontAttributes() const {
  // The phone takes the regular face, the only use of it here, at a smaller size than the tablet's
  // ultra-light.
  return isIPad() ? coloured(kUltraLight, 20, titleColor()) : coloured("HelveticaNeue", 17, titleColor());
}
TextAttributes MenuAppearanceProxy::smallerMenuTitleFontAttributes() const {
  return coloured(kUltraLight, isIPad() ? 15 : 13, titleColor());
}
TextAttributes MenuAppearanceProxy::menuSubtitleFontAttributes() const {
  return coloured(kUltraLight, isIPad() ? 30 : 25, titleColor());
}
TextAttributes MenuAppearanceProxy::searchBarPlaceholderFontAttributes() const {
  return coloured(kUltraLight, isIPad() ? 15 : 12, baseColor());
}
TextAttributes MenuAppearanceProxy::detailedViewFontAttributes() const {
  return isIPad() ? coloured(kUltraLight, 23, textColor()) : coloured(kUltraLight, 17, titleColor());
}
TextAttributes MenuAppearanceProxy::detailedViewMiniFontAttributes() const {
  return isIPad() ? coloured(kUltraLight, 16, textColor()) : coloured(kUltraLight, 14, titleColor());
}
TextAttributes MenuAppearanceProxy::detailedViewIdentifierFontAttributes() const {
  // On a phone this equals detailedViewFontAttributes(), so there the identifier looks like the
  // body text; only the tablet sets it apart.
  return isIPad() ? coloured(kLight, 14, textColor()) : coloured(kUltraLight, 17, titleColor());
}
TextAttributes MenuAppearanceProxy::detailedViewSectionHeaderFontAttributes() const {
  return isIPad() ? coloured(kLight, 16, baseColor()) : coloured(kUltraLight, 14, textColor());
}
TextAttributes MenuAppearanceProxy::detailedViewSmallGraphLabelsFontAttributes() const {
  // The text takes the background colour, so it needs a contrasting graph behind it and would
  // vanish on a plain menu background.
  return coloured(isIPad() ? kLight : kUltraLight, 12, backgroundColor());
}
TextAttributes MenuAppearanceProxy::detailedViewSmallGraphActuatorFontAttributes() const {
  return coloured(isIPad() ? kLight : kUltraLight, 12, actuatorColor());
}
TextAttributes MenuAppearanceProxy::detailedViewActionButtonFontAttributes() const {
  return coloured(kLight, isIPad() ? 15 : 14, actuatorColor());
}

// --- derived sizes ----------------------------------------------------------------------
float MenuAppearanceProxy::minimalViewSize() const {
  // Landscape is the smaller value on a phone (150 against 200) but the larger on a tablet (300
  // against 270).
  return ui::mainScreenIsLandscape() ? minimalViewSizeLandscape() : minimalViewSizePortrait();
}

// The width a page has beside the icon bar and the tablet's side menu.
float MenuAppearanceProxy::availableWidth() const {
  float w = float(ui::Screen::main().bounds().width());
  // The icon bar takes width only in landscape, where it stands at the side; in portrait it lies
  // along the bottom. A tablet 1024 points wide in landscape leaves 1024 - 300 - 96 = 628, and one
  // 768 wide in portrait leaves 468.
  if (isIPad()) return w - menuWidth() - (ui::mainScreenIsLandscape() ? iconContainerSize() : 0);
  // In landscape the phone also gives up the gap an open menu leaves: 800 - 78 - 70 = 652. In
  // portrait the full width is free.
  return ui::mainScreenIsLandscape() ? w - iconContainerSize() - topScreenGapSize() : w;
}

graphics::Size MenuAppearanceProxy::calendarSize() const {
  double aw = availableWidth();
  // Seven columns share the width and five rows use the same cell side, so cells are square; the
  // header and two margins add to the height. A width of 350 gives 350 / 7 * 5 + 2 * 20 + 70 =
  // 360.
  return {aw, aw / 7 * 5 + 2 * calendarMarginSize() + calendarHeaderSize()};
}

graphics::Size MenuAppearanceProxy::illustrationSize() const { return {availableWidth(), illustrationHeight()}; }

graphics::Size MenuAppearanceProxy::worldIllustrationSize() const {
  double aw = availableWidth();
  return {aw, aw * 0.5};
}

graphics::Size MenuAppearanceProxy::shortIllustrationSize() const {
  // The elastic length is added along the direction the menu is dragged, so the picture still
  // fills a minimal menu pulled past its rest position. In landscape that is the width: 150 + 50 =
  // 200 on a phone, 300 + 50 = 350 on a tablet.
  if (ui::mainScreenIsLandscape()) return {minimalViewSize() + elastiticyLength(), shortLandscapeIllustrationHeight()};
  // In portrait the drag is vertical, so the height gets the extra length after losing the top
  // gap: 200 - 70 + 50 = 180 on a phone, 270 - 70 + 50 = 250 on a tablet.
  return {shortPortraitIllustrationWidth(), minimalViewSize() - topScreenGapSize() + elastiticyLength()};
}

graphics::Rect MenuAppearanceProxy::catalogContentBounds() const {
  // The screen's bounds turn with the orientation, so in landscape W is the long side.
  graphics::Rect b = ui::Screen::main().bounds();
  double w = b.width(), h = b.height();
  // The phone subtracts the icon bar's thickness twice, which differs from availableWidth(): a
  // width of 800 gives 800 - 2 * 78 = 644 here and 652 there. The two are not interchangeable.
  if (ui::mainScreenIsLandscape())
    return {0, 0, isIPad() ? w - menuWidth() - iconContainerSize() : w - 2 * iconContainerSize(), h};
  // Portrait loses height instead, to the top gap and the bottom icon bar: a 400 by 800 phone gets
  // 400 by 800 - 70 - 78 = 652.
  return {0, 0, isIPad() ? w - menuWidth() : w, h - topScreenGapSize() - iconContainerSize()};
}

graphics::AttributedString MenuAppearanceProxy::attributedDeepskyName(const std::string& name, const std::string& index,
                                                                      const std::string* componentLetter,
                                                                      bool selected) const {
  TextAttributes indexFont = selected ? catalogListSelectedFontAttributes() : catalogListFontAttributes();
  // The prefix keeps the info font and base colour whether or not the row is selected; only the
  // parts appended after it show the selection.
  graphics::AttributedString s(name, catalogListInfoFontAttributes());
  // Nothing is inserted between the parts, so any space must come with the arguments: "NGC " and
  // "224" give "NGC 224". A null componentLetter simply ends the text after the index.
  s.append(index, indexFont);
  if (componentLetter) s.append(*componentLetter, indexFont);
  return s;
}

graphics::AttributedString MenuAppearanceProxy::attributedDeepskyName(const std::string& name, bool selected) const {
  // With no separate index, the whole name takes the list font that the other overload reserves
  // for the index.
  return {name, selected ? catalogListSelectedFontAttributes() : catalogListFontAttributes()};
}

}  // namespace velmora
