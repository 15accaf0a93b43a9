# The pictures heading the object pages (art/IllustrationArt.cpp): planet, dwarf-planet and
# Moon photographs from the package's surface maps, the Moon's shadow masks, the star
# picture's layers, the short pages' masks and the constellation pictures.
foreach(_t moon ceres eris haumea pluto sedna)
  list(APPEND bundle_inputs "${VELMORA_STELLARIUM_DIR}/textures/${_t}.png")
endforeach()
set(_illustration_art MoonVisibleFace.jpg MoonHiddenFace.jpg catalogHeaderStarDisk.png
    catalogFileMaskVerticalIpad.png catalogFileMaskHorizontalIpad.png)
foreach(_b sun mercury venus mars jupiter saturn uranus neptune)
  list(APPEND _illustration_art ${_b}CatalogImage.jpg)
endforeach()
foreach(_d Ceres Eris Haumea Makemake PlutoReal 1996tl66 2002aw197 2002tc302 2002tx300 Huya Ixion Orcus Quaoar
        Sedna Varuna)
  list(APPEND _illustration_art dwarfPlanet${_d}.jpg)
endforeach()
foreach(_n RANGE 0 30)
  string(LENGTH "${_n}" _len)
  if(_len EQUAL 1)
    set(_n "0${_n}")
  endif()
  list(APPEND _illustration_art moonShadow_00${_n}.png)
endforeach()
foreach(_n RANGE 1 5)
  list(APPEND _illustration_art catalogHeaderBackground${_n}.png catalogHeaderGas${_n}.png
       catalogHeaderStar${_n}Corona.png catalogHeaderStar${_n}Chromo.png catalogHeaderStar${_n}Spots.png)
endforeach()
foreach(_c ${_constellations})
  list(APPEND _illustration_art Artwork${_c}.png Artwork${_c}Nightvision.png)
endforeach()
list(APPEND bundle_files ${_illustration_art})
