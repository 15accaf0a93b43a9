# 2D drawing, text and images (cairo, Pango, FreeType, libjpeg) and OpenGL ES 1.1
# through EGL (Mesa). The OES entry points are declared for every user of <GLES/glext.h>.
pkg_check_modules(VELMORA_GFX REQUIRED IMPORTED_TARGET cairo pangocairo pangoft2 fontconfig freetype2 libjpeg egl glesv1_cm)
target_link_libraries(velmora_platform PUBLIC PkgConfig::VELMORA_GFX)
target_compile_definitions(velmora_platform PUBLIC GL_GLEXT_PROTOTYPES=1)
