#include "app/MapCoverings.h"

#include "menus/IconContainer.h"
#include "menus/MapOverlay.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "menus/TargetButton.h"
#include "menus/TimeAndCoordinatesOverlay.h"
#include "menus/TimeSliderContainer.h"
#include "reader/BookReader.h"

namespace velmora {

void addSkyMapCoverings(MapOverlay* overlay, MenuManager* menus, const ui::View& map, std::vector<ui::Rect>& covers) {
  if (overlay && !overlay->isHidden()) {
    if (TimeAndCoordinatesOverlay* texts = overlay->timeAndCoordinatesOverlay(); texts && !texts->isHidden()) {
      const ui::View& compass = texts->compassIconView();
      if (!compass.isHidden()) covers.push_back(texts->convertRectTo(compass.frame(), &map));
      for (const ui::Label* label : {&texts->timeLabel(), &texts->coordinatesLabel()})
        if (!label->isHidden() && !label->text().empty()) covers.push_back(texts->convertRectTo(label->frame(), &map));
    }
  }
  if (menus && menus->isViewLoaded() && !menus->view()->isHidden()) {
    MenuContainer& container = menus->menuContainer();
    const IconContainer& bar = container.iconContainer();
    if (const ui::Rect icons = bar.iconsRoom(); !icons.isEmpty()) covers.push_back(bar.convertRectTo(icons, &map));
    // The time slider stands in the bar's place, the whole width of the screen.
    const TimeSliderContainer& slider = container.timeSliderContainer();
    if (!slider.isHidden()) covers.push_back(slider.convertRectTo(slider.bounds(), &map));
    // An open menu's panel, its handle's edge and all: as it opens, is dragged or resized
    // and closes, its frame is where it is headed, which the names stand clear of.
    if (container.menu()) {
      const ui::View& panel = container.menuZone();
      if (!panel.isHidden()) covers.push_back(container.convertRectTo(panel.frame(), &map));
    }
  }
  // A story's own icons (back, pause, skip) and its OK buttons stand over the map while it
  // is open; its panels and pictures hide the map whole and are not coverings of names.
  if (const BookReader* reader = BookReader::shown(); reader && !reader->isHidden() && reader->superview()) {
    const IconContainer& bar = reader->iconContainer();
    if (const ui::Rect icons = bar.iconsRoom(); !icons.isEmpty()) covers.push_back(bar.convertRectTo(icons, &map));
    for (const TargetButton* button : {&reader->leftOkButton(), &reader->rightOkButton()})
      if (!button->isHidden()) covers.push_back(button->convertRectTo(button->bounds(), &map));
  }
}

}  // namespace velmora
