#pragma once
// The apparent extent of the galaxy clusters of the loaded sky zones: a dashed circle
// of each cluster's apparent diameter around its place. The layer comes in as the
// field narrows (nothing at 100 deg and wider, full from 20 deg in), follows the
// theme's colour 44 and alpha slot 25 live, and the "GalaxyClusters" key fades it in
// or out over 0.5 s. The cluster names are another layer.
//
// Contents
//   LoadedGalaxiesClusters      a relocated cluster sub-header's arrays
//   loadedGalaxiesClusters      reads them (count 0 for a missing block)
//   GalaxiesClustersManager     the layer
//     DashMesh / dashMesh       the four dash rings (35, 25, 17, 10 dashes)
//     meshForRatio              which ring a radius / field ratio uses
//
// The rings lie on the plane x = 1 around the x axis, radius about 0.977; each dash
// is a quad drawn as two triangles, in plain colour (texturing stays off, though each
// dash carries texture coordinates). The zones hold J2000 places; the J2000-to-date
// rotation is multiplied onto the equatorial model-view. Main thread, with the sky
// view's GL context current.
#include <cstdint>
#include <memory>
#include <vector>

#include "skymap/GridLineFade.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

struct LoadedGalaxiesClusters {
  uint32_t count = 0;               // n
  const float* diameter = nullptr;  // apparent diameter, degrees
  const float* ra = nullptr;        // degrees, J2000
  const float* dec = nullptr;       // degrees, J2000
};
LoadedGalaxiesClusters loadedGalaxiesClusters(uint8_t* clustersHeader);

class GalaxiesClustersManager : public OpenGLRenderer {
 public:
  struct DashMesh {
    int dashes = 0;
    std::vector<float> vertices;    // 4 corners a dash, x, y, z
    std::vector<float> uv;          // 4 corners a dash: (0,0), (1,0), (1,1), (0,1)
    std::vector<uint16_t> indices;  // 6 a dash: corners 1, 0, 3 and 1, 3, 2
  };
  enum Mesh { kMeshA, kMeshB, kMeshC, kMeshD };

  static constexpr int kAlphaSlot = 25;
  static constexpr int kColour = 44;  // red 282, green 190, blue 98

  GalaxiesClustersManager();
  ~GalaxiesClustersManager() override;

  // The ring a cluster of angular radius r times the field of view uses: A above
  // 0.04, B above 0.02, C above 0.01, else D (also for a ratio that is not a number).
  static Mesh meshForRatio(float ratio);
  static const DashMesh& dashMesh(Mesh mesh);

  void drawGalaxiesClusters();
  void drawZone(uint8_t* clustersHeader);

  // Opacity of the dashes now (0..1): field-of-view factor x live alpha x presence.
  float drawnAlpha() const;

  void itemPresenceHasChanged() { fade_->keyHasChanged(); }
  void fadeIn() { fade_->fadeIn(); }
  void fadeOut() { fade_->fadeOut(); }
  GridLineFade& itemPresence() { return *fade_; }

 private:
  std::unique_ptr<GridLineFade> fade_;
};

}  // namespace velmora
