/*
 * Walks the loaded zones and draws the triangles of those that have a face-tile block. Counts,
 * array addresses and the texture name are read from that block, and a texture is looked up only
 * at the first draw that needs it, then written back into the block for later draws. The zones own
 * the vertex arrays; the renderer owns just its test texture.
 */
#include "skymap/FacesRenderer.h"

#include <GLES/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "formats/ZoneData.h"
#include "platform/foundation/Paths.h"
#include "projection/ProjectionManager.h"
#include "skymap/OpenGLTextureProxy.h"
#include "skymap/ZoneDataBlocks.h"

namespace velmora {

namespace {

template <class T>
T* addressIn(uint8_t* header, std::size_t offset) {
  // The block holds a native address as raw bytes; copying them out needs no alignment of header +
  // offset.
  uintptr_t address = 0;
  std::memcpy(&address, header + offset, sizeof address);
  return reinterpret_cast<T*>(address);
}

}  // namespace

FacesRenderer::FacesRenderer() : texture_(openGLTextureProxy().textureNamed("testTite.png")) {}

FacesRenderer::~FacesRenderer() { openGLTextureProxy().releaseTexture(texture_); }

std::string FacesRenderer::facePicturePath(int levelOfDetail, int picture) {
  // Two ints of at most 11 characters and 31 fixed ones make 53, so 64 bytes hold any path and its
  // terminator.
  char path[64];
  std::snprintf(path, sizeof path, "earth/lod%d/sphericalTexture_%04d.jpg", levelOfDetail, picture);
  return path;
}

void FacesRenderer::drawFaces() {
  namespace L = ZoneDataLayout;
  glColor4f(1, 1, 0, 1);
  glMatrixMode(GL_MODELVIEW);
  glEnable(GL_TEXTURE_2D);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glPushMatrix();
  ProjectionManager& projection = projectionManager();
  for (uint8_t* blob : projection.loadedZones()) {
    uint8_t* tile = zoneSubHeader(blob, L::kFaceTile);
    if (!tile) continue;
    int32_t picture = 0, count = 0;
    uint32_t name = kNoTexture;
    std::memcpy(&picture, tile + L::kTilePicture, 4);
    std::memcpy(&name, tile + L::kTileTexture, 4);
    std::memcpy(&count, tile + L::kTileVertexCount, 4);
    // The loader checked the arrays against the count; only whole triangles are drawn.
    const int32_t drawn = count > 0 ? count - count % 3 : 0;
    // A count of 8 draws 6 vertices; counts below 3, negative ones included, draw nothing and load
    // no picture.
    if (drawn == 0) continue;
    if (name == kNoTexture && picture >= 0) {
      // A picture that is missing stays -1 and is looked for again at the next draw.
      const std::string path = Paths::bundle() + "/" + facePicturePath(projection.leveOfDetail(), picture);
      name = openGLTextureProxy().textureNamed(path);
      std::memcpy(tile + L::kTileTexture, &name, 4);
    }
    glTexCoordPointer(2, GL_FLOAT, 0, addressIn<const float>(tile, L::kTileUv));
    glVertexPointer(3, GL_FLOAT, 0, addressIn<const float>(tile, L::kTileVertices));
    // Binding 0 for a missing picture keeps the previous tile's texture off this one.
    glBindTexture(GL_TEXTURE_2D, name == kNoTexture ? 0 : name);
    glDrawArrays(GL_TRIANGLES, 0, drawn);
  }
  glPopMatrix();
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  restoreOpenGLFlags();
}

}  // namespace velmora
