/*
 * Turns a string into arrays of glyph quads and an outline in font units, then draws them with
 * fixed-function OpenGL wherever the label stands at that moment. Layout runs in one order: glyph
 * codes and total width and height first, then the start offset x0_, then the outline and the
 * quads, which both build on that offset. Size, angle, insertion point and colours stay out of the
 * arrays, so changing them needs no new layout. Measuring and drawing apply the same scale, turn
 * and shift to the same arrays, which keeps the room reported for a label equal to what is drawn.
 */
#include "skymap/DynamicText.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "skymap/FontsManager.h"
#include "skymap/OpenGLTextureProxy.h"

namespace velmora {

namespace {
constexpr uint16_t kNoGlyph = 0xFFFF;  // neither the character nor a space is in the font
constexpr float kGlyphDrop = 10;       // font units between the insertion point and the glyphs' base
}  // namespace

DynamicText::DynamicText(std::string_view text, int font, int justification, int boxType)
    : font_(font),
      dynamicTextScale_(FontsManager::sharedManager().dynamicTextScale()),
      characterMap_(FontsManager::sharedManager().characterMapForFont(font)),
      justification_(justification),
      boxType_(boxType) {
  createVertices(text, justification);
}

void DynamicText::createVertices(std::string_view text, int justification) {
  justification_ = justification;
  std::vector<std::string_view> characters = CharacterMap::characters(text);
  // One code stands for each character, even one that finds no glyph, so the count of codes can
  // exceed the count of quads laid out.
  codes_.assign(characters.size(), kNoGlyph);
  totalWidth_ = 0;
  totalHeight_ = 0;
  if (characterMap_) {
    const std::optional<int> space = characterMap_->glyphFor(" ");
    for (std::size_t i = 0; i < characters.size(); ++i) {
      std::optional<int> glyph = characterMap_->glyphFor(characters[i]);
      if (!glyph) {
        logLine("Warning character %.*s not found in character map", int(characters[i].size()), characters[i].data());
        glyph = space;
      }
      // With no space in the font to stand in, the code stays kNoGlyph and adds no width;
      // layGlyphs skips it too, so pen and total width agree.
      if (!glyph) continue;
      codes_[i] = uint16_t(*glyph);
      totalWidth_ += characterMap_->advance(*glyph);
    }
    if (!codes_.empty() && codes_.back() != kNoGlyph) totalHeight_ = characterMap_->height(codes_.back());
  }
  // For a width of 40 the text starts at -40 (right), -20 (centred) or 0 (left).
  x0_ = justification == kRight ? -totalWidth_ : justification == kCentered ? -totalWidth_ / 2 : 0;
  computeBox();
  layGlyphs();
}

// The codes and totals depend only on the text and font, so they are reused; only what hangs on
// x0_ or the box type is rebuilt.
void DynamicText::setJustificationAndBox(int justification, int boxType) {
  if (justification == justification_ && boxType == boxType_) return;
  justification_ = justification;
  boxType_ = boxType;
  x0_ = justification == kRight ? -totalWidth_ : justification == kCentered ? -totalWidth_ / 2 : 0;
  computeBox();
  layGlyphs();
}

float DynamicText::scale() const {
  const float s = size_ * dynamicTextScale_;
  // The pointed-to factor is read on each call, while dynamicTextScale_ keeps the value taken at
  // construction.
  return dynamicSize_ ? s * *dynamicSize_ : s;
}

bool DynamicText::pointedTip(float& x, float& y, float& dx, float& dy) const {
  // The tip is the box's second vertex pointing left, its fourth pointing right.
  const int tip = boxType_ == kPointLeftBox ? 1 : boxType_ == kPointRightBox ? 3 : -1;
  // These indices rely on the corner order in computeBox: reordering the corners there means
  // changing them here.
  if (tip < 0 || tip >= nbBoxVertices_) return false;
  const float s = scale(), a = angle_ * 3.14159265f / 180, c = std::cos(a), n = std::sin(a);
  const float u = boxVertices_[3 * tip], v = boxVertices_[3 * tip + 1];
  x = insertionPoint_.v[0] + s * (c * u - n * v);
  y = insertionPoint_.v[1] + s * (n * u + c * v);
  const float along = boxType_ == kPointLeftBox ? -1.0f : 1.0f;
  // At an angle of 90 degrees c is 0 and n is 1, so a box pointing left has its tip directed at
  // (0, -1), straight down.
  dx = along * c, dy = along * n;
  return true;
}

// Every glyph's two triangles at its place along the line, so that a label is one draw
// (a draw and a matrix change for each glyph cost the driver far more than the glyph).
void DynamicText::layGlyphs() {
  glyphVertices_.clear();
  glyphUVs_.clear();
  if (!characterMap_) return;
  float pen = x0_;
  for (uint16_t code : codes_) {
    if (code == kNoGlyph) continue;
    const int glyph = code & 0xFF;
    const float* v = characterMap_->glyphVertices(glyph);
    for (int k = 0; k < 6; ++k) {
      glyphVertices_.push_back(v[3 * k] + pen);
      glyphVertices_.push_back(v[3 * k + 1] - kGlyphDrop);
      glyphVertices_.push_back(v[3 * k + 2]);
    }
    const float* uv = characterMap_->glyphUVs(glyph);
    // Texture pairs are appended glyph by glyph in step with the positions, as one glDrawArrays
    // reads both arrays by the same index.
    glyphUVs_.insert(glyphUVs_.end(), uv, uv + CharacterMap::kUVFloats);
    pen += characterMap_->advance(glyph);
  }
}

// Corners run in order round the outline, as it is drawn as a closed line loop. With x0 = 0, W =
// 40 and H = 12, the box pointing left is (0, -6), (-6, 0), (0, 6), (43, 6), (43, -6). The longest
// list, the notched one, has 7 corners and exactly fills the 21 floats of boxVertices_.
void DynamicText::computeBox() {
  const float W = totalWidth_, H = totalHeight_, x0 = x0_;
  std::vector<std::pair<float, float>> corners;
  switch (boxType_) {
    case kRectangleBox: corners = {{x0 - 3, -H / 2}, {x0 - 3, H / 2}, {x0 + 3 + W, H / 2}, {x0 + 3 + W, -H / 2}}; break;
    case kPointLeftBox:
      corners = {{x0, -H / 2}, {x0 - H / 2, 0}, {x0, H / 2}, {x0 + 3 + W, H / 2}, {x0 + 3 + W, -H / 2}};
      break;
    case kPointRightBox:
      corners = {{x0 - 3, -H / 2}, {x0 - 3, H / 2}, {x0 + W, H / 2}, {x0 + W + H / 2, 0}, {x0 + W, -H / 2}};
      break;
    case kNotchTopBox:
      corners = {{x0 - 3, -H / 2},
                 {x0 - 3, H / 2},
                 {x0 - 3 + W / 2 - H / 2, H / 2},
                 {x0 - 3 + W / 2, 2 * H / 3},
                 {x0 - 3 + W / 2 + H / 2, H / 2},
                 {x0 + W, H / 2},
                 {x0 + W, -H / 2}};
      break;
    default: break;
  }
  nbBoxVertices_ = int(corners.size());
  for (std::size_t i = 0; i < corners.size(); ++i) {
    boxVertices_[3 * i] = corners[i].first;
    boxVertices_[3 * i + 1] = corners[i].second;
    boxVertices_[3 * i + 2] = 0;
  }
}

bool DynamicText::isShown() const {
  return colorA_ && *colorA_ != 0 && alphaForFov_ != 0 && characterMap_ &&
         FontsManager::sharedManager().fontTexture(font_) != kNoTexture;
}

float DynamicText::footprint(std::vector<LabelPlacement::Box>& out) const {
  out.clear();
  const float s = scale();
  const float a = angle_ * 3.14159265f / 180, c = std::cos(a), n = std::sin(a);
  const float px = insertionPoint_.v[0], py = insertionPoint_.v[1];
  // The text's extent across its line (glyphs and box) and along it.
  float y0 = INFINITY, y1 = -INFINITY, x0 = INFINITY, x1 = -INFINITY;
  for (std::size_t k = 0; k + 2 < glyphVertices_.size(); k += 3) {
    x0 = std::min(x0, glyphVertices_[k]), x1 = std::max(x1, glyphVertices_[k]);
    y0 = std::min(y0, glyphVertices_[k + 1]), y1 = std::max(y1, glyphVertices_[k + 1]);
  }
  for (int k = 0; boxType_ != kNoBox && k < nbBoxVertices_; ++k) {
    x0 = std::min(x0, boxVertices_[3 * k]), x1 = std::max(x1, boxVertices_[3 * k]);
    y0 = std::min(y0, boxVertices_[3 * k + 1]), y1 = std::max(y1, boxVertices_[3 * k + 1]);
  }
  // With no glyph and no box the extents keep their infinite starting values and fail this test,
  // so `out` stays empty. The negated comparisons also turn away NaN.
  if (!(x0 <= x1) || !(y0 <= y1) || !std::isfinite(px) || !std::isfinite(py)) return 0;
  // Turns the four corners of a stretch of the line from l to r, then takes the upright box round
  // them.
  auto add = [&](float l, float r) {
    LabelPlacement::Box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (float x : {l, r})
      for (float y : {y0, y1}) {
        const float fx = px + s * (c * x - n * y), fy = py + s * (n * x + c * y);
        b = {std::min(b.x0, fx), std::min(b.y0, fy), std::max(b.x1, fx), std::max(b.y1, fy)};
      }
    out.push_back(b);
  };
  // Level within a few degrees: one box loses next to nothing.
  const std::size_t glyphs = glyphVertices_.size() / 18;
  // The sine is under 0.05 up to about 2.9 degrees, and near 180 degrees as well. On a steeper
  // line one upright box would claim much empty room: a text 100 by 10 at 45 degrees would take
  // about 78 by 78.
  if (std::abs(n) < 0.05f || glyphs < 2) {
    add(x0, x1);
    return s * (y1 - y0);
  }
  for (std::size_t g = 0; g < glyphs; ++g) {
    float l = INFINITY, r = -INFINITY;
    for (int k = 0; k < 6; ++k)
      l = std::min(l, glyphVertices_[18 * g + 3 * k]), r = std::max(r, glyphVertices_[18 * g + 3 * k]);
    // The end glyphs stretch to the full extent, so the outline's overhang and its pointed tip are
    // covered too.
    add(g == 0 ? x0 : l, g + 1 == glyphs ? x1 : r);
  }
  return s * (y1 - y0);
}

void DynamicText::drawText() {
  // The tests that end the draw early all come before the first GL call, so those paths have no
  // state to restore.
  if (leftOut_ || !colorA_ || *colorA_ == 0 || alphaForFov_ == 0) return;
  const unsigned texture = FontsManager::sharedManager().fontTexture(font_);
  // Without its font a label shows nothing (an unknown texture name would draw solid quads).
  if (texture == kNoTexture || !characterMap_) return;

  const float s = scale();
  auto component = [](const float* c) { return c ? *c : 1.0f; };
  // GL applies these to a vertex in reverse: scale, turn, then shift, the order footprint and
  // pointedTip compute by hand. Each call pushes a matrix that needs its own glPopMatrix.
  auto placeLabel = [&] {
    glPushMatrix();
    glTranslatef(insertionPoint_.v[0], insertionPoint_.v[1], insertionPoint_.v[2]);
    glRotatef(angle_, 0, 0, 1);
    glScalef(s, s, 1);
  };

  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  placeLabel();
  glColor4f(component(colorR_), component(colorG_), component(colorB_), alphaForFov_ * *colorA_);
  if (!glyphVertices_.empty()) {
    glVertexPointer(3, GL_FLOAT, 0, glyphVertices_.data());
    glTexCoordPointer(2, GL_FLOAT, 0, glyphUVs_.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(glyphVertices_.size() / 3));
  }
  glPopMatrix();

  if (boxType_ != kNoBox && nbBoxVertices_ > 0) {
    // The glyphs' matrix is already popped, so the label is placed again; the current colour still
    // holds, giving the outline the text's tint.
    placeLabel();
    glDisable(GL_TEXTURE_2D);
    // The box has up to 7 vertices and no texture coordinates: the glyphs' array
    // (6 pairs) must not be read for it.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glLineWidth(1);
    glVertexPointer(3, GL_FLOAT, 0, boxVertices_);
    glDrawArrays(GL_LINE_LOOP, 0, nbBoxVertices_);
    glPopMatrix();
  }
  OpenGLRenderer::restoreOpenGLFlags();
}

}  // namespace velmora
