#pragma once
// The apparent size of the deep-sky objects of the loaded sky zones, drawn as ellipse
// outlines ("size halos") at their true angular size, orientation and place once the
// field of view is narrow enough for the extent to matter. The six kinds share one
// design (GalaxySizeHaloRenderer) and differ only by their Member parameters: colour,
// the kind's alpha slot, zone entry, limit magnitude and whether the kind's presence
// multiplies the outline's opacity.
//
// Contents
//   LoadedDeepSkyHalos             a relocated deep-sky sub-header's outline arrays
//   loadedDeepSkyHalos             reads them (count 0 for a missing or broken block)
//   HaloOutline / haloOutline      how one outline is drawn at a field of view
//   FlatHalo / flatHalos           the outlines a zone draws now, on the flat map
//   GalaxySizeHaloRenderer         the design, and the galaxies
//   GlobularClusterSizeHaloRenderer / NebulaSizeHaloRenderer / OpenClusterSizeHaloRenderer /
//   OtherDeepSkySizeHaloRenderer / PlanetaryNebulaSizeHaloRenderer
//
// The halos have no fade of their own: they show while both the halo alpha (slot 24,
// faded by the globular-cluster symbols with "DeepSkyHalos") and the kind's alpha
// (faded by the kind's symbols with its own key) are above 0. The zones hold J2000
// places; the J2000-to-date rotation is multiplied onto the equatorial model-view.
// Main thread, with the sky view's GL context current.
#include <cstdint>
#include <vector>

#include "skymap/OpenGLRenderer.h"

namespace velmora {

class LabelPlacement;
class ProjectionManager;

struct LoadedDeepSkyHalos {
  uint32_t count = 0;                    // h, entries of each array
  const uint16_t* table = nullptr;       // 16 counts, entry m - 1 for limit m
  const float* major = nullptr;          // full angular length, radians
  const float* minor = nullptr;          // full angular length, radians
  const float* positionAngle = nullptr;  // degrees from north through east
  const float* ra = nullptr;             // degrees, J2000
  const float* dec = nullptr;            // degrees, J2000
};
// The outline block (at 88) of a relocated deep-sky sub-header. The arrays hold as
// many entries as the count table's last entry (the loader checked them against it).
LoadedDeepSkyHalos loadedDeepSkyHalos(uint8_t* deepSkyHeader);

struct HaloOutline {
  bool drawn = false;
  float opacity = 0;  // 0..1 before the 0.76 line factor
  int points = 0;     // 128, 64 or 32 points of the unit outline
  int stride = 0;     // bytes between the points used: 12, 24 or 48
};
// How an outline of full major axis `major` (radians) is drawn at field of view `fov`
// (radians) with the kind's opacity `alpha` (0..1): u = whole number of major axes
// in the field; full opacity up to u = 10, none from u = 30 on, linear between; 128
// points up to u = 2, 64 up to 4, else 32. A major axis that is not a positive
// finite number is never drawn.
HaloOutline haloOutline(float fov, float major, float alpha);

// A size halo drawn now: the flat images (points from the view's centre, y up) of its
// centre and of its outline, 2 floats a point, closed.
struct FlatHalo {
  float x, y;
  std::vector<float> outline;
};
// The outlines of a relocated deep-sky sub-header drawn at the projection's present
// field with opacity `opacity` (0..1), up to integer limit magnitude, as the halo layer
// draws them (32 points each), by centre x; none with a point of no number.
std::vector<FlatHalo> flatHalos(ProjectionManager& projection, uint8_t* deepSkyHeader, int limitMagnitude,
                                float opacity);

class GalaxySizeHaloRenderer : public OpenGLRenderer {
 public:
  struct Member {
    int colour;           // colour index c: red 238 + c, green 146 + c, blue 54 + c
    int kindSlot;         // alpha slot the kind's symbol renderer fades
    int zoneSlot;         // ZoneDataLayout::Slot of the kind's sub-header
    bool lowLimit;        // draws to the projection's low limit magnitude
    bool presenceFactor;  // the kind's alpha multiplies the outline's opacity
  };
  static const Member kGalaxy;
  static constexpr int kHaloSlot = 24;  // alpha of every halo
  static constexpr int kOutlinePoints = 128;

  GalaxySizeHaloRenderer() : GalaxySizeHaloRenderer(kGalaxy) {}
  explicit GalaxySizeHaloRenderer(const Member& member);

  // The outlines of every loaded zone; touches no GL state while either the halo
  // alpha or the kind's alpha is 0.
  void drawDeepskyHalo();
  // One zone's outlines (the kind's relocated sub-header) up to integer limit magnitude.
  void drawZone(uint8_t* deepSkyHeader, int limitMagnitude);

  // Opacity the outlines start from (0..1): halo alpha, times the kind's alpha
  // unless the kind only switches them.
  float drawnAlpha() const;
  // Integer limit magnitude of this kind at the present field of view.
  int limitMagnitude();
  // The outlines this frame draws, marked in `placement`: no name of what stands outside
  // one is written across it; nothing while the halos are invisible.
  void markOutlines(LabelPlacement& placement);
  const Member& member() const { return member_; }
  // Point i of the unit outline (x, y, z): (1, 0.5 sin t, 0.5 cos t), t = 2 pi i / 128.
  const float* circleVertices() const { return circleVertices_.data(); }

 private:
  const Member member_;
  std::vector<float> circleVertices_;
  const float* red_ = nullptr;
  const float* green_ = nullptr;
  const float* blue_ = nullptr;
  const float* colorA_ = nullptr;
  const float* itemPresence_ = nullptr;
};

class GlobularClusterSizeHaloRenderer : public GalaxySizeHaloRenderer {
 public:
  static const Member kMember;
  GlobularClusterSizeHaloRenderer() : GalaxySizeHaloRenderer(kMember) {}
};

class NebulaSizeHaloRenderer : public GalaxySizeHaloRenderer {
 public:
  static const Member kMember;
  NebulaSizeHaloRenderer() : GalaxySizeHaloRenderer(kMember) {}
};

class OpenClusterSizeHaloRenderer : public GalaxySizeHaloRenderer {
 public:
  static const Member kMember;
  OpenClusterSizeHaloRenderer() : GalaxySizeHaloRenderer(kMember) {}
};

class OtherDeepSkySizeHaloRenderer : public GalaxySizeHaloRenderer {
 public:
  static const Member kMember;
  OtherDeepSkySizeHaloRenderer() : GalaxySizeHaloRenderer(kMember) {}
};

class PlanetaryNebulaSizeHaloRenderer : public GalaxySizeHaloRenderer {
 public:
  static const Member kMember;
  PlanetaryNebulaSizeHaloRenderer() : GalaxySizeHaloRenderer(kMember) {}
};

}  // namespace velmora
