# The space view's solar-system pictures: surface maps of the 29 bodies, Saturn's ring
# colours and the sprites, from the star-atlas package's textures.
set(_space_bodies sun mercury venus earth_cmap mars jupiter saturn uranus neptune moon phobos deimos io europa
    ganymede callisto mimas enceladus tethys dione rhea titan hyperion iapetus miranda ariel umbriel titania oberon)
foreach(_m IN LISTS _space_bodies)
  list(APPEND bundle_inputs "${VELMORA_STELLARIUM_DIR}/textures/${_m}.png")
endforeach()
set(_space_textures Sun Mercury Venus Earth Mars Jupiter Saturn Uranus Neptune MoonPlanet Phobos Deimos Io Europa
    Ganymede Callisto Mimas Enceladus Tethys Dione Rhea Titan Hyperion Iapetus Miranda Ariel Umbriel Titania Oberon)
foreach(_t IN LISTS _space_textures)
  list(APPEND bundle_files ${_t}Texture.png)
endforeach()
list(APPEND bundle_files saturnRingcolor.png planetsSprite.png DefocusMore.png roundFlares.png newPlanetShadow.png
     satelliteBody.png cometHead.png cometTail.png beltTexture.png mainAsteroidBeltNameTexture.png kuiperBeltName.png
     MilkyWayBackgroundFinal.png SpaceStarsPositions.bin)
# The neighbourhood's stars and the superclusters' galaxies with their sprites.
list(APPEND bundle_files neighborhoodStars.bin superClusterGalaxies.bin SpaceStarsTexture.png superClusterPoints.png)
# The Milky Way model and the Local Group: point clouds, galaxies, pictures (photographs
# of the deep-sky picture set where it has one).
list(APPEND bundle_files milkyWayPoints.bin localGroupGalaxies.bin milkyWayImageMerged.png milkyWayImageMergedSmall.png
     M313DTexture.png M31SmallModelView.png M32SmallTexture.png M33SmallTexture.png M101SmallTexture.png
     M110SmallTexture.png NGC6822SmallTexture.png NGC3109SmallTexture.png IC1613SmallTexture.png IC10SmallTexture.png)
foreach(_p m31.png m33.png m101-vasey.png n6822.png n3109.png ic1613.png ic10.png)
  list(APPEND bundle_inputs "${VELMORA_STELLARIUM_DIR}/nebulae/default/${_p}")
endforeach()
