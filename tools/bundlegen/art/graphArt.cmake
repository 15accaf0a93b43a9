# The visibility graphs', dials' and pass graphs' pictures (art/GraphArt.cpp), drawn with cairo.
foreach(_night "" Nightvision)
  foreach(_idiom Iphone Ipad)
    foreach(_stem graphicTarget graphicTargetLowerEnd graphicTargetUpperEnd)
      list(APPEND bundle_files ${_stem}${_night}${_idiom}.png)
    endforeach()
  endforeach()
endforeach()
foreach(_idiom Iphone Ipad)
  list(APPEND bundle_files dialClock${_idiom}.png dialCompass${_idiom}.png dialAltimeter${_idiom}.png)
endforeach()
list(APPEND bundle_files graphicSegmentPortraitIpad.png graphicSegmentLandscapeIpad.png graphicSegmentIphone.png
     graphicSunSliceIpad.png graphicGlow2Ipad.png satelittesSun.png)
