#pragma once
// The pictures heading the object pages:
//   - the Sun and planet photographs ("<body>CatalogImage.jpg") and the dwarf planets'
//     ("dwarfPlanet<Name>.jpg"): lit globes of the open surface maps on black; a dwarf
//     planet without a map gets a shaded, mottled disc of its own tint;
//   - the Moon's two faces ("MoonVisibleFace.jpg", "MoonHiddenFace.jpg") from the open Moon
//     map, the disc 4/170 of the side short of the edges, and the 31 shadow masks
//     "moonShadow_00NN.png" (N = 0..30: phase -pi..pi; 0 and 30 full, 15 new; stored
//     mirrored, as the page draws them flipped);
//   - the star picture's layers (backdrops, gas veils, disc, coronae, chromospheres, spots)
//     and the short pages' two gradient masks, drawn with cairo;
//   - "Artwork<ABBR>.png" and "Artwork<ABBR>Nightvision.png": the constellation pictures
//     the bundle already holds, upright, their grey as alpha, warm white or red.
// Deterministic: the same inputs give the same bytes.
#include <string>
#include <vector>

namespace velmora::bundlegen {

const std::vector<std::string>& illustrationArtNames();
// "moonShadow_00NN.png" of mask i (0..30).
std::string moonShadowFileName(int i);
// texturesDir: the surface maps; the constellation pictures are read from the bundle
// (written earlier in the same run). False (and a log line) on the first failure.
bool writeIllustrationArt(const std::string& texturesDir, const std::string& bundle);

}  // namespace velmora::bundlegen
