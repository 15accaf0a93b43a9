# The optics icons, buttons and the element kinds list (drawn with cairo in optics/OpticsArt.cpp).
set(_optics_icons singleOccular camera telescope finderScope binoculars barlow focalReducer)
foreach(_i IN LISTS _optics_icons)
  list(APPEND bundle_files ${_i}IconIphone.png ${_i}IconIpad.png ${_i}BigIconIpad.png)
endforeach()
list(APPEND bundle_files simpleOccularMiniIcon.png cameraMiniIcon.png telescopeMiniIcon.png finderScopeMiniIcon.png
     binocularsMiniIcon.png barlowMiniIcon.png focalReducerMiniIcon.png)
foreach(_i reticle doubleReticle noInverse inverseV inverseH inverseHV)
  list(APPEND bundle_files ${_i}IconIphone.png ${_i}IconIpad.png)
endforeach()
list(APPEND bundle_files noInverseMiniIcon.png inverseVMiniIcon.png inverseHMiniIcon.png inverseHVMiniIcon.png)
foreach(_b eyepieceListButton eyepieceListCloseButton)
  list(APPEND bundle_files ${_b}Ipad.png ${_b}NightvisionIpad.png)
endforeach()
list(APPEND bundle_files eyepieceListButtonIphone.png eyepieceListButtonNightvisionIphone.png
     eyepieceListCloseButtonIphone.png eyepieceListCloseButtonNightvisionIphone.png opticElementKinds.xml)
