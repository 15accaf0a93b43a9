#pragma once
// The illustrated figures of the constellations near the centre of the view: each
// constellation's grey picture, loaded as an alpha texture and tinted with the artwork
// colour, stretched over a 5 x 5 cell mesh on the celestial sphere, placed, sized and
// turned by the constellation's "artwork<ABBR>.xml". A constellation's picture and mesh
// are held while it lies within about 26 degrees of the view centre and given back
// beyond, and drawn with an opacity that falls off with that distance (the weights of
// the boundaries). The "ConstellationArtworks" key fades them in or out over 0.5 s
// (live alpha slot 33, colour slots 297, 205, 113); they fade away on narrow fields
// (tablet: from 45 to 30 degrees; phone: from 15 to 8 degrees). Nothing is held, and
// nothing drawn, while a story's book reader is shown; nothing is drawn in the
// eyepiece view.
//
//   refreshConstellationsDisplay      weights, loads and releases (any setting)
//   drawConstellationArt              the held artworks (equatorial projection)
//   generateVerticesFor / meshVertices / generateUVs   the mesh around (1, 0, 0) and its picture coordinates
//   releaseAllTextureAndVertices      gives every texture back and frees every mesh
//   constellationArtworksHasChanged   key handler: fade in or out
// Main thread only, with the view's GL context current (textures).
#include <memory>
#include <optional>
#include <vector>

#include "formats/ConstellationFiles.h"
#include "skymap/GridLineFade.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class ConstellationsArtRenderer : public OpenGLRenderer {
 public:
  static constexpr int kMeshCells = 5;                               // per side
  static constexpr int kMeshVertices = kMeshCells * kMeshCells * 6;  // 150

  // One constellation's artwork as the layer holds it.
  struct ArtDescription {
    float ra = 0, de = 0;                        // centre, degrees (J2000)
    float angle = 0;                             // turn about the centre, degrees
    float size = 0;                              // width, radians
    float ratio = 1;                             // height / width
    float weight = 0;                            // proximity weight of the last refresh (0: not loaded)
    bool pending = false;                        // came near while the artworks were hidden: loaded once shown
    unsigned texture;                            // texture cache name; kNoTexture when none
    std::optional<std::vector<float>> vertices;  // kMeshVertices x 3 floats
    ArtDescription();
  };

  ConstellationsArtRenderer();
  ~ConstellationsArtRenderer() override;

  void updateAfterEyeViewChange() override { refreshConstellationsDisplay(); }
  void updateAfterFovChange() override { refreshConstellationsDisplay(); }
  void refreshConstellationsDisplay();
  void drawConstellationArt();
  void releaseAllTextureAndVertices();

  // The mesh of an artwork `size` radians wide and `size` x `ratio` high around (1, 0, 0):
  // kMeshVertices vertices of 3 floats, two triangles a cell.
  static std::vector<float> meshVertices(float size, float ratio);
  void generateVerticesFor(ArtDescription& record) const { record.vertices = meshVertices(record.size, record.ratio); }
  // Its picture coordinates (kMeshVertices x (u, v)), the same for every artwork.
  static std::vector<float> meshUVs();
  void generateUVs() { uvs_ = meshUVs(); }
  const std::vector<float>& UVs() const { return uvs_; }

  void constellationArtworksHasChanged() { presence_->keyHasChanged(); }
  void fadeIn() { presence_->fadeIn(); }
  void fadeOut() { presence_->fadeOut(); }
  GridLineFade& itemPresence() { return *presence_; }

  int nbConstellations() const { return int(records_.size()); }
  const ArtDescription& descriptionForIndex(int i) const { return records_[size_t(i)]; }
  bool isLoaded(int i) const { return records_[size_t(i)].vertices.has_value(); }

 private:
  void load(int index);
  void release(ArtDescription& record);

  std::unique_ptr<GridLineFade> presence_;
  std::vector<float> uvs_;  // kMeshVertices x 2, shared by every artwork
  std::vector<ArtDescription> records_;
};

}  // namespace velmora
