#pragma once
// Text labels of the space view's scenes: a name placed at a point of the scene, a
// little above and right of the point on the screen, tied to it by a short leader
// line. A scene keeps its names in one label set; the set's class decides from the
// camera distance how opaque the whole set is, so names fade in and out between scales.
//
//   OGLTextDisplay           one label: its point, its projection, its text and line
//   OGLTextsDisplayManager   a set of labels (opaque at every distance)
//   OGLStarsTextsDisplayManager, OGLMilkyWayTextsDisplayManager,
//   OGLLocalGroupTextsDisplayManager, OGLLocalGroupMWSatellitesDisplayManager,
//   OGLSuperClusterTextsDisplayManager   the sets of the scales, by their fading laws
//
// Colour: the theme's label colour (colour 90 and alpha slot 52 of the map appearance),
// read at every draw; in night vision (read once, when a label is made) the grey level
// in red. Labels are only ever appended: a scene that names searched objects asks
// hasLabelNamed first. Names of a set never cover one another: after every camera move
// the set lays its texts out in order, lifting a text that would cover an earlier one
// by a line or more (its leader line grows), or leaving it out of the frame when no
// lift frees it (the first names appended keep their places). A scene with two sets (the
// Milky Way's Sun and its deep-sky objects) lays the second out around the first's names.
// Main thread, with the space view's GL context current; a set is drawn in the flat frame
// (setFlatDisplayMode).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "maths/Vectors.h"
#include "skymap/DynamicText.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class OGLTextDisplay : public OpenGLRenderer {
 public:
  // Offset of the text from its projected point, flat units.
  static constexpr float kTextOffset = 0.02f;

  // A label of the localised text of `name` (strings table "text"; the name itself
  // when it has no entry) at a point of the scene; size is the text's scale.
  OGLTextDisplay(const std::string& name, int fontType, float size, const vecteur3d<float>& point);

  // Projects the point again (after a camera move).
  void updateAfterEyeViewChange() override;
  // The radius (flat units) of what is drawn on the point (a glow): the text starts
  // beyond it, up and right, its leader line reaching across. 0: the usual offset.
  // Takes effect at the next projection.
  void setClearance(float flatRadius);
  void updateAfterColorChange() override {}
  void drawText();
  void drawLine();

  // The opacity of the whole set, read at every draw (not owned).
  void setAlpha(const float* alpha) { alpha_ = alpha; }
  const std::string& labelName() const { return labelName_; }
  const vecteur3d<float>& insertionPoint() const { return insertionPoint_; }
  // Where the text starts (the projected point plus the offset); its third value is
  // the eye depth, negative in front of the camera.
  const vecteur3d<float>& flatInsertionPoint() const { return flatInsertionPoint_; }
  const float* lineVertices() const { return verticesLine_.data(); }
  // The colour a frame draws with: the theme's colour and the set's opacity, in night
  // vision ((r + g + b) / 3, 0, 0, a).
  std::array<float, 4> color() const;
  bool nightVision() const { return nightVision_; }
  // False while the point lies behind the camera (its projection would be mirrored).
  bool isInFront() const { return flatInsertionPoint_[2] < 0; }
  const DynamicText& label() const { return *label_; }

  // A flat rectangle (x to the right, y up).
  struct Box {
    float x0, y0, x1, y1;
    bool intersects(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  };
  // Where the text is drawn, lift included.
  Box textBox() const;
  // The height of the text's line, flat units.
  float lineHeight() const { return (localBox_.y1 - localBox_.y0) * scale(); }
  // The set's placement: the text lifted above its usual place by `lift` flat units,
  // or left out of the frame (not shown).
  void placeText(float lift, bool shown);
  float lift() const { return lift_; }
  // Drawn this frame: in front of the camera and given a place by its set.
  bool isShown() const { return isInFront() && shown_; }

 private:
  float scale() const { return label_->size() * label_->dynamicTextScale(); }
  void applyColor();

  vecteur3d<float> insertionPoint_;
  vecteur3d<float> deltaTextToInsertion_{{kTextOffset, kTextOffset, 0}};
  vecteur3d<float> flatInsertionPoint_{{0, 0, 1}};  // not projected yet: behind
  std::array<float, 6> verticesLine_{};
  std::string labelName_;
  std::unique_ptr<DynamicText> label_;
  const float* red_ = nullptr;
  const float* green_ = nullptr;
  const float* blue_ = nullptr;
  const float* alpha_ = nullptr;
  std::array<float, 4> drawnColor_{};  // what the text reads, refreshed before each draw
  bool nightVision_ = false;
  Box localBox_{0, 0, 0, 0};  // the glyphs' extent, font units from the insertion point
  float lift_ = 0;
  bool shown_ = true;
};

// The extent of a text's glyphs, font units from its insertion point (its laid-out
// width and height when it has no glyphs).
OGLTextDisplay::Box glyphExtent(const DynamicText& text);

class OGLTextsDisplayManager : public OpenGLRenderer {
 public:
  // Each label's text scale is size / 350.
  OGLTextsDisplayManager(int fontType, float size);

  // Appends a label, even when one of that name exists, and projects it at once.
  void appendLabel(const std::string& name, const vecteur3d<float>& position);
  // Whether a label of that (unlocalised) name exists.
  bool hasLabelNamed(const std::string& name) const;
  // The first label of that (unlocalised) name; nullptr for none.
  OGLTextDisplay* labelNamed(const std::string& name) const;
  // A searched object's name as a label name: without the line breaks and blanks that
  // end a displayed name ("Sirius\n" names the star "Sirius").
  static std::string searchedName(const std::string& displayedName);
  // Opacity of the set at the present camera distance, 0..1.
  virtual float textAlpha();
  // Draws every label's text, then every leader line, at this frame's opacity.
  void drawLabels();
  void updateAfterEyeViewChange() override;
  void updateAfterColorChange() override;
  // Places the texts so that none covers another (see the top of this file), nor a text
  // the set laid out before it shows.
  void layOutTexts();
  // A set of the same scene whose names this set's names dodge too (they keep their places:
  // lay that set out first); nullptr for none.
  void setLaidOutAfter(const OGLTextsDisplayManager* earlier) { earlier_ = earlier; }

  const std::vector<std::unique_ptr<OGLTextDisplay>>& labels() const { return labels_; }
  int fontType() const { return fontType_; }
  float fontSize() const { return fontSize_; }
  // The opacity the labels read (this frame's textAlpha).
  float frameAlpha() const { return frameAlpha_; }

 protected:
  // The present camera distance, view units of the present mode.
  double cameraDistance();

 private:
  std::vector<std::unique_ptr<OGLTextDisplay>> labels_;
  const OGLTextsDisplayManager* earlier_ = nullptr;
  int fontType_;
  float fontSize_;
  float frameAlpha_ = 0;
};

// The neighbourhood's star names: faint below 0.0039848256, opaque up to 110, gone at 140.
class OGLStarsTextsDisplayManager : public OGLTextsDisplayManager {
 public:
  using OGLTextsDisplayManager::OGLTextsDisplayManager;
  float textAlpha() override;
};

// The Milky Way's names: opaque between 0.03 and 4, gone at 20.
class OGLMilkyWayTextsDisplayManager : public OGLTextsDisplayManager {
 public:
  using OGLTextsDisplayManager::OGLTextsDisplayManager;
  float textAlpha() override;
};

// The Local Group's galaxy names: opaque between 0.24 and 4, gone at 5.
class OGLLocalGroupTextsDisplayManager : public OGLTextsDisplayManager {
 public:
  using OGLTextsDisplayManager::OGLTextsDisplayManager;
  float textAlpha() override;
};

// The Milky Way's satellite galaxies: opaque between 0.24 and 0.6, gone at 0.8.
class OGLLocalGroupMWSatellitesDisplayManager : public OGLTextsDisplayManager {
 public:
  using OGLTextsDisplayManager::OGLTextsDisplayManager;
  float textAlpha() override;
};

// The galaxy clusters' names: opaque from 0.375 out.
class OGLSuperClusterTextsDisplayManager : public OGLTextsDisplayManager {
 public:
  using OGLTextsDisplayManager::OGLTextsDisplayManager;
  float textAlpha() override;
};

}  // namespace velmora
