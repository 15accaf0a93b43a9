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
// hasLabelNamed first.
//
// Placement: a name belongs to its own point only. After every camera move a scene lays
// out the names of its sets together (layOutLabelSets): the name of a marked object
// first (the found object beside its ring, the galactic centre beside its glow, the Milky
// Way on its disc), then the sets in order, each in the order its names were appended.
// Each name takes the first of its places (up and right of its point as usual, then
// mirrored down-right, up-left and down-left, then each of those a line or more farther
// from the point, its leader line growing) where its text covers no name placed before,
// no leader line, no point of another name (the object is drawn there, named or not) and
// no mark of another object (a found ring, the galactic core, a galaxy's disc) and nothing
// another view draws over the space view (screenCovers), where its leader line crosses no
// name and none of these, and where every other named object's
// point stands clearly farther from the text than the name's own object's drawing (a
// quarter farther and three pixels more): a name reads as the nearest thing drawn. A place
// whose line crosses another line is taken only when no other is left. A text is whole in
// the view (visibleFlatBox) or not written: the edge would leave a fragment read as another
// word or as none ("ranus"); nor is a name written whose object is past the edge (its point
// out of the view, no mark of its own reaching in). A name with no such place, or whose point lies within eight pixels
// of the point of a name placed before (one blot on the screen, one name), is left out of the frame. The found ring
// reaches kTargetSize every way from its point. Main thread, with the space view's GL context current; a set is drawn
// in the flat frame (setFlatDisplayMode).
#include <array>
#include <initializer_list>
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
    bool contains(float x, float y) const { return x > x0 && x < x1 && y > y0 && y < y1; }
    // Whether `o` lies whole inside (its sides on this one's count as inside).
    bool holds(const Box& o) const { return o.x0 >= x0 && o.x1 <= x1 && o.y0 >= y0 && o.y1 <= y1; }
  };
  // Where the text stands around its point: up and right (the usual place), or that place
  // mirrored about the point.
  enum class Side { kUpRight, kDownRight, kUpLeft, kDownLeft };
  // Where the text is drawn, placement included.
  Box textBox() const;
  // The height of the text's line, flat units.
  float lineHeight() const { return (localBox_.y1 - localBox_.y0) * scale(); }
  // The set's placement: the text on `side` of its point, `lift` flat units farther from
  // it up or down, its leader line following; or left out of the frame (not shown).
  void placeText(Side side, float lift, bool shown);
  float lift() const { return lift_; }
  // The projected point the name belongs to (flat units).
  float pointX() const { return flatInsertionPoint_[0] - deltaTextToInsertion_[0]; }
  float pointY() const { return flatInsertionPoint_[1] - deltaTextToInsertion_[1]; }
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
  Box localBox_{0, 0, 0, 0};            // the glyphs' extent, font units from the insertion point
  vecteur3d<float> textAt_{{0, 0, 1}};  // where the text is drawn from (its insertion point)
  Side side_ = Side::kUpRight;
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
  // Projects every label's point again, without placing the texts.
  void projectLabels();
  // Places this set's texts alone (see the top of this file): layOutLabelSets({this}, {}).
  void layOutTexts();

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
  int fontType_;
  float fontSize_;
  float frameAlpha_ = 0;
};

// Something drawn over a scene that names keep off: the found ring, the galactic centre's
// glow. Its owner's name may stand beside it (and is placed first); no other name's text
// or leader line enters it.
struct LabelMark {
  OGLTextDisplay::Box box;                // flat units
  const OGLTextDisplay* owner = nullptr;  // the name of the marked object; nullptr: none
  // The owner is named also where other points crowd its places (the found object: its
  // name beside its ring, where no other point is nearer the text than the ring).
  bool ownerAlwaysNamed = false;
};

// What other views draw over the space view (the overlay's texts, the icon bar, the scale
// slider), flat boxes of the present frame: every scale's names keep off them as off a mark
// of no object (layOutLabelSets), the solar system's as off a name placed before. The view
// sets them before it lays out its names (SpaceView::setCoverings); none until then.
void setScreenCovers(const std::vector<OGLTextDisplay::Box>& covers);
const std::vector<OGLTextDisplay::Box>& screenCovers();
// The part of the flat frame the view shows:
// every scale's names, the solar system's too, stand whole inside it or are left out.
OGLTextDisplay::Box visibleFlatBox();

// Places the names of a scene's sets together (see the top of this file): the owners of
// the marks first, then the sets in order. A set whose names are faded out (textAlpha 0)
// keeps its places; neither its names nor its points take room (its objects are then as
// faint as the scale's unnamed sprites). The labels must have been projected for the camera.
void layOutLabelSets(std::initializer_list<OGLTextsDisplayManager*> sets, const std::vector<LabelMark>& marks);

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
