// The settings of a user past the first start: none of the first-use helps (icon swipe,
// compass, double tap, the menus' close helps, the catalogue's search help) stands over
// what a test or a benchmark drives, nor takes the first Esc.
#pragma once

#include "browser/CatalogsMenuIPhone.h"
#include "menus/IconContainer.h"
#include "menus/MenuContainer.h"
#include "services/SettingsManager.h"

namespace velmora::testing {

inline void markFirstUseHelpsSeen() {
  SettingsManager::resetDefaultsIfNeeded();
  SettingsManager& settings = SettingsManager::sharedManager();
  for (const char* key : {kMenuIconsHaveBeenSwappedOnce, kHelpIconSwipeKey, kHelpCompassToggleKey, kHelpDoubleTapKey,
                          kMenuCloseOrangeBarHelp, kMenuCloseActiveIconHelp, kCatalogsMenuTextualSearchHelp})
    settings.setBool(key, true);
}

}  // namespace velmora::testing
