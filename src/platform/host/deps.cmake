# The window host: an SDL2 window with a software surface.
pkg_check_modules(VELMORA_SDL REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(velmora_platform PUBLIC PkgConfig::VELMORA_SDL)
