#pragma once
// The space view's Milky Way and Local Group: the galaxy model's point clouds, the
// galaxies around the Local Group, and the pictures of the Milky Way and of nine
// nearby galaxies.
//
//   makeMilkyWayPoints        milkyWayPoints.bin: a bright cloud of 272 points along the
//                             spiral arms and a star field of 4,508 points (an
//                             exponential disc with a bulge), drawn from a fixed seed
//   makeLocalGroupGalaxies    localGroupGalaxies.bin: the 100 brightest galaxies of the
//                             deep-sky catalogue between 0.9 and 38 million light-years,
//                             without the nine drawn as pictures
//   drawMilkyWay              the face-on Milky Way (no open face-on image exists): bar,
//                             bulge, four arms, dust lanes and star-forming knots drawn
//                             with cairo, laid out for the view's galaxy quad
//   writeGalaxyModels         the two tables, milkyWayImageMerged.png (1024) and
//                             milkyWayImageMergedSmall.png (256), the nine galaxy pictures
//                             (the deep-sky picture set's photographs where it has one,
//                             drawn otherwise) and M313DTexture.png
//
// Picture frame: PNG row 0 is texture v = 0; the galaxy quad maps model x = 2u - 1 and
// z = 1 - 2v, and the Milky Way's model unit is 74,074 light-years, its centre in the
// middle. Colours straight, the light in alpha (the view blends with the source alpha).
// Sources, credits and choices: docs/DATA.md. Deterministic: same inputs, same bytes.
#include <string>
#include <vector>

#include "DeepSkySource.h"
#include "art/ArtCanvas.h"
#include "formats/SpaceTables.h"

namespace velmora::bundlegen {

inline constexpr int kMilkyWayCloudPoints = 272, kMilkyWayFieldPoints = 4508, kLocalGroupGalaxies = 100;

// One of the nine galaxies drawn as a picture.
struct GalaxyPicture {
  const char* file;      // bundle file
  const char* source;    // picture of the deep-sky picture set, "" when drawn here
  int ngc, ic;           // catalogue numbers (to leave it out of the sprites)
  double axisRatio;      // drawn pictures: minor / major axis
  double positionAngle;  // drawn pictures: degrees from the picture's vertical
};
const std::vector<GalaxyPicture>& galaxyPictures();

PointGroupTable makeMilkyWayPoints();
PointGroupTable makeLocalGroupGalaxies(const std::vector<DsoObject>& dso);
ArtPicture drawMilkyWay(int size);

// `nebulaeDir`: the folder of the deep-sky picture set. False (logged) on a failure.
bool writeGalaxyModels(const std::vector<DsoObject>& dso, const std::string& nebulaeDir, const std::string& bundle);
bool verifyGalaxyModels(const std::string& bundle, bool print);

}  // namespace velmora::bundlegen
