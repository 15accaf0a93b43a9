# XML property lists (pugixml), ICU for calendars,
# time zones, date formatting and text comparison.
pkg_check_modules(PUGI REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-i18n icu-uc)
target_link_libraries(velmora_platform PUBLIC PkgConfig::PUGI PkgConfig::ICU)
