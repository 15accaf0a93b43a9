# The map tools' pictures (the flower's icons and borders, the time slider's buttons,
# separator and marker), drawn with cairo.
set(_map_tool_art telescopeIconBorderIpad.png telescopeIconBorderIphone.png)
foreach(_icon remoteControlIcon rulerIcon rulerOffIcon telradIcon telradOffIcon mapFinderIcon velmoraShareIcon)
  list(APPEND _map_tool_art ${_icon}Ipad.png ${_icon}Iphone.png ${_icon}BorderIpad.png ${_icon}BorderIphone.png)
endforeach()
foreach(_stem nowButton nowButtonNightvision timeSliderSeparator timeSliderMarker)
  list(APPEND _map_tool_art ${_stem}Ipad.png ${_stem}Iphone.png)
endforeach()
list(APPEND _map_tool_art noVelmoraShareIconIpad.png noVelmoraShareIconIphone.png)
list(APPEND bundle_files ${_map_tool_art})
list(APPEND bundle_files spaceSliderDistancesDescriptors.xml)
