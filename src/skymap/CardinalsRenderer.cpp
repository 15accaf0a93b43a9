/*
 * Draws the letters of the eight compass directions at their horizon points.
 * updateAfterEyeViewChange projects the directions to flat points, layOutLetters decides from
 * these which letters show and reserves their boxes, and drawCardinals draws the letters so
 * chosen. A frame therefore needs them in that order: drawing before a layout uses the choice of
 * the previous one.
 */
#include "skymap/CardinalsRenderer.h"

#include <GLES/gl.h>

#include "projection/ProjectionManager.h"
#include "skymap/OpenGLTextureProxy.h"

namespace velmora {

namespace {

// Cosine and sine of 45 degrees, which keeps the diagonal directions at unit length.
constexpr float kDiagonal = 0.70710677f;

// Two triangles over the square (-1, -1)..(1, 1) and their texture coordinates.
const float kSquare[18] = {-1, -1, 0, -1, 1, 0, 1, 1, 0, -1, -1, 0, 1, 1, 0, 1, -1, 0};
const float kSquareTexture[12] = {0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0};

}  // namespace

// The position in this table is also the index into the textures, flat points and shown flags.
// Southeast, azimuth 135 degrees, has cosine -0.707 and negated sine -0.707, hence its two
// negative components.
const std::array<CardinalsRenderer::Cardinal, CardinalsRenderer::kNbCardinals> CardinalsRenderer::kCardinals = {{
    {"northIconWhite.png", 1, 0, 0},
    {"northeastIconWhite.png", kDiagonal, -kDiagonal, 0},
    {"eastIconWhite.png", 0, -1, 0},
    {"southeastIconWhite.png", -kDiagonal, -kDiagonal, 0},
    {"southIconWhite.png", -1, 0, 0},
    {"southwestIconWhite.png", -kDiagonal, kDiagonal, 0},
    {"westIconWhite.png", 0, 1, 0},
    {"northwestIconWhite.png", kDiagonal, kDiagonal, 0},
}};

CardinalsRenderer::CardinalsRenderer() {
  GridLineFade::Setup setup{"Cardinals", 53, 329, 237, 145};
  setup.fovFactor = false;
  element_ = std::make_unique<GridLineFade>(*this, setup);
  for (int i = 0; i < kNbCardinals; ++i)
    textureNames_[i] = openGLTextureProxy().alphaTextureNamed(kCardinals[i].imageName);
}

CardinalsRenderer::~CardinalsRenderer() {
  for (unsigned name : textureNames_) openGLTextureProxy().releaseTexture(name);
}

void CardinalsRenderer::updateAfterEyeViewChange() {
  ProjectionManager& projection = projectionManager();
  for (int i = 0; i < kNbCardinals; ++i) {
    const float local[3] = {kCardinals[i].x, kCardinals[i].y, kCardinals[i].z};
    projection.setFlatLocalCoordinates(local, flatVectors_[i].v, 1);
  }
}

void CardinalsRenderer::layOutLetters(LabelPlacement& placement, const std::vector<LabelPlacement::Box>& covers) {
  const bool faded = !(element_->alpha() > 0);
  const LabelPlacement::Box view = placement.view();
  for (int i = 0; i < kNbCardinals; ++i) {
    // A letter is drawn whole in the view or left out: one the view's edge cuts, a part of
    // it showing, reads as no letter (half a "W").
    const LabelPlacement::Box box = letterBox(i);
    // A point whose third flat coordinate is not above zero is left out too. With a half size of
    // 15, a letter at x = 150 spans 135 to 165, so a view ending at 160 drops it.
    bool shown = !faded && textureNames_[i] != kNoTexture && flatVectors_[i].v[2] > 0 && box.x0 >= view.x0 &&
                 box.x1 <= view.x1 && box.y0 >= view.y0 && box.y1 <= view.y1;
    for (const LabelPlacement::Box& cover : covers) shown = shown && !box.meets(cover);
    // Written for hidden letters as well, so that no flag from an earlier frame survives.
    shown_[i] = shown;
    // No name is written over a letter, not even a planet's tag in want of a place.
    if (shown) placement.markLetter(box);
  }
}

void CardinalsRenderer::drawCardinals() {
  float a = element_->alpha();
  if (!(a > 0)) return;
  // The drawing state is set at the first letter shown, so a frame without letters neither changes
  // nor restores it.
  bool started = false;
  for (int i = 0; i < kNbCardinals; ++i) {
    if (!shown_[i]) continue;
    if (!started) {
      glEnable(GL_TEXTURE_2D);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      glVertexPointer(3, GL_FLOAT, 0, kSquare);
      glTexCoordPointer(2, GL_FLOAT, 0, kSquareTexture);
      element_->setColor(a);
      glMatrixMode(GL_MODELVIEW);
      started = true;
    }
    glBindTexture(GL_TEXTURE_2D, textureNames_[i]);
    const vecteur3d<float>& p = flatVectors_[i];
    glPushMatrix();
    // The scale, given last, acts on the square first and makes it 30 points wide before it is
    // moved; in the other order the move itself would grow 15 times.
    glTranslatef(p.v[0], p.v[1], p.v[2]);
    glScalef(kIconHalfSize, kIconHalfSize, 1);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glPopMatrix();
  }
  if (started) OpenGLRenderer::restoreOpenGLFlags();
}

}  // namespace velmora
