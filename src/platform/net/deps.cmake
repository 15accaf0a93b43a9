# HTTP transfers run on libcurl's multi interface.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(velmora_platform PUBLIC PkgConfig::CURL)
