# The menu frame's pictures (the icon bar's icons, the back buttons), drawn with cairo.
set(_menu_icon_art backButtonIpad.png
    backButtonNightvisionIpad.png backIconIphone.png backIconNightvisionIphone.png)
foreach(_icon findIcon spacemapIcon velmoraIcon settingsIcon settingsLocationIcon settingsAppearanceIcon downloadIcon
        storiesIcon timeControlIcon prevIcon nextIcon pauseIcon playIcon storiesTargetColored)
  list(APPEND _menu_icon_art ${_icon}Ipad.png ${_icon}Iphone.png ${_icon}BorderIpad.png ${_icon}BorderIphone.png)
endforeach()
list(APPEND bundle_files ${_menu_icon_art})
# The story reader's own pictures.
list(APPEND bundle_files liveModeIcon.png liveModeIconDisabled.png couchModeIcon.png couchModeIconDisabled.png
     OKPointerButton.png bookmarkContent.png)
