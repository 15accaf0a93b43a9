#pragma once
// The font configuration of the calling thread, loaded ahead of the first text.
//
//   startLoadingFonts()   starts reading the installed fonts' configuration on a thread
//                         of its own and returns at once; the first text drawn or measured
//                         on the calling thread then finds it ready (or waits for the rest)
//
// For a program's start: called before the work that precedes the first text (the GL
// context, the catalogues), the configuration is read meanwhile on another core.
namespace velmora::graphics {

void startLoadingFonts();

}  // namespace velmora::graphics
