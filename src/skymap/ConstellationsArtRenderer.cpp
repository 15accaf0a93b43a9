#include "skymap/ConstellationsArtRenderer.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

#include "catalogues/ConstellationsCatalog.h"
#include "platform/foundation/Log.h"
#include "projection/ProjectionManager.h"
#include "services/ResourceFiles.h"
#include "skymap/ConstellationsBoundariesRenderer.h"
#include "skymap/OpenGLTextureProxy.h"
#include "skymap/ZoneDataBlocks.h"

namespace velmora {

namespace {

constexpr GridLineFade::FovCurve kTabletCurve{180, 100, 45, 30, 1, 0};
constexpr GridLineFade::FovCurve kPhoneCurve{180, 100, 15, 8, 1, 0};

}  // namespace

ConstellationsArtRenderer::ArtDescription::ArtDescription() : texture(kNoTexture) {}

ConstellationsArtRenderer::ConstellationsArtRenderer() {
  presence_ = std::make_unique<GridLineFade>(
      *this, GridLineFade::Setup{"ConstellationArtworks", 33, 297, 205, 113, isIPad() ? kTabletCurve : kPhoneCurve});
  generateUVs();
  // The proximity cosines of the projection cover its 88 constellations.
  records_.resize(std::min<size_t>(ConstellationsCatalog::numberOfConstellations(), size_t(kConstellationCount)));
}

ConstellationsArtRenderer::~ConstellationsArtRenderer() { releaseAllTextureAndVertices(); }

std::vector<float> ConstellationsArtRenderer::meshVertices(float size, float ratio) {
  const double w = size, h = double(size) * ratio;
  auto edgeA = [&](int i) { return w * i / kMeshCells - w / 2; };
  auto edgeB = [&](int j) { return h * j / kMeshCells - h / 2; };
  std::vector<float> out;
  out.reserve(size_t(kMeshVertices) * 3);
  auto put = [&](int i, int j) {
    const double a = edgeA(i), b = edgeB(j);
    out.insert(out.end(), {float(std::cos(b) * std::cos(a)), float(std::cos(b) * std::sin(a)), float(std::sin(b))});
  };
  for (int i = 0; i < kMeshCells; ++i)
    for (int j = 0; j < kMeshCells; ++j) {
      put(i, j), put(i + 1, j), put(i, j + 1);
      put(i, j + 1), put(i + 1, j + 1), put(i + 1, j);
    }
  return out;
}

std::vector<float> ConstellationsArtRenderer::meshUVs() {
  std::vector<float> uvs;
  uvs.reserve(size_t(kMeshVertices) * 2);
  // u runs from 1 at the west edge to 0 at the east edge (the picture as seen from
  // inside the sphere), v from 1 at the south edge to 0 at the north edge.
  auto put = [&](int i, int j) {
    uvs.push_back(1.0f - float(i) / kMeshCells);
    uvs.push_back(1.0f - float(j) / kMeshCells);
  };
  for (int i = 0; i < kMeshCells; ++i)
    for (int j = 0; j < kMeshCells; ++j) {
      put(i, j), put(i + 1, j), put(i, j + 1);
      put(i, j + 1), put(i + 1, j + 1), put(i + 1, j);
    }
  return uvs;
}

void ConstellationsArtRenderer::release(ArtDescription& r) {
  if (r.texture != kNoTexture) openGLTextureProxy().releaseTexture(r.texture);
  r.texture = kNoTexture;
  r.vertices.reset();
}

void ConstellationsArtRenderer::load(int index) {
  ArtDescription& r = records_[size_t(index)];
  const std::optional<std::string> abbreviation =
      ConstellationsCatalog::sharedCatalog().constellationAbbreviationForIndex(uint32_t(index));
  if (!abbreviation) return;
  const std::string name = constellationArtworkFileName(*abbreviation);
  const std::optional<std::string> path = ResourceFiles::pathForResource(name);
  if (!path) {
    logLine("constellation artwork %s: not found", name.c_str());
    return;
  }
  std::optional<Value> list = dictionaryWithContentsOfFile(*path);
  std::optional<ConstellationArtwork> artwork = list ? readConstellationArtwork(*list) : std::nullopt;
  if (!artwork) {
    // Without a valid place and size there is nothing sensible to draw.
    logLine("constellation artwork %s: malformed, not drawn", name.c_str());
    return;
  }
  r.texture = openGLTextureProxy().textureNamed(constellationArtworkImageName(*artwork));
  r.ra = float(artwork->ra);
  r.de = float(artwork->de);
  r.size = float(artwork->size);
  r.angle = float(artwork->angle);
  r.ratio = float(artwork->ratio);
  generateVerticesFor(r);
}

void ConstellationsArtRenderer::refreshConstellationsDisplay() {
  const float* cosines = projectionManager().constellationsAngularDistance();
  const bool bookReader = projectionManager().bookReaderIsDisplayed();
  for (size_t i = 0; i < records_.size(); ++i) {
    ArtDescription& r = records_[i];
    const float w = ConstellationsBoundariesRenderer::proximityWeight(cosines[i]);
    if (w == 0 || bookReader) {
      // Gone from the neighbourhood of the centre, or a story's book reader shows:
      // the picture goes back to the cache (loaded again on a later refresh).
      release(r);
      r.weight = 0;
      r.pending = false;
      continue;
    }
    // A description that failed to load is not read again until the constellation has
    // left. While the artworks are hidden (their setting off, or a field too narrow)
    // nothing is read: the first frame that shows them reads what it needs.
    if (r.weight == 0) {
      if (presence_->alpha() > 0)
        load(int(i));
      else
        r.pending = true;
    }
    r.weight = w;
  }
}

void ConstellationsArtRenderer::drawConstellationArt() {
  const float alpha = presence_->alpha();
  if (!(alpha > 0)) return;
  ProjectionManager& projection = projectionManager();
  if (projection.bookReaderIsDisplayed() || projection.eyePieceIsDisplayed()) return;
  for (size_t i = 0; i < records_.size(); ++i)
    if (records_[i].pending) {
      records_[i].pending = false;
      load(int(i));
    }

  // The descriptions place the artworks on the J2000 sky; the equatorial frame is of date.
  float toDate[16];
  currentJ2000ToDateMatrix(toDate);
  glEnable(GL_TEXTURE_2D);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexCoordPointer(2, GL_FLOAT, 0, uvs_.data());
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glMatrixMode(GL_MODELVIEW);  // left current even when no artwork is drawn
  for (const ArtDescription& r : records_) {
    // An artwork whose picture is missing is not drawn: bound as a texture, the
    // "no texture" name would paint the whole mesh as a solid patch.
    if (r.weight == 0 || !r.vertices || r.texture == kNoTexture) continue;
    presence_->setColor(alpha * r.weight);
    glBindTexture(GL_TEXTURE_2D, r.texture);
    glVertexPointer(3, GL_FLOAT, 0, r.vertices->data());
    J2000ToDateScope ofDate(toDate);
    glRotatef(r.ra, 0, 0, 1);
    glRotatef(r.de, 0, -1, 0);
    glRotatef(r.angle, -1, 0, 0);
    glDrawArrays(GL_TRIANGLES, 0, kMeshVertices);
  }
  restoreOpenGLFlags();
}

void ConstellationsArtRenderer::releaseAllTextureAndVertices() {
  for (ArtDescription& r : records_) {
    release(r);
    r.weight = 0;
    r.pending = false;
  }
}

}  // namespace velmora
