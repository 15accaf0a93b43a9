#pragma once
// What the map draws over the sky's layers where the sky ends: past the rim of the sky's
// picture, the black round the whole sky's disc; while only the sky above the horizon is
// shown (settings key "VisibleOnly"), the ground, its picture's band reaching a little
// above the horizon, the black ring over it and, on wide views, the landscape panorama
// standing on it. These are drawn after every name: a name reaching under them is cut,
// an object under them is not seen. The layout of the names asks here rather than of the
// horizon's altitude alone, so that it knows the ground as it is drawn.
//
//   shared()                        the map's one ground
//   setGround(tops)                 the ground's edge over the horizon, kBins tangents of
//                                   its altitude round the horizon (HorizonRenderer); the
//                                   horizon itself while no ground is drawn
//   setPanorama(tops, alpha)        the panorama's skyline, kBins tangents of its altitude
//                                   round the horizon, and its opacity at the present field;
//                                   empty when none is drawn (HorizonSilhouetteRenderer)
//   hides(x, y)                     whether a flat point (points from the view's centre, y
//                                   up) is past the rim or under the ground drawn, or so
//                                   near its edge that a name's corner there is darkened
//   covers(x, y)                    how the ground as drawn covers the point itself: not at
//                                   all, by the pixel its edge crosses alone (a point above
//                                   the edge: drawn dark), or wholly; an object it covers is
//                                   not seen, one a little above is, its name kept clear
//   discShows(x, y, radius)         whether any part of a disc drawn there (a bright star's,
//                                   wider than the black ring over the horizon) shows clear
//                                   above the ground as drawn, within the sky's picture
//   cuts(box)                       whether any part of a flat box is
//   mayCut(box)                     false where the box is plainly clear of both: cheap
//
// Azimuths here are the panorama's: degrees round the vertical of the alt-azimuthal
// drawing frame from its -z axis toward +x. Main thread.
#include <vector>

#include "skymap/LabelPlacement.h"

namespace velmora {

class DrawnGround {
 public:
  static constexpr int kBins = 720;  // half a degree each
  // From this opacity on the panorama hides what is under it: a fainter one leaves a
  // name under it readable.
  static constexpr float kPanoramaHidesFrom = 0.5f;

  static DrawnGround& shared();

  // `tops`: kBins values, bin b for the azimuths b/2 .. (b+1)/2 degrees; none (empty) for
  // no ground drawn, the horizon alone.
  void setGround(std::vector<float> tops);
  // `tops` as setGround's; `alpha` stays the panorama's opacity factor while it is set. clearPanorama(alpha) clears it
  // when that factor is the one set.
  void setPanorama(std::vector<float> tops, const float* alpha);
  void clearPanorama(const float* alpha);

  bool hides(float x, float y) const;
  enum class Cover { None, ByTheEdgePixel, Wholly };
  Cover covers(float x, float y) const;
  bool discShows(float x, float y, float radius) const;
  bool cuts(const LabelPlacement::Box& box) const;
  bool mayCut(const LabelPlacement::Box& box) const;

 private:
  // The tangent of the altitude of the ground's top over the half-degree bins from
  // azimuth a to b (degrees, the shorter way round), with or without the panorama.
  float topBetween(float a, float b, bool panorama) const;
  bool panoramaShown() const;
  // How far the tangent of the point's altitude stands over that of the ground's top
  // there (negative under it); false where the sky is not pictured or no ground is drawn.
  bool heightOver(float x, float y, float& height) const;
  // The direction of a flat point in the alt-azimuthal drawing frame: its azimuth
  // (degrees) and the tangent of its altitude; false where the sky is not pictured.
  static bool direction(float x, float y, float& azimuth, float& tangent);

  // Without a ground drawn, the horizon: the sky below it is not shown.
  std::vector<float> ground_ = std::vector<float>(kBins, 0.0f);
  float groundHighest_ = 0;
  std::vector<float> panorama_;
  float panoramaHighest_ = 0;
  const float* panoramaAlpha_ = nullptr;
};

}  // namespace velmora
