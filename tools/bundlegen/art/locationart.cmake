# The location menu's pictures (art/LocationArt.cpp): the world map from the Natural Earth
# land outlines that scripts/deps/worldatlas.sh unpacks, the geolocation button and the
# weather pictograms, drawn with cairo.
set(VELMORA_WORLD_ATLAS_LAND "/var/cache/velmora-deps/world-atlas/land-50m.json"
    CACHE FILEPATH "Natural Earth land outlines (TopoJSON, npm world-atlas) unpacked by scripts/deps/worldatlas.sh")
target_compile_definitions(velmora_bundlegen PRIVATE VELMORA_WORLD_ATLAS_LAND="${VELMORA_WORLD_ATLAS_LAND}")
list(APPEND bundle_inputs "${VELMORA_WORLD_ATLAS_LAND}")
list(APPEND bundle_files locationSettingsSeparatorIpad.png locationGoToPortrait.png)
foreach(_i Ipad Iphone)
  list(APPEND bundle_files catalogSatelliteMapLandscape${_i}.png)
  foreach(_stem hereAndNowButton hereAndNowButtonNightvision compassButton compassButtonNightvision
          weatherClearSkyWhite weatherCloudsWhite weatherCloudsRainWhite weatherCloudsSnowWhite)
    list(APPEND bundle_files ${_stem}${_i}.png)
  endforeach()
endforeach()
