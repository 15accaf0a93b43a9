// The location menu's geometry in both faces and its one-time helps.
#include <algorithm>
#include <vector>

#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Localized.h"
#include "platform/ui/Screen.h"
#include "settingsmenus/LocationMenu.h"

namespace velmora {

namespace {

// The help manager keeps a separate mark for each of these keys. displayHelp sends each message
// with a tag from 0 to 6, in the order of these constants, and helpHasBeenAcknownleged turns the
// tag back into its key, so the two methods must change together.
constexpr const char* kHelpOrangeBar = "MenuClose_OrangeBar_help";
constexpr const char* kHelpActiveIcon = "MenuClose_ActiveIcon_help";
constexpr const char* kHelpGoPortrait = "LocationMenu_GoPortrait_help";
constexpr const char* kHelpGeolocationButton = "LocationMenu_GeolocationButton_help";
constexpr const char* kHelpTouchModify = "LocationMenu_TouchModify_help";
constexpr const char* kHelpLocationName = "LocationMenu_LocationName_help";
constexpr const char* kHelpRecentLocation = "LocationMenu_RecentLocation_help";

// Each line of the text kept to one line of `width`: a line too wide loses its end to an
// ellipsis. The summary's panel is narrow (170 points on a phone) and has room for its
// lines only once each: a long place name wrapping over several lines pushed the date and
// the time out of it.
graphics::AttributedString summaryLinesWithin(const graphics::AttributedString& text, double width) {
  const std::string& s = text.string();
  // A label without a width yet gets its text whole; cutting to zero would leave nothing but
  // ellipses.
  if (width <= 0) return text;
  auto fits = [width](const graphics::AttributedString& line) { return graphics::measureText(line).width <= width; };
  graphics::AttributedString out;
  // The bound includes s.size() so that empty text, or text ending in a newline, still gets its
  // last empty line. The loop ends at the break below. "ab\ncd" is taken as [0, 2) and then [3,
  // 5).
  for (std::size_t start = 0; start <= s.size();) {
    std::size_t end = std::min(s.find('\n', start), s.size());
    graphics::AttributedString line = text.substring(start, end);
    if (!fits(line)) {
      // The longest head (cut between characters, blanks at the cut dropped) that fits
      // with the ellipsis; none at all when even the ellipsis alone is too wide.
      std::vector<std::size_t> cuts;
      // Starting one past the line's first byte means a cut keeps at least one character. Bytes of
      // the form 10xxxxxx continue a UTF-8 character and are skipped, so no character is split: a
      // one-byte letter followed by a two-byte one gives the single cut 1.
      for (std::size_t i = start + 1; i < end; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) cuts.push_back(i);
      auto shortened = [&](std::size_t cut) {
        std::size_t kept = cut;
        while (kept > start && s[kept - 1] == ' ') --kept;
        graphics::AttributedString head = text.substring(start, kept);
        // The ellipsis takes the look of the character just before the cut. Each cut is greater
        // than start, so cut - 1 stays inside the line.
        head.append("\u2026", text.attributesAt(cut - 1));
        return head;
      };
      std::size_t low = 0, high = cuts.size();  // cuts[0, low) fit
      // Binary search, relying on a longer head never being narrower than a shorter one. With five
      // cuts of which two fit, mid 2 fails and high becomes 2, mid 1... in index terms 1 fits and
      // low becomes 2, so cuts[1] is taken.
      while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (fits(shortened(cuts[mid])))
          low = mid + 1;
        else
          high = mid;
      }
      // A line of one character has no cuts, so it too becomes a bare ellipsis here when it is too
      // wide.
      line = low > 0 ? shortened(cuts[low - 1]) : graphics::AttributedString("\u2026", text.attributesAt(start));
    }
    out.append(line);
    if (end == s.size()) break;
    // The newline is copied with its own attributes, which keeps the number of lines unchanged.
    out.append(text.substring(end, end + 1));
    start = end + 1;
  }
  return out;
}

}  // namespace

// The height left above the icon bar in portrait, or the whole height in landscape or when the
// menu has no icons. The const_cast lets this const method reach view().
float LocationMenu::availableHeight() const {
  const float h = static_cast<float>(const_cast<LocationMenu*>(this)->view()->frame().height());
  if (landscapeFace() || !layoutHasIcons_) return h;
  return h - proxy_.iconContainerSize();
}

// Nothing is placed before the main container exists. The help comes last in each pass, so a new
// pass after an acknowledgement is enough to bring up the next one.
void LocationMenu::layoutSubviews() {
  if (!mainContainer_) return;
  if (nbColumns_ == 1)
    singleColumLayout();
  else
    dualColumnLayout();
  displayHelp();
}

void LocationMenu::layoutMainContainer() {
  const double w = view()->frame().width();
  const double m = proxy_.menuItemsMargin();
  mainContainer_->setFrame({0, 0, landscapeFace() ? w - m : w, availableHeight()});
}

void LocationMenu::layoutMenuTitle() {
  if (!menuTitle_) return;
  const double w = view()->frame().width();
  const double m = proxy_.menuItemsMargin();
  menuTitle_->setFrame({m, 0, w - 2 * m, proxy_.topScreenGapSize()});
  menuTitle_->setHidden(landscapeFace());
}

// The portrait map is twice as wide as it is high. dualColumnLayout starts its columns from the
// same w / 2, so the two must agree.
void LocationMenu::layoutWorldMap() {
  const double w = view()->frame().width();
  if (landscapeFace()) {
    if (partialWorldLocationView_)
      partialWorldLocationView_->setFrame({0, 0, w, proxy_.worldIllustrationSize().height});
  } else if (worldLocationView_) {
    worldLocationView_->setFrame({0, 0, w, w / 2});
    worldLocationView_->setHidden(false);
  }
}

// On an iPad the button is a full-width row below the map, in the space dualColumnLayout reserves
// for it. On a phone it is a 50-point square centred in the g by g corner at the top right: with w
// = 320 and g = 60 it stands at x = 265, y = 5.
void LocationMenu::layoutGeolocationButton() {
  if (!geolocationButton_) return;
  const double w = view()->frame().width();
  const double g = proxy_.topScreenGapSize();
  if (isIPad_)
    geolocationButton_->setFrame({0, w / 2 + proxy_.menuItemsMargin(), w, g});
  else
    geolocationButton_->setFrame({w - 50 - (g - 50) / 2, (g - 50) / 2, 50, 50});
}

// The summary label takes what remains between the illustration and the strip kept for the
// portrait icon. On an iPad with a = 700 and hw = 200 the label is 390 high and the icon runs from
// 590 to 650.
void LocationMenu::singleColumLayout() {
  if (centralSeparator_) centralSeparator_->setHidden(true);
  layoutMainContainer();
  layoutIconSeparator();
  layoutMenuTitle();
  layoutWorldMap();
  const double w = view()->frame().width();
  const double a = availableHeight();
  const double hw = proxy_.worldIllustrationSize().height;
  if (isIPad_) {
    if (locationInfoLabel_) locationInfoLabel_->setFrame({0, hw, w, a - hw - 110});
    if (goPortraitIcon_) goPortraitIcon_->setFrame({(w - 100) / 2, a - 110, 100, 60});
  } else {
    if (locationInfoLabel_) locationInfoLabel_->setFrame({0, hw, w, a - hw - 40});
    if (goPortraitIcon_) goPortraitIcon_->setFrame({(w - 66) / 2, a - 40, 66, 40});
  }
  // This must follow the label's new frame, because the lines are cut to the label's width.
  showSummaryInLabelWidth();
}

// summary_ itself stays uncut and each pass starts from it, so a label that grows wider gets the
// lost words back.
void LocationMenu::showSummaryInLabelWidth() {
  if (!locationInfoLabel_ || summary_.empty()) return;
  locationInfoLabel_->setAttributedText(summaryLinesWithin(summary_, locationInfoLabel_->bounds().width()));
}

void LocationMenu::dualColumnLayout() {
  if (centralSeparator_) centralSeparator_->setHidden(false);
  if (horizontalSeparator_) horizontalSeparator_->setHidden(ui::isLandscape(ui::Screen::main().orientation()));
  layoutMainContainer();
  layoutIconSeparator();
  layoutMenuTitle();
  layoutWorldMap();
  layoutGeolocationButton();
  const double w = view()->frame().width();
  const double a = availableHeight();
  double top = w / 2;
  // The iPad's button row needs its own height plus a margin above and below. With w = 600, g = 60
  // and a margin of 10, the button runs from 310 to 370 and the columns start at 380.
  if (isIPad_) top = w / 2 + proxy_.topScreenGapSize() + 2 * proxy_.menuItemsMargin();
  const double c = a - top;
  scrollViewContainer_->setFrame({0, top, w, c});
  leftScrollview_->setFrame({0, 0, w / 2, c});
  rightScrollview_->setFrame({w / 2, 0, w / 2, c});
  centralSeparator_->setFrame({w / 2, 0, 1, c});
  // The picture is 401 points wide, centred on a 400-point span.
  if (horizontalSeparator_) horizontalSeparator_->setFrame({(w - 400) / 2, top, 401, 1});
  // The columns lay out their contents only now, after their frames have been set.
  leftScrollview_->layoutSubviews();
  rightScrollview_->layoutSubviews();
  defineTitleVisitility();
}

// --- one-time helps ---------------------------------------------------------------------------

void LocationMenu::displayHelp() {
  // At most one help goes up in a pass. The orange bar's help comes first in both faces; after it,
  // landscape has only the go-portrait help, while portrait works through the remaining keys in
  // order.
  HelpDisplayManager* help = helpDisplayManager_.get();
  if (!help || !isViewLoaded()) return;
  const ui::Rect f = view()->frame();
  const double w = f.width(), h = f.height();
  const double g = proxy_.topScreenGapSize();
  const ui::Rect screen = ui::Screen::main().bounds();
  const double ws = screen.width(), hs = screen.height();
  const bool landscape = landscapeFace();
  if (help->helpNeededForKey(kHelpOrangeBar)) {
    if (landscape) {
      help->displayHelp(localized("helpMessage1", "text"), ui::Point{w + 50, h / 2}, 0, 1, this, 0);
      help->displayTouchDescriptor(HelpDisplayManager::kSlideLeftFinger, ui::Point{w - 70, h / 2}, this, 0);
    } else {
      help->displayHelp(localized("helpMessage2", "text"), ui::Point{w / 2, g + 100}, 1, 0, this, 0);
      help->displayTouchDescriptor(HelpDisplayManager::kSlideDownFinger, ui::Point{w / 2, g}, this, 0);
    }
    // While this help is still needed, the others wait, in either face.
    return;
  }
  if (landscape) {
    if (help->helpNeededForKey(kHelpGoPortrait)) {
      help->displayHelp(localized("helpMessage6", "text"), ui::Point{ws / 2, hs / 2 - 50}, 1, 2, this, 2);
      help->displayTouchDescriptor(HelpDisplayManager::kGoPortrait, ui::Point{ws / 2, hs / 2}, this, 2);
    }
    return;
  }
  const double icon = proxy_.iconSize();
  if (help->helpNeededForKey(kHelpActiveIcon)) {
    help->displayHelp(localized("helpMessage3", "text"), ui::Point{w / 2, h}, 4, this, 1);
  } else if (help->helpNeededForKey(kHelpGeolocationButton)) {
    if (isIPad_)
      help->displayHelp(localized("helpMessage7", "text"), ui::Point{w / 2, g + w / 2}, 4, this, 3);
    else
      help->displayHelp(localized("helpMessage7", "text"), ui::Point{w - g / 2, g / 2}, 1, this, 3);
  } else if (help->helpNeededForKey(kHelpTouchModify)) {
    // This target is measured from the screen's width, unlike its neighbours, which use the menu's
    // frame. On a phone with ws = 320 and g = 60, y is 60 + 160 + 100 = 320.
    const double y = isIPad_ ? g + ws / 2 + icon + 150 : g + ws / 2 + 100;
    help->displayHelp(localized("helpMessage8", "text"), ui::Point{ws / 2 - 100, y}, 4, this, 4);
  } else if (help->helpNeededForKey(kHelpLocationName)) {
    if (isIPad_)
      help->displayHelp(localized("helpMessage9", "text"), ui::Point{w / 2 + 100, g + w / 2 + icon + 50}, 2, this, 5);
    else
      help->displayHelp(localized("helpMessage9", "text"), ui::Point{w / 2 + 50, g + w / 2 + 20}, 3, this, 5);
  } else if (help->helpNeededForKey(kHelpRecentLocation) && recentLocationsHeader_ &&
             !recentLocationsHeader_->isHidden()) {
    // While the header is absent or hidden this help is not shown and its key stays unmarked, so a
    // later pass can still show it.
    const ui::Point target = isIPad_ ? ui::Point{w / 2 + 100, g + w / 2 + icon + 250} : ui::Point{w / 2 + 50, h - 30};
    help->displayHelp(localized("helpMessage10", "text"), target, 3, this, 6);
  }
}

void LocationMenu::helpHasBeenAcknownleged(int helpTag) {
  HelpDisplayManager* help = helpDisplayManager_.get();
  if (!help || helpTag < 0 || helpTag > 6) return;
  switch (helpTag) {
    case 0:
      help->helpHasBeenDisplayedForKey(kHelpOrangeBar);
      // The active icon's help is shown in portrait only; acknowledging the orange bar in
      // landscape marks it as seen as well.
      if (landscapeFace()) help->helpHasBeenDisplayedForKey(kHelpActiveIcon);
      break;
    case 1: help->helpHasBeenDisplayedForKey(kHelpActiveIcon); break;
    case 2: help->helpHasBeenDisplayedForKey(kHelpGoPortrait); break;
    case 3:
      // Tag 3 is shown in portrait only, so whoever acknowledges it no longer needs to be told to
      // turn the device.
      help->helpHasBeenDisplayedForKey(kHelpGoPortrait);
      help->helpHasBeenDisplayedForKey(kHelpGeolocationButton);
      break;
    case 4: help->helpHasBeenDisplayedForKey(kHelpTouchModify); break;
    case 5: help->helpHasBeenDisplayedForKey(kHelpLocationName); break;
    case 6: help->helpHasBeenDisplayedForKey(kHelpRecentLocation); break;
    default: break;
  }
  if (helpTag == 3)
    help->closeHelpSession();
  else
    help->clearHelpScreen();
  // The new pass runs displayHelp again and shows the next help due. The key has to be marked
  // before this, or the same help would come straight back.
  layoutSubviews();
}

}  // namespace velmora
