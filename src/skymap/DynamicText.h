#pragma once
// A text label drawn with a bitmap font: the string is laid out once into glyph
// indices; colour, size, place and angle are read at every draw, so they change
// without a new layout.
//
// Contents
//   DynamicText(text, font, justification, boxType)   laid out at once (size 1, alpha factor 1, angle 0)
//   Justification / BoxType                            0 left, 1 right, 2 centred / 0 none .. 4 notch on top
//   setColorR/G/B/A, setDynamicSize                    pointers to live floats (map appearance slots), not owned
//   setSize, setAngle (degrees), setAlphaForFov, setInsertionPoint (flat point)
//   setJustificationAndBox                             the text's place and its box again (a tag turned round)
//   scale, pointedTip                                  font units to points as drawn; where a pointed box's tip is
//   drawText                                           draws in the current projection (the sky view's flat one)
//   isShown / footprint / setLeftOut                   for the frame's layout of the map's names: whether
//                                                      it draws, the room it takes, left out of this frame
//   layout                                             nbChars, codes, totalWidth, totalHeight, x0, box vertices
//
// Drawing: nothing while the alpha pointer is unset or reads 0, or while the alpha
// factor is 0, or while the font has no texture. Otherwise every glyph, moved to the
// insertion point, turned by the angle about the view axis and scaled by size x the
// fonts' dynamic text scale x *dynamicSize, in colour (*R, *G, *B, alphaForFov x *A);
// the first glyph starts x0 font units right of the insertion point (0 left, -W
// right, -W/2 centred, W the sum of advances) and 10 units below it. An unset colour
// component reads as 1. Characters missing from the font are logged and laid out
// as spaces. The GL state is restored before returning.
//
// Main thread only, with the context that draws current.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "maths/Vectors.h"
#include "skymap/LabelPlacement.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class CharacterMap;

class DynamicText : public OpenGLRenderer {
 public:
  enum Justification : int { kLeft = 0, kRight = 1, kCentered = 2 };
  enum BoxType : int { kNoBox = 0, kRectangleBox = 1, kPointLeftBox = 2, kPointRightBox = 3, kNotchTopBox = 4 };

  DynamicText(std::string_view text, int font, int justification, int boxType = kNoBox);

  // Lays the text out again (glyph indices, widths, offset and box).
  void createVertices(std::string_view text, int justification);
  // The same text placed against its insertion point and boxed anew (a tag that points
  // the other way: its text ending at the point, its box's tip at that end).
  void setJustificationAndBox(int justification, int boxType);
  virtual void drawText();

  void setColorR(const float* r) { colorR_ = r; }
  void setColorG(const float* g) { colorG_ = g; }
  void setColorB(const float* b) { colorB_ = b; }
  void setColorA(const float* a) { colorA_ = a; }
  const float* colorA() const { return colorA_; }
  void setSize(float size) { size_ = size; }
  float size() const { return size_; }
  void setDynamicSize(const float* factor) { dynamicSize_ = factor; }
  void setAngle(float degrees) { angle_ = degrees; }
  float angle() const { return angle_; }  // degrees
  void setAlphaForFov(float alpha) { alphaForFov_ = alpha; }
  float alphaForFov() const { return alphaForFov_; }
  void setInsertionPoint(const vecteur3d<float>& point) { insertionPoint_ = point; }
  // Whether drawText draws the text now (alpha, alpha factor and font), left out or not.
  bool isShown() const;
  // The room the text and its box take at the insertion point, in flat points (y up): one
  // box when the text is level, else one a glyph (each widened to the box's height).
  // Answers the room's height across the line (flat points; 0 for no room).
  float footprint(std::vector<LabelPlacement::Box>& out) const;
  // A label the frame's layout of names left out (it would cover a name placed before)
  // is not drawn until the layout places it again.
  void setLeftOut(bool leftOut) { leftOut_ = leftOut; }
  bool leftOut() const { return leftOut_; }
  const vecteur3d<float>& insertionPoint() const { return insertionPoint_; }
  // Points a font unit takes as drawn: size x the fonts' dynamic text scale x the dynamic
  // size (1 while that is unset).
  float scale() const;
  // Where the tip of a pointed box (kPointLeftBox, kPointRightBox) is drawn, in flat
  // points, and the unit direction it points in; false for any other box.
  bool pointedTip(float& x, float& y, float& dx, float& dy) const;

  // --- layout (font units) ---------------------------------------------------
  int font() const { return font_; }
  unsigned nbChars() const { return unsigned(codes_.size()); }
  const std::vector<uint16_t>& codes() const { return codes_; }
  float totalWidth() const { return totalWidth_; }
  float totalHeight() const { return totalHeight_; }
  // Where the first glyph starts, right of the insertion point.
  float justificationOffset() const { return x0_; }
  // The laid-out glyphs: 6 vertices (x, y, z) a glyph, font units from the insertion point.
  const std::vector<float>& glyphVertices() const { return glyphVertices_; }
  int justification() const { return justification_; }
  int boxType() const { return boxType_; }
  int nbBoxVertices() const { return nbBoxVertices_; }
  const float* boxVertices() const { return boxVertices_; }
  float dynamicTextScale() const { return dynamicTextScale_; }

 private:
  void computeBox();
  void layGlyphs();

  const float* colorR_ = nullptr;
  const float* colorG_ = nullptr;
  const float* colorB_ = nullptr;
  const float* colorA_ = nullptr;
  float alphaForFov_ = 1;
  const float* dynamicSize_ = nullptr;
  vecteur3d<float> insertionPoint_{{0, 0, 0}};
  float size_ = 1;
  float angle_ = 0;  // degrees
  bool leftOut_ = false;
  float boxVertices_[21] = {};
  int nbBoxVertices_ = 0;
  int font_;
  float dynamicTextScale_;
  std::shared_ptr<const CharacterMap> characterMap_;  // shared: outlives a reload of the fonts
  std::vector<uint16_t> codes_;
  std::vector<float> glyphVertices_;  // font units from the insertion point, 6 vertices a glyph
  std::vector<float> glyphUVs_;
  float totalWidth_ = 0;
  float totalHeight_ = 0;
  float x0_ = 0;
  int justification_;
  int boxType_;
};

}  // namespace velmora
