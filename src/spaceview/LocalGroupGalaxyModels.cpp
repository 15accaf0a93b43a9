/*
 * Draws each listed galaxy as a flat picture with a glowing point at its centre. A static table
 * holds everything that differs between galaxies; the small subclasses only choose a row, and the
 * base class does the loading and drawing. In drawGalaxy a single approach factor, computed from
 * the camera, sets the opacity of picture and glow and the size of the glow, so the two fade in
 * step. The glow texture is asked for at construction and the picture at the first draw, and the
 * destructor gives both back.
 */
#include "spaceview/LocalGroupGalaxyModels.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>

#include "projection/SpaceProjectionManager.h"
#include "services/SettingsManager.h"
#include "skymap/MapAppearanceLayout.h"
#include "skymap/OpenGLTextureProxy.h"
#include "spaceview/SpaceScene.h"

namespace velmora {

namespace {

// Corners in the plane y = 0, in the same order as the texture coordinates below. The texture's
// row v = 0 falls on the edge z = +1, which the rotations in drawGalaxy turn toward +x of the
// equatorial frame.
constexpr GLfloat kSquare[] = {-1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, 1};
constexpr GLfloat kSquareUVs[] = {0, 1, 1, 1, 1, 0, 0, 0};
// Two triangles sharing the diagonal between corners 1 and 3.
constexpr GLubyte kSquareIndices[] = {1, 0, 3, 1, 3, 2};
constexpr GLfloat kCentre[] = {0, 0.001007f, 0};

// Index of each member in the table below.
enum Member { kM31, kM32, kM33, kM101, kM110, kNGC6822, kNGC3109, kIC1613, kIC10 };

}  // namespace

// Rows must stay in the order of the Member enum, which indexes them. The table is built on the
// first call and lives until the program ends, so references to it stay valid. Fade start plus
// fade width is where a galaxy has vanished: 0.68 + 0.32 = 1 camera distance for M31, 1.575348 +
// 0.024652 = 1.6 for NGC6822.
const std::vector<GalaxyModelMember>& galaxyModelMembers() {
  // M110 stands where its name stands (2.9 million light-years), and NGC 3109 shows
  // its own picture.
  static const std::vector<GalaxyModelMember> members{
      {"M31",
       {{1.8760378f, 0.35395822f, 1.6753494f}},
       "M31SmallModelView.png",
       0.1435086f,
       0.68f,
       0.32f,
       {226, 220, 217},
       226,
       30,
       70},
      {"M32",
       {{2.15518f, 0.40622f, 1.89742f}},
       "M32SmallTexture.png",
       0.02120014f,
       0.68f,
       0.32f,
       {226, 220, 217},
       226,
       10,
       25},
      {"M33",
       {{2.36726f, 1.02765f, 1.52971f}},
       "M33SmallTexture.png",
       0.05544652f,
       0.68f,
       0.32f,
       {160, 157, 179},
       160,
       10,
       35},
      {"M101",
       {{-13.51713f, -8.05836f, 21.93969f}},
       "M101SmallTexture.png",
       0.17f,
       0.68f,
       0.32f,
       {109, 115, 141},
       109,
       20,
       15},
      {"M110",
       {{2.13226f, 0.379508f, 1.92859f}},
       "M110SmallTexture.png",
       0.01304624f,
       0.68f,
       0.32f,
       {255, 255, 255},
       255,
       10,
       15},
      {"NGC6822",
       {{0.97576f, -1.97989f, -0.58347f}},
       "NGC6822SmallTexture.png",
       0.009458524f,
       1.575348f,
       0.024652f,
       {146, 175, 245},
       200,
       10,
       15},
      {"NGC3109",
       {{-4.08786f, 2.28674f, -2.30064f}},
       "NGC3109SmallTexture.png",
       0.009458524f,
       1.575348f,
       0.024652f,
       {255, 255, 255},
       255,
       10,
       15},
      {"IC1613",
       {{2.19094f, 0.63653f, 0.08432f}},
       "IC1613SmallTexture.png",
       0.01304624f,
       1.575348f,
       0.024652f,
       {101, 137, 193},
       150,
       10,
       15},
      {"IC10",
       {{2.15615f, 0.19243f, 3.6458f}},
       "IC10SmallTexture.png",
       0.004240028f,
       1.575348f,
       0.024652f,
       {253, 252, 177},
       253,
       10,
       15},
  };
  return members;
}

// The row is copied into member_. The picture is left for the first drawGalaxy, so a model that is
// not drawn does not load it.
Galaxy3DObjectManager::Galaxy3DObjectManager(const GalaxyModelMember& member)
    : member_(member),
      spriteTextureName_(openGLTextureProxy().textureNamed(kSpriteTexture)),
      pictureTextureName_(kNoTexture) {
  nightVision_ = settingsManager().boolForKey(kNightVisionKey);
}

// Gives back only names that were really obtained: a picture that failed to load is marked loaded
// but holds kNoTexture.
Galaxy3DObjectManager::~Galaxy3DObjectManager() {
  OpenGLTextureProxy& proxy = openGLTextureProxy();
  if (pictureLoaded_ && pictureTextureName_ != kNoTexture) proxy.releaseTexture(pictureTextureName_);
  if (spriteTextureName_ != kNoTexture) proxy.releaseTexture(spriteTextureName_);
}

float Galaxy3DObjectManager::approachFactor(const vecteur3d<float>& p, const matrice4d<float>& m, float cameraDistance,
                                            float fadeStart, float fadeWidth) {
  // Elements 2, 6 and 10 turn the place into its depth along the eye's z axis, positive toward the
  // camera; the matrix's translation is left out. For M31 a depth of 0.84 camera distances gives v
  // = (0.84 - 0.68) / 0.32 = 0.5, hence alpha 127 and a glow of 30 + 70 * 0.5 = 65 pixels.
  const double q = (double(p[0]) * m.r[2] + double(p[1]) * m.r[6] + double(p[2]) * m.r[10]) / cameraDistance;
  const double v = (q - fadeStart) / fadeWidth;
  // A camera distance of 0 makes the quotient infinite or undefined; the galaxy is then drawn at
  // full opacity.
  return float(std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0);
}

void Galaxy3DObjectManager::drawGalaxy() {
  SpaceProjectionManager& camera = spaceProjectionManager();
  const float v = approachFactor(member_.position, camera.objectToEyeTransform(), camera.cameraDistance(),
                                 member_.fadeStart, member_.fadeWidth);
  const auto a = GLubyte(std::clamp(alphaAt(v), 0, 255));
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // OpenGL applies these to the square from the last to the first: scale, turn about y, turn about
  // x, then shift. The two turns bring the square's normal onto the z axis, and the scale must
  // stay innermost so that it does not stretch the position.
  glTranslatef(member_.position[0], member_.position[1], member_.position[2]);
  glRotatef(-90, 1, 0, 0);
  glRotatef(90, 0, 1, 0);
  glScalef(member_.size, member_.size, member_.size);

  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  // An enabled colour array would override the single glColor4ub colours that carry the fade.
  glDisableClientState(GL_COLOR_ARRAY);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // The camera may be on either side of the picture, so both faces are drawn.
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  if (!pictureLoaded_) {
    // Asked for once: a picture that cannot be loaded is not looked for every frame.
    pictureTextureName_ = openGLTextureProxy().textureNamed(member_.picture);
    pictureLoaded_ = true;
  }
  // Point sprites replace texture coordinates of points only, but leave nothing to chance.
  glDisable(GL_POINT_SPRITE_OES);
  if (pictureTextureName_ != kNoTexture) {
    if (nightVision_)
      glColor4ub(255, 0, 0, a);
    else
      glColor4ub(255, 255, 255, a);
    // Modulation multiplies the texture by the current colour: the alpha fades the picture and the
    // night-vision red removes its green and blue.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, pictureTextureName_);
    // These are client-memory pointers, so no array or index buffer may be bound here.
    glVertexPointer(3, GL_FLOAT, 0, kSquare);
    glTexCoordPointer(2, GL_FLOAT, 0, kSquareUVs);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, kSquareIndices);
  }

  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  // While the size array is enabled it takes precedence over glPointSize, and the glow would not
  // get its own size.
  glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
  SpaceScene::enterPointSpriteState();
  glBindTexture(GL_TEXTURE_2D, spriteTextureName_);
  glPointSize(glowSizeAt(v));
  if (nightVision_)
    glColor4ub(member_.nightRed, 0, 0, a);
  else
    glColor4ub(member_.glow[0], member_.glow[1], member_.glow[2], a);
  glVertexPointer(3, GL_FLOAT, 0, kCentre);
  glDrawArrays(GL_POINTS, 0, 1);
  // Only the matrix is restored. Blending, culling, depth test and texture settings stay as set
  // here, so whatever is drawn next must set what it needs.
  glPopMatrix();
}

M31_3DObjectManager::M31_3DObjectManager() : Galaxy3DObjectManager(galaxyModelMembers()[kM31]) {}
M32_3DObjectManager::M32_3DObjectManager() : Galaxy3DObjectManager(galaxyModelMembers()[kM32]) {}
M33_3DObjectManager::M33_3DObjectManager() : Galaxy3DObjectManager(galaxyModelMembers()[kM33]) {}
M101_3DObjectManager::M101_3DObjectManager() : Galaxy3DObjectManager(galaxyModelMembers()[kM101]) {}
M110_3DObjectManager::M110_3DObjectManager() : Galaxy3DObjectManager(galaxyModelMembers()[kM110]) {}
NGC6822_3DObjectManager::NGC6822_3DObjectManager() : Galaxy3DObjectManager(galaxyModelMembers()[kNGC6822]) {}
NGC3109_3DObjectManager::NGC3109_3DObjectManager() : Galaxy3DObjectManager(galaxyModelMembers()[kNGC3109]) {}
IC1613_3DObjectManager::IC1613_3DObjectManager() : Galaxy3DObjectManager(galaxyModelMembers()[kIC1613]) {}
IC10_3DObjectManager::IC10_3DObjectManager() : Galaxy3DObjectManager(galaxyModelMembers()[kIC10]) {}

// The order matters where galaxies overlap on the screen: with the depth test off, a later model
// is painted over an earlier one.
std::vector<std::unique_ptr<Galaxy3DObjectManager>> makeGalaxyModels() {
  std::vector<std::unique_ptr<Galaxy3DObjectManager>> models;
  models.push_back(std::make_unique<M31_3DObjectManager>());
  models.push_back(std::make_unique<M32_3DObjectManager>());
  models.push_back(std::make_unique<M33_3DObjectManager>());
  models.push_back(std::make_unique<M101_3DObjectManager>());
  models.push_back(std::make_unique<M110_3DObjectManager>());
  models.push_back(std::make_unique<NGC6822_3DObjectManager>());
  models.push_back(std::make_unique<NGC3109_3DObjectManager>());
  models.push_back(std::make_unique<IC1613_3DObjectManager>());
  models.push_back(std::make_unique<IC10_3DObjectManager>());
  return models;
}

}  // namespace velmora
