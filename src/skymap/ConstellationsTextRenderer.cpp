#include "skymap/ConstellationsTextRenderer.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

#include "maths/Angles.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"
#include "projection/FOVComputer.h"
#include "projection/ProjectionManager.h"
#include "services/ResourceFiles.h"
#include "services/SettingsManager.h"
#include "skymap/AnimatedValue.h"
#include "skymap/DrawnGround.h"
#include "skymap/FontsManager.h"
#include "skymap/MapAppearanceProxy.h"
#include "skymap/OpenGLTextureProxy.h"
#include "skymap/ZoneDataBlocks.h"

namespace velmora {

namespace {

constexpr int kNamesAlphaSlot = 19;
constexpr int kNamesRedSlot = 275, kNamesGreenSlot = 183, kNamesBlueSlot = 91;
constexpr float kNamesFadeDuration = 0.2f;  // seconds, each way
// The flat projection folds the directions far behind the observer back onto the view
// (the point opposite the centre lands on the centre): a name there would be drawn
// where it is not. Names more than 120 degrees from the centre of view are not drawn;
// the view never reaches that far.
constexpr float kNamesFarthestCosine = -0.5f;

const float kNoFactor = 1.0f;

int formIndexForType(int64_t type) {
  if (type == 1) return 0;  // "usualName"
  if (type == 2) return 1;  // "name"
  return 2;                 // "abreviation"
}

bool firstLanguageIsJapanese() {
  const std::string id = Locale::identifier();
  return id.size() >= 2 && id.compare(0, 2, "ja") == 0 && (id.size() == 2 || id[2] == '_' || id[2] == '-');
}

}  // namespace

ConstellationsTextRenderer::ConstellationsTextRenderer() {
  MapAppearanceProxy& appearance = MapAppearanceProxy::sharedProxy();
  colorR_ = appearance.valueForIndex(kNamesRedSlot);
  colorG_ = appearance.valueForIndex(kNamesGreenSlot);
  colorB_ = appearance.valueForIndex(kNamesBlueSlot);
  colorA_ = appearance.valueForIndex(kNamesAlphaSlot);

  const std::optional<std::string> path = ResourceFiles::pathForResource(kConstellationNamesFile);
  if (!path)
    logLine("constellation names: %s not found, no names drawn", kConstellationNamesFile);
  else if (!(names_ = readConstellationNamesFile(*path)))
    logLine("constellation names: %s is damaged, no names drawn", path->c_str());

  FOVComputer& fov = fovComputer();
  float* textScale = isIPad() ? fov.fovMulitplierWithFov00(180, 10, 10, 5, 0.6f, 1)
                              : fov.fovMulitplierWithFov00(90, 10, 10, 5, 0.5f, 1);
  float* alpha = fov.fovMulitplierWithFov00(180, 180, 10, 5, 1, 0);
  if (!textScale || !alpha) logLine("constellation names: no field-of-view factor left, drawn at every zoom");
  textScaleForFov_ = textScale ? textScale : &kNoFactor;
  alphaForFov_ = alpha ? alpha : &kNoFactor;

  const float start = settingsManager().integerForKey(kConstellationNameType) != 0 ? themeAlpha() : 0.0f;
  in_ = std::make_unique<AnimatedValue>(this);
  out_ = std::make_unique<AnimatedValue>(this);
  for (AnimatedValue* v : {in_.get(), out_.get()}) {
    v->setValue(start);
    v->setMapAppearanceIndex(kNamesAlphaSlot);
  }
  keyToken_ = settingsManager().addObserver(kConstellationNameType, nullptr,
                                            [this](const Notification&) { constellationNameTypeHasChanged(); });
  selectConstellationNames();
}

ConstellationsTextRenderer::~ConstellationsTextRenderer() {
  keyToken_ = ObserverToken();
  in_->stopAnimation();
  out_->stopAnimation();
}

float ConstellationsTextRenderer::themeAlpha() const {
  return MapAppearanceProxy::sharedProxy().themeValueForIndex(kNamesAlphaSlot);
}

void ConstellationsTextRenderer::fadeOut() {
  // The two fades write the same slot: the one that starts stops the other.
  in_->stopAnimation();
  out_->startAnimationWithEvolution(fadeEvolution(*colorA_, 0, "EaseOut", kNamesFadeDuration));
}

void ConstellationsTextRenderer::fadeIn() {
  out_->stopAnimation();
  in_->startAnimationWithEvolution(fadeEvolution(*colorA_, themeAlpha(), "EaseIn", kNamesFadeDuration));
}

void ConstellationsTextRenderer::valueHasAnimated(AnimatedValue* animation) {
  OpenGLRenderer::valueHasAnimated(animation);
  if (animation != out_.get()) return;
  selectConstellationNames();
  updateAfterEyeViewChange();
  fadeIn();
}

void ConstellationsTextRenderer::selectConstellationNames() {
  const int64_t setting = settingsManager().integerForKey(kConstellationNameType);
  const int type = setting < 0 ? 3 : setting > 3 ? 3 : int(setting);
  if (previousMode_ != -1 && type == previousMode_) return;
  previousMode_ = type;

  form_ = nullptr;
  flatInsertionPoints_.clear();
  angles_.clear();
  inView_.clear();
  setCanBeRendered(false);
  if (type == 0 || !names_) return;

  form_ = &names_->forms[size_t(formIndexForType(type))];
  flatInsertionPoints_.assign(form_->insertionPoints.size(), 0.0f);
  angles_.assign(size_t(form_->nbStrings), 0.0f);
  inView_.assign(size_t(form_->nbStrings), 0);
  scaleForJapanese_ = type == 1 && firstLanguageIsJapanese() ? 1.1f : 1.0f;
  setCanBeRendered(true);
}

void ConstellationsTextRenderer::updateAfterEyeViewChange() {
  if (!form_) return;
  // The anchors are J2000 directions; the map's equatorial frame is of date.
  float m[16];
  currentJ2000ToDateMatrix(m);
  const size_t n = size_t(form_->nbStrings);
  std::vector<float> dated(3 * n);
  const float* p = form_->insertionPoints.data();
  for (size_t i = 0; i < n; ++i) rotateToDate(m, p[3 * i], p[3 * i + 1], p[3 * i + 2], &dated[3 * i]);
  ProjectionManager& projection = projectionManager();
  projection.setFlatEquatorialCoordinates(dated.data(), flatInsertionPoints_.data(), int(n));
  const RaDec centre = projection.eyeViewEq();
  const float cx = std::cos(centre.de) * std::cos(centre.ra), cy = std::cos(centre.de) * std::sin(centre.ra),
              cz = std::sin(centre.de);
  for (size_t i = 0; i < n; ++i) {
    const vecteur3d<float> v{{dated[3 * i], dated[3 * i + 1], dated[3 * i + 2]}};
    angles_[i] = projection.flatEquatorialAngle(v) * kRadToDegF;
    const float* flat = &flatInsertionPoints_[3 * i];
    inView_[i] = v[0] * cx + v[1] * cy + v[2] * cz > kNamesFarthestCosine && std::isfinite(flat[0]) &&
                 std::isfinite(flat[1]) && std::isfinite(angles_[i]);
  }
  characterScale_ = 1;
  setCanBeRendered(true);
}

float ConstellationsTextRenderer::uprightAngle(float a) {
  if (!std::isfinite(a)) return 0;
  a = std::fmod(a, 360.0f);
  if (a > 180) a -= 360;
  if (a <= -180) a += 360;
  if (a > 90) a -= 180;
  if (a < -90) a += 180;
  return a;
}

vecteur3d<float> ConstellationsTextRenderer::flatInsertionPoint(int i) const {
  if (!form_ || i < 0 || i >= form_->nbStrings) return {{0, 0, 0}};
  return {{flatInsertionPoints_[3 * size_t(i)], flatInsertionPoints_[3 * size_t(i) + 1],
           flatInsertionPoints_[3 * size_t(i) + 2]}};
}

float ConstellationsTextRenderer::drawnAngle(int i) const {
  if (!form_ || i < 0 || i >= form_->nbStrings) return 0;
  const auto table = constellationNameTable();
  // A names file brought by downloaded content may hold more names than the program's
  // table: those are laid along the parallel.
  const float textAngle = size_t(i) < table.size() ? table[size_t(i)].angle : 0.0f;
  return uprightAngle(angles_[size_t(i)] + textAngle);
}

float ConstellationsTextRenderer::drawnScale(int i) const {
  if (!form_ || i < 0 || i >= form_->nbStrings) return 0;
  const auto table = constellationNameTable();
  const float sizeFactor = size_t(i) < table.size() ? table[size_t(i)].sizeFactor : 1.0f;
  return *textScaleForFov_ * sizeFactor * scaleForJapanese_ * characterScale_ * kTextScale;
}

void ConstellationsTextRenderer::drawConstellationNames() {
  if (!canBeRendered() || !form_) return;
  const float alpha = *alphaForFov_ * *colorA_;
  if (!(alpha > 0)) return;
  const unsigned texture = FontsManager::sharedManager().fontTexture(kFontConstellations);
  if (texture == kNoTexture) return;

  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glVertexPointer(3, GL_FLOAT, 0, form_->vertices.data());
  glTexCoordPointer(2, GL_FLOAT, 0, form_->uvs.data());
  glColor4f(*colorR_, *colorG_, *colorB_, alpha);
  glMatrixMode(GL_MODELVIEW);
  const uint8_t* visible = projectionManager().equatorialQuadrantsVisibility();
  for (int q = 0; q < kEquatorialQuadrants; ++q)
    if (visible[q]) drawQuadrant(q);
  restoreOpenGLFlags();
}

void ConstellationsTextRenderer::layOutNames(LabelPlacement& placement) {
  nameBoxes_.clear();
  shifts_.assign(form_ ? size_t(form_->nbStrings) : 0, {0, 0});
  if (!canBeRendered() || !form_ || !(*alphaForFov_ * *colorA_ > 0)) return;
  if (FontsManager::sharedManager().fontTexture(kFontConstellations) == kNoTexture) return;
  const uint8_t* visible = projectionManager().equatorialQuadrantsVisibility();
  const std::vector<float>& v = form_->vertices;
  // Where the sky ends, past the rim of its picture (the black round the whole sky's disc
  // at the widest field) or under the ground drawn over the horizon, a name reaching there
  // would be written in part; so would one reaching past the view's edge, its fragment
  // read as another word ("Coma Be", "angulum"). A name is written whole in the view and
  // in the sky, or not at all; that of a figure whose middle (its anchor) lies past the
  // rim or under the ground is not.
  const DrawnGround& ground = DrawnGround::shared();
  const ProjectionManager& projection = projectionManager();
  const LabelPlacement::Box view = placement.view();
  auto pastTheEdge = [&view](const LabelPlacement::Box& b) {
    return b.x0 < view.x0 || b.x1 > view.x1 || b.y0 < view.y0 || b.y1 > view.y1;
  };
  for (int q = 0; q < kEquatorialQuadrants; ++q) {
    if (!visible[q]) continue;
    std::size_t vertex = std::size_t(form_->startIndexVertices[size_t(q)] / 3);
    const int32_t firstName = form_->startIndexStrings[size_t(q)];
    for (int32_t i = firstName; i < firstName + form_->lengthStrings[size_t(q)]; ++i) {
      const std::size_t chars = std::size_t(form_->nbChars[size_t(i)]);
      const std::size_t first = vertex;
      vertex += 6 * chars;
      if (!inView_[size_t(i)]) continue;
      // As drawQuadrant places the letters: scaled, turned, then moved to the anchor.
      const float* flat = &flatInsertionPoints_[3 * size_t(i)];
      if (projection.pastTheSkysRim(flat[0], flat[1], flat[0], flat[1]) || ground.hides(flat[0], flat[1])) {
        shifts_[size_t(i)] = {NAN, NAN};
        continue;
      }
      const float s = drawnScale(i), a = drawnAngle(i) * kDegToRadF;
      const float ca = std::cos(a), sa = std::sin(a), c = ca * s, n = sa * s;
      std::vector<LabelPlacement::Box>& boxes = glyphBoxes_;
      boxes.clear();
      for (std::size_t k = 0; k < chars; ++k) {
        LabelPlacement::Box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
        for (std::size_t j = first + 6 * k; j < first + 6 * k + 6 && 3 * j + 1 < v.size(); ++j) {
          const float x = flat[0] + c * v[3 * j] - n * v[3 * j + 1], y = flat[1] + n * v[3 * j] + c * v[3 * j + 1];
          b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
        }
        if (b.x0 < b.x1 && b.y0 < b.y1) boxes.push_back(b);
      }
      if (boxes.empty()) continue;
      // Within the view and the sky, off the names placed before (the brightest stars', a story's texts) and the marks
      // drawn over the map (a search's ring and arrow, the selection's corners, a
      // radiant's ring: none of them is the constellation's, though its anchor may stand
      // in one): moved a point at a time across its line and along it out to two lines,
      // then aslant out to its own length (a slanted name under the arrow's shaft clears
      // it no other way, and still lies on its figure); else left out of the frame rather
      // than written over them. It may cross the stars and symbols of its figure, as the
      // figure's lines do.
      float height = 0;
      for (const LabelPlacement::Box& b : boxes) height = std::max(height, b.y1 - b.y0);
      LabelPlacement::Box whole = boxes.front();
      for (const LabelPlacement::Box& b : boxes)
        whole = {std::min(whole.x0, b.x0), std::min(whole.y0, b.y0), std::max(whole.x1, b.x1),
                 std::max(whole.y1, b.y1)};
      // Wholly past the view's edge it is not seen: it takes no room.
      if (whole.x1 <= view.x0 || whole.x0 >= view.x1 || whole.y1 <= view.y0 || whole.y0 >= view.y1) {
        shifts_[size_t(i)] = {NAN, NAN};
        continue;
      }
      auto clearAt = [&](float dx, float dy) {
        // Most names meet nothing even across the box round them all: one look, then one
        // a glyph where that box meets something or the rim.
        const LabelPlacement::Box around{whole.x0 + dx, whole.y0 + dy, whole.x1 + dx, whole.y1 + dy};
        if (pastTheEdge(around)) return false;
        const bool bySkysEnd = ground.mayCut(around);
        if (!bySkysEnd && !placement.meetsAName(around) && !placement.meetsAMarkOverTheMap(around)) return true;
        for (const LabelPlacement::Box& b : boxes) {
          const LabelPlacement::Box moved{b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy};
          if ((bySkysEnd && ground.cuts(moved)) || placement.meetsAName(moved) || placement.meetsAMarkOverTheMap(moved))
            return false;
        }
        return true;
      };
      const LabelPlacement::Box &head = boxes.front(), &tail = boxes.back();
      const float length =
          std::hypot((tail.x0 + tail.x1 - head.x0 - head.x1) / 2, (tail.y0 + tail.y1 - head.y0 - head.y1) / 2) + height;
      const float farthest = std::max(2 * height, length);
      constexpr float kDiagonal = 0.70710678f;
      const float ux = ca * kDiagonal, uy = sa * kDiagonal, vx = -sa * kDiagonal, vy = ca * kDiagonal;
      float shiftX = 0, shiftY = 0;
      bool clear = clearAt(0, 0);
      for (float d = 1; !clear && d <= farthest; d += 1) {
        const float ways[][2] = {{-sa * d, ca * d},
                                 {sa * d, -ca * d},
                                 {ca * d, sa * d},
                                 {-ca * d, -sa * d},
                                 {(ux + vx) * d, (uy + vy) * d},
                                 {(vx - ux) * d, (vy - uy) * d},
                                 {(ux - vx) * d, (uy - vy) * d},
                                 {-(ux + vx) * d, -(uy + vy) * d}};
        for (int w = 0; w < 8 && !clear; ++w) {
          if (w < 4 && d > 2 * height) continue;
          if ((clear = clearAt(ways[w][0], ways[w][1]))) shiftX = ways[w][0], shiftY = ways[w][1];
        }
      }
      if (!clear) {
        shifts_[size_t(i)] = {NAN, NAN};
        continue;
      }
      for (LabelPlacement::Box& b : boxes) b = {b.x0 + shiftX, b.y0 + shiftY, b.x1 + shiftX, b.y1 + shiftY};
      shifts_[size_t(i)] = {shiftX, shiftY};
      for (const LabelPlacement::Box& b : boxes) placement.take(b);
      nameBoxes_.push_back(boxes);
    }
  }
}

void ConstellationsTextRenderer::drawQuadrant(int quadrant) {
  if (!form_ || quadrant < 0 || quadrant >= kEquatorialQuadrants) return;
  // The reader checked the runs: names and vertices of a quadrant lie inside the arrays.
  const GLint firstVertex = GLint(form_->startIndexVertices[size_t(quadrant)] / 3);
  const int32_t firstName = form_->startIndexStrings[size_t(quadrant)];
  const int32_t names = form_->lengthStrings[size_t(quadrant)];
  GLint k = 0;
  for (int32_t i = firstName; i < firstName + names; ++i) {
    const GLint chars = form_->nbChars[size_t(i)];
    const float* flat = &flatInsertionPoints_[3 * size_t(i)];
    if (inView_[size_t(i)]) {
      const float s = drawnScale(i);
      const std::array<float, 2> shift = size_t(i) < shifts_.size() ? shifts_[size_t(i)] : std::array<float, 2>{0, 0};
      // A name left out (no room for it) is skipped before its matrix is pushed: a push
      // never popped would leave every later layer drawn in its frame.
      if (!std::isfinite(shift[0])) {
        k += chars;
        continue;
      }
      glPushMatrix();
      glTranslatef(flat[0] + shift[0], flat[1] + shift[1], 0);
      glRotatef(drawnAngle(i), 0, 0, 1);
      glScalef(s, s, 1);
      glDrawArrays(GL_TRIANGLES, firstVertex + 6 * k, 6 * chars);
      glPopMatrix();
    }
    k += chars;
  }
}

}  // namespace velmora
