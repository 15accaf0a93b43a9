# The object pages' buttons (art/DetailArt.cpp), drawn with cairo.
foreach(_stem plusButton minusButton goToButton goTo3DButton controlButton)
  foreach(_night "" Nightvision)
    foreach(_idiom Iphone Ipad)
      list(APPEND bundle_files ${_stem}${_night}${_idiom}.png)
    endforeach()
  endforeach()
endforeach()
