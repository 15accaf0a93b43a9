#include "app/MapCoverings.h"

#include "menus/CompassIconView.h"
#include "menus/HelpDisplayManager.h"
#include "menus/Icon.h"
#include "menus/IconContainer.h"
#include "menus/MapOverlay.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "menus/TargetButton.h"
#include "menus/TimeAndCoordinatesOverlay.h"
#include "menus/TimeSliderContainer.h"
#include "reader/BookReader.h"

namespace velmora {

namespace {

// A panel or a text drawn over the whole of its frame: its room is what it draws.
Skyview::Covering plain(const ui::View& view, const ui::Rect& r, const ui::View& map) {
  const ui::Rect at = view.convertRectTo(r, &map);
  return {at, at, 0};
}

// A round drawing (a disc in `square`, the view's own points) in the room of `room`.
Skyview::Covering round(const ui::View& view, const ui::Rect& room, const ui::Rect& square, const ui::View& map) {
  const ui::Rect disc = view.convertRectTo(square, &map);
  return {view.convertRectTo(room, &map), disc, disc.width() / 2};
}

// An icon bar in view: each icon on display, its round glow (or glyph) what hides the map,
// in its own square. The bar's room between and around them covers nothing: a star seen
// there, below an icon's glow, is named there, its name clear of the icons.
void addIconBar(const IconContainer& bar, const ui::View& map, std::vector<Skyview::Covering>& covers) {
  if (bar.iconsRoom().isEmpty() || bar.displayedSetIndex() >= bar.iconsSets().size()) return;
  for (const auto& icon : bar.iconsSets()[bar.displayedSetIndex()])
    if (!icon->isHidden()) covers.push_back(round(*icon, icon->bounds(), icon->drawnDisc(), map));
}

void addOverlay(MapOverlay& overlay, const ui::View& map, std::vector<Skyview::Covering>& covers) {
  TimeAndCoordinatesOverlay* texts = overlay.timeAndCoordinatesOverlay();
  if (!texts || texts->isHidden()) return;
  const CompassIconView& compass = texts->compassIconView();
  // Its ring is stroked on the rim of the disc it holds: what is drawn reaches half the
  // stroke past it, to the pixel it crosses.
  if (!compass.isHidden()) covers.push_back(round(compass, compass.bounds(), compass.drawnDisc().insetBy(-1, -1), map));
  for (const ui::Label* label : {&texts->timeLabel(), &texts->coordinatesLabel()})
    if (!label->isHidden() && !label->text().empty()) covers.push_back(plain(*texts, label->frame(), map));
}

// A first-use help's dark backings, behind its text and its pictogram, while it shows.
void addHelp(const HelpDisplayManager& help, const ui::View& map, std::vector<Skyview::Covering>& covers) {
  if (help.isHidden() || !help.isDisplayingHelp()) return;
  for (const std::shared_ptr<ui::View>& backing : {help.textBacking(), help.touchDescriptorBacking()})
    if (backing && !backing->isHidden()) {
      const ui::Rect at = help.convertRectTo(backing->frame(), &map);
      covers.push_back({at, at, backing->cornerRadius()});
    }
}

void addMenus(MenuManager& menus, const ui::View& map, std::vector<Skyview::Covering>& covers) {
  MenuContainer& container = menus.menuContainer();
  addIconBar(container.iconContainer(), map, covers);
  // The time slider stands in the bar's place, the whole width of the screen.
  const TimeSliderContainer& slider = container.timeSliderContainer();
  if (!slider.isHidden()) covers.push_back(plain(slider, slider.bounds(), map));
  // An open menu's panel, its handle's edge and all: as it opens, is dragged or resized
  // and closes, its frame is where it is headed, which the names stand clear of.
  if (container.menu()) {
    const ui::View& panel = container.menuZone();
    if (!panel.isHidden()) covers.push_back(plain(container, panel.frame(), map));
  }
  addHelp(container.helpDisplayManager(), map, covers);
}

}  // namespace

void addSkyMapCoverings(MapOverlay* overlay, MenuManager* menus, const ui::View& map,
                        std::vector<Skyview::Covering>& covers) {
  if (overlay && !overlay->isHidden()) addOverlay(*overlay, map, covers);
  if (menus && menus->isViewLoaded() && !menus->view()->isHidden()) addMenus(*menus, map, covers);
  // A story's own icons (back, pause, skip) and its OK buttons stand over the map while it
  // is open; its panels and pictures hide the map whole and are not coverings of names.
  if (const BookReader* reader = BookReader::shown(); reader && !reader->isHidden() && reader->superview()) {
    addIconBar(reader->iconContainer(), map, covers);
    for (const TargetButton* button : {&reader->leftOkButton(), &reader->rightOkButton()})
      if (!button->isHidden()) covers.push_back(round(*button, button->bounds(), button->bounds(), map));
  }
}

}  // namespace velmora
