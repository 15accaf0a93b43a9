# The close-ups' and double-star diagram's pictures (art/CloseupArt.cpp), drawn with cairo.
foreach(_night "" Nightvision)
  foreach(_idiom Iphone Ipad)
    foreach(_stem graphicDot catalogMeteorRightButton catalogMeteorLeftButton)
      list(APPEND bundle_files ${_stem}${_night}${_idiom}.png)
    endforeach()
  endforeach()
endforeach()
list(APPEND bundle_files catalogDoubleStarDiagramGlowIpad.png catalogDoubleStarDiagramGlowIphone.png
     catalogDoubleStarDiagramIpad.png catalogDoubleStarDiagramNightvisionIpad.png)
