/*
 * Sets the fixed-function GL state the scenes share, which stays in force until other calls change
 * it.
 */
#include "spaceview/SpaceScene.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

namespace velmora {

void SpaceScene::enterSceneState() {
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
}

void SpaceScene::enterPointSpriteState() {
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnable(GL_POINT_SPRITE_OES);
  // A point has a single vertex, so GL itself must generate texture coordinates across it for the
  // sprite to show its image.
  glTexEnvf(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, 1);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_TEXTURE_2D);
}

}  // namespace velmora
