# The sky map's images: drawn with cairo (and FreeType for the glyphs), the planets from
# the star-atlas package's surface maps.
set(VELMORA_ART_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
    CACHE FILEPATH "Font of the compass letters and the planet and zodiac glyphs")
pkg_check_modules(BUNDLEGEN_ART REQUIRED IMPORTED_TARGET cairo freetype2)
target_link_libraries(velmora_bundlegen_core PUBLIC PkgConfig::BUNDLEGEN_ART)
target_compile_definitions(velmora_bundlegen_core PUBLIC VELMORA_ART_FONT="${VELMORA_ART_FONT}")
list(APPEND bundle_inputs "${VELMORA_ART_FONT}" "${VELMORA_STELLARIUM_DIR}/textures/saturn_rings_radial.png")
foreach(_body sun mercury venus mars jupiter saturn uranus neptune)
  list(APPEND bundle_inputs "${VELMORA_STELLARIUM_DIR}/textures/${_body}.png")
endforeach()
set(_art_files equatorDash.png groundTexture.png testTite.png sunSymbol.png planetSymbol.png cometForMap.png
    asteroidForMap.png satelliteForMap.png meteorShowerTexture.png brightNebulaItem.png galaxyClusters.png
    deepSkySize.png finderTargetTexture.png finderArrowTexture.png selectionTargetTexture.png)
foreach(_d north northeast east southeast south southwest west northwest)
  list(APPEND _art_files ${_d}IconWhite.png)
endforeach()
foreach(_p arizonaSilhouette citySkyline countrySide desertSilhouette savannah)
  list(APPEND _art_files ${_p}2048.pvr ${_p}1024.pvr)
endforeach()
foreach(_b sun mercury venus mars jupiter uranus neptune)
  list(APPEND _art_files ${_b}MapImage.png)
endforeach()
foreach(_n RANGE 0 29)
  string(LENGTH "${_n}" _len)
  if(_len EQUAL 1)
    set(_n "0${_n}")
  endif()
  list(APPEND _art_files saturnOppositions_00${_n}.png)
endforeach()
foreach(_g mercury venus mars jupiter saturn uranus neptune aquarius aries cancer capricorn gemini leo libra pisces
        sagittarius scorpio taurus virgo)
  list(APPEND _art_files ${_g}Zodiac.png)
endforeach()
list(APPEND bundle_files ${_art_files})
# The menus' masks and the help overlay's pictures (tools/bundlegen/art/MenuArt.cpp).
set(_menu_art helpArrow.png modalGlowIphone.png)
foreach(_i Ipad Iphone)
  foreach(_stem iconBarPortrait iconBarLandscape onePxRightBar onePxLeftBar catalogFileSectionBar iconGlow
          actuatorGlowLeftPortrait actuatorGlowRightPortrait actuatorGlowUpLandscape actuatorGlowDownLandscape)
    list(APPEND _menu_art ${_stem}${_i}.png)
  endforeach()
endforeach()
foreach(_g SlideFingerHorizontally SlideFingerVertically SlideDownFinger SlideLeftFinger DoubleTap SingleTouch
        GoPortrait PinchAndZoom)
  list(APPEND _menu_art help${_g}.png)
endforeach()
list(APPEND bundle_files ${_menu_art})
