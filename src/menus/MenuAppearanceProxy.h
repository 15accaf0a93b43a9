#pragma once
// The one shared look of the menus, pages, lists and tools: layout metrics of the two
// device classes, text attribute sets, the day palette with its red night-vision twin,
// and a few sizes derived from the screen and the interface orientation. It also holds
// the night-vision switch of the whole interface, stored in the NightVision setting.
//
// Contents
//   MenuAppearanceProxy::proxy       the shared look (created on first use)
//   nightVision / setNightVision     the flag is stored here first, then written to the
//                                    settings, whose centre then posts "NightVision": its
//                                    observers already read the new colours
//   isIPad                           the screen's idiom is the tablet's
//   metrics                          one getter each, points (table in MenuAppearanceProxy.cpp)
//   colours                          day colour, or its red twin while night vision is on;
//                                    glowColor = baseColor, backgroundColor = backgroundColor2,
//                                    backgroundColorWithAlpha stays blue-grey at night
//   stored text attributes           standard, standard selected, selection list (selected):
//                                    no colour, the views colour them
//   per-call text attributes         font and the colour of the moment
//   minimalViewSize, calendarSize, illustrationSize, worldIllustrationSize,
//   shortIllustrationSize, catalogContentBounds   from the main screen's bounds and orientation
//   attributedDeepskyName            a catalogue designation in the list fonts
//
// The device class is the main screen's idiom, read at each call: it is fixed at launch,
// and tests switch it between cases. Main thread only, but proxy() may be first called
// from any thread.
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Text.h"

namespace velmora {

class SettingsManager;

inline constexpr char kNightVision[] = "NightVision";

class MenuAppearanceProxy {
 public:
  using Color = graphics::Color;
  using TextAttributes = graphics::TextAttributes;

  static MenuAppearanceProxy& proxy();
  // Over any settings store (tests); reads NightVision from it.
  explicit MenuAppearanceProxy(SettingsManager& settings);
  MenuAppearanceProxy(const MenuAppearanceProxy&) = delete;
  MenuAppearanceProxy& operator=(const MenuAppearanceProxy&) = delete;

  bool nightVision() const { return nightVision_; }
  void setNightVision(bool on);
  bool isIPad() const;

  // --- metrics (points; phone / tablet) --------------------------------------------------
  float iconContainerSize() const;                 // 78 / 96: thickness of the icon bar
  float iconSize() const;                          // 54 / 64
  float iconMargin() const;                        // 12 / 16
  float topScreenGapSize() const;                  // 70: band an open menu leaves at the top
  float elastiticyLength() const;                  // 50: overshoot of a dragged menu
  float handleTouchSize() const;                   // 50
  float speedLimit() const;                        // 1000 / 2000 points per second: a throw
  float listTopMargin() const;                     // 10
  float listSideMargin() const;                    // 10
  float standardMenuColumWidth() const;            // 160 / 384
  float maximumMenuColumnWidth() const;            // 230 / 500
  float menuItemsMargin() const;                   // 7 / 13: between menu items and list rows
  float sliderHeight() const;                      // 50
  float backgroundMinimumAlpha() const;            // 0.9
  float backgroundMinimumLuminosity() const;       // 1.0
  float backgroundMinimumAlphaOpenning() const;    // 0.3
  float backgroundMaximumAlphaOpenning() const;    // 1.0
  float titleHeight() const;                       // 40 / 44
  float shortTitleHeight() const;                  // 20 / 17
  float subtitleHeight() const;                    // 15 / 17
  float searchBarHeight() const;                   // 34 / 50
  float searchBarWidth() const;                    // 284 / 500
  float menuWidth() const;                         // 0 / 300: the tablet's side menu
  float minimalViewSizePortrait() const;           // 200 / 270
  float minimalViewSizeLandscape() const;          // 150 / 300
  float illustrationHeight() const;                // 150 / 200
  float shortLandscapeIllustrationHeight() const;  // 150 / 200
  float shortPortraitIllustrationWidth() const;    // 150 / 300
  float shopButtonWidth() const;                   // 53 / 112
  float shopCellMargin() const;                    // 40 / 34
  float shopIconWidth() const;                     // 114 / 175
  float shopIconHeight() const;                    // 114 / 220
  float menuHandleHeight() const;                  // 13 / 17
  float menuHandleWidth() const;                   // 58 / 78
  float compassIconSize() const;                   // 50 / 60
  float calendarHeaderSize() const;                // 70
  float calendarMarginSize() const;                // 20

  // --- colours -------------------------------------------------------------------------
  Color baseColor() const;
  Color titleColor() const;
  Color textColor() const;
  Color altColor() const;
  Color glowColor() const;
  Color backgroundColor() const;
  Color backgroundColor2() const;
  Color backgroundColorWithAlpha() const;
  Color actuatorColor() const;
  Color holo1Color() const;
  Color holo2Color() const;

  // --- text attributes -------------------------------------------------------------------
  // Stored sets: no colour; line spacing -5 (drawn as 0), word wrapping.
  TextAttributes standardFontAttributes() const;
  TextAttributes standardSelectedFontAttributes() const;
  TextAttributes selectionListFontAttributes() const;
  TextAttributes selectionListSelectedFontAttributes() const;
  // Built at each call with the colour of the moment.
  TextAttributes catalogListFontAttributes() const;
  TextAttributes catalogListSelectedFontAttributes() const;
  TextAttributes catalogListSmallFontAttributes() const;
  TextAttributes catalogListSelectedSmallFontAttributes() const;
  TextAttributes catalogListInfoFontAttributes() const;
  TextAttributes menuTitleFontAttributes() const;
  TextAttributes shortMenuTitleFontAttributes() const;
  TextAttributes smallerMenuTitleFontAttributes() const;
  TextAttributes menuSubtitleFontAttributes() const;
  TextAttributes searchBarPlaceholderFontAttributes() const;
  TextAttributes detailedViewFontAttributes() const;
  TextAttributes detailedViewMiniFontAttributes() const;
  TextAttributes detailedViewIdentifierFontAttributes() const;
  TextAttributes detailedViewSectionHeaderFontAttributes() const;
  TextAttributes detailedViewSmallGraphLabelsFontAttributes() const;
  TextAttributes detailedViewSmallGraphActuatorFontAttributes() const;
  TextAttributes detailedViewActionButtonFontAttributes() const;

  // --- derived sizes (points; the main screen's bounds and orientation now) --------------
  float minimalViewSize() const;  // landscape or portrait minimal size
  graphics::Size calendarSize() const;
  graphics::Size illustrationSize() const;
  graphics::Size worldIllustrationSize() const;
  graphics::Size shortIllustrationSize() const;
  // The frame of a catalogue page: origin (0, 0); in landscape the width left beside the
  // icon bar (and the tablet's side menu) by the screen's height.
  graphics::Rect catalogContentBounds() const;

  // The designation: prefix in the list's info font, then the index and the component
  // letter (when given) in the list font (selected or not).
  graphics::AttributedString attributedDeepskyName(const std::string& name, const std::string& index,
                                                   const std::string* componentLetter, bool selected) const;
  graphics::AttributedString attributedDeepskyName(const std::string& name, bool selected) const;

 private:
  struct Pair {
    Color day, night;
  };
  Color pick(const Pair& p) const { return nightVision_ ? p.night : p.day; }
  float availableWidth() const;

  SettingsManager& settings_;
  bool nightVision_ = false;
};

}  // namespace velmora
