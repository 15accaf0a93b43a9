/*
 * Projects named points onto the flat screen frame and draws each name beside its point, joined to
 * it by a leader line. After a camera change the labels are projected first; layOutLabelSets then
 * reads their flat points and tries sides through placeText, so a layout without a fresh
 * projection would work on old positions. Drawing is a separate pass: a set works out its alpha
 * from the camera distance once a frame, and its labels read it through a pointer. The fading laws
 * at the end give each set its own range of distances.
 */
#include "spaceview/SpaceViewLabels.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/foundation/Localized.h"
#include "projection/SpaceProjectionManager.h"
#include "services/SettingsManager.h"
#include "skymap/MapAppearanceLayout.h"

namespace velmora {

namespace {

constexpr int kLabelColor = 90;
constexpr int kLabelAlphaSlot = 52;
constexpr double kSizeDivisor = 350;

float clamp01(double v) { return float(std::clamp(v, 0.0, 1.0)); }

}  // namespace

// ------------------------------------------------------------------ one label

OGLTextDisplay::OGLTextDisplay(const std::string& name, int fontType, float size, const vecteur3d<float>& point)
    : insertionPoint_(point), labelName_(name) {
  nightVision_ = settingsManager().boolForKey(kNightVisionKey);
  // Kept as pointers and read by color() at each draw, so a value changed in place shows without
  // rebuilding the label.
  red_ = mapAppearanceValue(redSlot(kLabelColor));
  green_ = mapAppearanceValue(greenSlot(kLabelColor));
  blue_ = mapAppearanceValue(blueSlot(kLabelColor));
  alpha_ = mapAppearanceValue(kLabelAlphaSlot);
  label_ = std::make_unique<DynamicText>(localized(name, "text"), fontType, DynamicText::kLeft);
  // The text takes its colour by address from drawnColor_, so the label must stay where it is in
  // memory, and applyColor must fill the array before the text is drawn.
  label_->setColorR(&drawnColor_[0]);
  label_->setColorG(&drawnColor_[1]);
  label_->setColorB(&drawnColor_[2]);
  label_->setColorA(&drawnColor_[3]);
  label_->setSize(size);
  localBox_ = glyphExtent(*label_);
}

// Bounds of the glyph vertices (x, y, z triples, z skipped) before scale(). Vertices (0, 0, 0) and
// (2, -1, 0) give the box 0, -1, 2, 0. A text without vertices falls back to its nominal width and
// height.
OGLTextDisplay::Box glyphExtent(const DynamicText& text) {
  const std::vector<float>& v = text.glyphVertices();
  if (v.empty())
    return {text.justificationOffset(), 0, text.justificationOffset() + text.totalWidth(), text.totalHeight()};
  OGLTextDisplay::Box box{v[0], v[1], v[0], v[1]};
  for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
    box.x0 = std::min(box.x0, v[i]);
    box.x1 = std::max(box.x1, v[i]);
    box.y0 = std::min(box.y0, v[i + 1]);
    box.y1 = std::max(box.y1, v[i + 1]);
  }
  return box;
}

OGLTextDisplay::Box OGLTextDisplay::textBox() const {
  const float s = scale(), x = textAt_[0], y = textAt_[1];
  return {x + localBox_.x0 * s, y + localBox_.y0 * s, x + localBox_.x1 * s, y + localBox_.y1 * s};
}

// Needs flatInsertionPoint_ from the latest projection. `lift` moves the text away from the point,
// upwards on the upper sides and downwards on the lower ones.
void OGLTextDisplay::placeText(Side side, float lift, bool shown) {
  side_ = side;
  lift_ = lift;
  shown_ = shown;
  // The usual place starts at the projected point plus the offset; the other sides are
  // its mirror images about the point, the leader line's end mirrored with them.
  const vecteur3d<float>& usual = flatInsertionPoint_;
  const float px = pointX(), py = pointY(), s = scale();
  const bool right = side == Side::kUpRight || side == Side::kDownRight;
  const bool up = side == Side::kUpRight || side == Side::kUpLeft;
  textAt_ = usual;
  float endX = usual[0], endY = usual[1] + lift;
  if (!right) {
    endX = 2 * px - usual[0];
    // Mirrors the whole box, so the text ends at the leader line instead of starting there. With
    // the point at 0.2, the usual start at 0.25 and a scaled box from 0 to 0.1, endX is 0.15 and
    // the text spans 0.05 to 0.15.
    textAt_[0] = endX - (localBox_.x0 + localBox_.x1) * s;
  }
  textAt_[1] = endY;
  if (!up) {
    endY = 2 * py - usual[1] - lift;
    textAt_[1] = endY - (localBox_.y0 + localBox_.y1) * s;
  }
  label_->setInsertionPoint(textAt_);
  verticesLine_[3] = endX;
  verticesLine_[4] = endY;
}

// Only changes the offset: the text moves at the next updateAfterEyeViewChange. A negative or
// non-finite radius counts as 0 and leaves the plain offset. A radius of 0.1 with glyphs reaching
// 0.01 left of the insertion point adds about 0.071 + 0.01 to x.
void OGLTextDisplay::setClearance(float flatRadius) {
  const float r = std::isfinite(flatRadius) ? std::max(flatRadius, 0.0f) : 0.0f;
  // The glyphs' lower left corner on the circle's diagonal, then the usual offset; a
  // glyph reaching left of or below the insertion point moves the text out by as much.
  const float onDiagonal = r / std::sqrt(2.0f), s = scale();
  const float x = r > 0 ? onDiagonal - std::min(localBox_.x0 * s, 0.0f) : 0;
  const float y = r > 0 ? onDiagonal - std::min(localBox_.y0 * s, 0.0f) : 0;
  deltaTextToInsertion_ = {{kTextOffset + x, kTextOffset + y, 0}};
}

void OGLTextDisplay::updateAfterEyeViewChange() {
  spaceProjectionManager().setFlatCoordinates(insertionPoint_.v, flatInsertionPoint_.v, 1, deltaTextToInsertion_);
  label_->setInsertionPoint(flatInsertionPoint_);
  const vecteur3d<float>& f = flatInsertionPoint_;
  const vecteur3d<float>& d = deltaTextToInsertion_;
  // The projection has added the offset, so taking it off again gives the line's near end, on the
  // object's point. placeText then moves only the far end, keeping the side and lift of the last
  // layout until a new one is made.
  verticesLine_ = {f[0] - d[0], f[1] - d[1], f[2], f[0], f[1], f[2]};
  placeText(side_, lift_, shown_);
}

std::array<float, 4> OGLTextDisplay::color() const {
  auto read = [](const float* p) { return p ? *p : 1.0f; };
  const float r = read(red_), g = read(green_), b = read(blue_), a = read(alpha_);
  // Night vision keeps the mean brightness but puts it all in red: 0.9, 0.6, 0.3 becomes 0.6, 0,
  // 0. Alpha is unchanged, so fading works the same.
  if (nightVision_) return {(r + g + b) / 3, 0, 0, a};
  return {r, g, b, a};
}

void OGLTextDisplay::applyColor() {
  drawnColor_ = color();
  glColor4f(drawnColor_[0], drawnColor_[1], drawnColor_[2], drawnColor_[3]);
}

void OGLTextDisplay::drawText() {
  if (!isShown()) return;
  applyColor();
  label_->drawText();
}

void OGLTextDisplay::drawLine() {
  if (!isShown()) return;
  applyColor();
  glVertexPointer(3, GL_FLOAT, 0, verticesLine_.data());
  glDrawArrays(GL_LINES, 0, 2);
}

// ------------------------------------------------------------------ a set

OGLTextsDisplayManager::OGLTextsDisplayManager(int fontType, float size) : fontType_(fontType), fontSize_(size) {}

void OGLTextsDisplayManager::appendLabel(const std::string& name, const vecteur3d<float>& position) {
  auto label = std::make_unique<OGLTextDisplay>(name, fontType_, float(double(fontSize_) / kSizeDivisor), position);
  // Shared by address: the one value drawLabels writes a frame fades all of the set's labels.
  label->setAlpha(&frameAlpha_);
  // A label added between camera moves is projected at once; the scene that adds it lays
  // out its names together after adding them (placing each alone as it came was thrown away).
  label->updateAfterEyeViewChange();
  // Held by pointer, so label addresses stay valid as the list grows; layOutLabelSets matches
  // marks to labels by address.
  labels_.push_back(std::move(label));
}

void OGLTextsDisplayManager::projectLabels() {
  for (auto& label : labels_) label->updateAfterEyeViewChange();
}

// Lays out this set alone and without marks. A set whose alpha is 0 is passed over and its labels
// keep their last places.
void OGLTextsDisplayManager::layOutTexts() { layOutLabelSets({this}, {}); }

bool OGLTextsDisplayManager::hasLabelNamed(const std::string& name) const {
  return std::any_of(labels_.begin(), labels_.end(), [&](const auto& l) { return l->labelName() == name; });
}

// Compares the name given to appendLabel, not the localized text on screen. The first of equal
// names wins; null when there is none.
OGLTextDisplay* OGLTextsDisplayManager::labelNamed(const std::string& name) const {
  for (const auto& l : labels_)
    if (l->labelName() == name) return l.get();
  return nullptr;
}

// Strips line ends and spaces from the end only: "M 31 \n" becomes "M 31", and a name of nothing
// but these becomes empty.
std::string OGLTextsDisplayManager::searchedName(const std::string& displayedName) {
  std::size_t end = displayedName.size();
  while (end > 0 && (displayedName[end - 1] == '\n' || displayedName[end - 1] == ' ' || displayedName[end - 1] == '\r'))
    --end;
  return displayedName.substr(0, end);
}

double OGLTextsDisplayManager::cameraDistance() { return double(spaceProjectionManager().cameraDistance()); }

float OGLTextsDisplayManager::textAlpha() { return 1.0f; }

void OGLTextsDisplayManager::drawLabels() {
  // Must come before the labels draw, as they read it through their alpha pointers.
  frameAlpha_ = textAlpha();
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  for (auto& label : labels_) label->drawText();
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  glLineWidth(1.0f);
  // The text's drawing leaves the vertex array on; the lines need it too.
  glEnableClientState(GL_VERTEX_ARRAY);
  if (frameAlpha_ > 0)
    for (auto& label : labels_) label->drawLine();
}

void OGLTextsDisplayManager::updateAfterEyeViewChange() {
  projectLabels();
  layOutTexts();
}

void OGLTextsDisplayManager::updateAfterColorChange() {
  for (auto& label : labels_) label->updateAfterColorChange();
}

// ------------------------------------------------------------------ the fading laws

float OGLStarsTextsDisplayManager::textAlpha() {
  const double d = cameraDistance();
  if (d < 0.0039848256) return clamp01((d - 0.002846304) / 0.005692608);
  // Fades out from 110 to 140: 0.5 at 125.
  if (d > 110) return clamp01((140 - d) / 30);
  return 1;
}

float OGLMilkyWayTextsDisplayManager::textAlpha() {
  const double d = cameraDistance();
  if (d < 0.03) return clamp01((d - 0.015) / 150);
  // Still full up to 6.5, where (20 - 6.5) / 13.5 is 1 and nearer results are clamped; 0 from 20
  // on, where the layout drops the set too.
  if (d > 4) return clamp01((20 - d) / 13.5);
  return 1;
}

float OGLLocalGroupTextsDisplayManager::textAlpha() {
  const double d = cameraDistance();
  if (d < 0.24) return clamp01((d - 0.2) / 40000);
  if (d > 4) return clamp01(double(5.0f - float(d)));
  return 1;
}

float OGLLocalGroupMWSatellitesDisplayManager::textAlpha() {
  const double d = cameraDistance();
  if (d < 0.24) return clamp01((d - 0.2) / 40000);
  // Fades out from 0.6 to 0.8, well before the Local Group's own names, which go between 4 and 5.
  if (d > 0.6) return clamp01((0.8 - d) / 0.2);
  return 1;
}

float OGLSuperClusterTextsDisplayManager::textAlpha() {
  const double d = cameraDistance();
  if (d < 0.375) return clamp01((d - 0.25) / 2500000);
  return 1;
}

}  // namespace velmora
