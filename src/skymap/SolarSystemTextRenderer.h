#pragma once
// Names of the Sun, the Moon and the seven planets beside their places on the map,
// and the label set both solar-system label layers are made of.
//
// Contents
//   BodyLabel                 one body's name: body index, label, equatorial unit vector
//                             (apparent, of date) and the label's flat insertion point
//   BodyLabelSet              labels of a list of bodies: positions from a one-step
//                             solar-system computer, screen places after eye-view changes
//   SolarSystemTextRenderer   the layer (drawSolarSystemLabels in the flat projection):
//                             labels 20 points right of and 11 above each body (further
//                             right where its picture, drawn as a disc, would reach them),
//                             turned 30 degrees, in the body's colour, alpha slot 18, size
//                             slot 389
//
// A body the computer has no finite place for, or whose place falls where the
// projection has no finite screen point or behind the observer, has no label drawn
// (a flipped projection would put it on the wrong side of the screen).
// Main thread only, with the sky view's GL context current.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "maths/Vectors.h"
#include "skymap/DynamicText.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class SolarSystemComputer;

struct BodyLabel {
  int bodyIndex = 0;
  std::unique_ptr<DynamicText> label;
  vecteur3d<float> equatorialVec{{1, 0, 0}};       // unit vector, equatorial of date
  vecteur3d<float> flatInsertionPoint{{0, 0, 0}};  // points from the view centre, y up
  vecteur3d<float> flatPoint{{0, 0, 0}};           // the body's own, without the label's offset
  float pictureRadius = 0;    // points: how far its picture (or mark) reaches on the screen, 0 for none
  bool hasPlace = false;      // the computer gave a finite place
  bool onScreenSide = false;  // the last projection put it in front of the observer
  // Its tag stands across the marks over the map (a star's disc, a picture, a ring): no
  // place clear of them was left, and a body seen untagged would be taken for none.
  bool acrossMarks = false;
};

// One row of a label table: body index, English name (localisation key), colour slots.
struct BodyLabelRow {
  int bodyIndex;
  const char* name;
  int red, green, blue;
};

class LabelPlacement;

class BodyLabelSet {
 public:
  // Labels in font 1, text starting at the insertion point, box type 2, in the
  // localised names of the rows; alpha slot, size slot (-1: none) and angle (degrees).
  BodyLabelSet(const BodyLabelRow* rows, int count, int alphaSlot, int sizeSlot, float angleDegrees);

  // Unit vectors from the computer's first step (right ascension and declination, radians).
  void updatePositions(const SolarSystemComputer& computer);
  // Screen points of the bodies through the renderer's projection, each shifted by `offset`.
  void updateScreenPoints(OpenGLRenderer& owner, const vecteur3d<float>& offset);
  void setAlphaForFov(float alpha);
  // drawText on every placed label, in table order.
  void draw();
  // The frame's layout of the map's names: the labels drawn now, the bodies of `order`
  // first (the rest in table order), each taking its room at its place, moved out just
  // clear of the body's picture where that is drawn as a disc, else at the nearest place
  // beside the body that reads as its own (a star's disc or a symbol there, another name
  // or the view's edge moves it a few points, not a line away), turned to the body's
  // other side or slanting the other way where that is nearer: wherever it stands, its
  // tip is its end nearest the body and points at it, no other body as near the tip. Left
  // out of the frame where every such place would cover a name placed before or a mark
  // over the map, and wherever the body is not seen: past the view's edge, under the
  // ground, or under what covers the map (LabelPlacement::underACover).
  // A body seen left untagged, every place round it taken, asks `makeRoom` (where given)
  // to set aside the names in its way while its tag is laid out (the first rank's names,
  // which move round their own objects to make room for it).
  using MakeRoom = std::function<bool(float x, float y, float near, const std::function<bool()>& place,
                                      const std::function<void()>& unplace)>;
  void layOut(LabelPlacement& placement, const std::vector<int>& order = {}, const MakeRoom& makeRoom = {});
  // The bodies in front of the observer, as the map's other names are read against: each
  // an opaque body as its picture is drawn (its pictureRadius, set for the frame), a point
  // where that is under kLeastDisc; none where it is too small to be seen (setSeenFrom).
  void markBodies(LabelPlacement& placement) const;
  static constexpr float kLeastDisc = 2.0f;  // points: as a star's, a smaller picture reads as a point
  // The body's picture as the names are read against it: a disc, or a point (0) when it
  // is too small to read as one.
  static float discOf(const BodyLabel& l) { return l.pictureRadius >= kLeastDisc ? l.pictureRadius : 0; }
  // Whether a tag as near another body as its own moves to a place that reads as its
  // body's (the Sun's, the Moon's, the planets'; the default); the planets' moons,
  // crowded round their planet, keep their places while those are free.
  void setMovesOffOtherBodies(bool moves) { movesOffOtherBodies_ = moves; }
  // How far from its centre (points) a body's picture reaches at least to be seen, and
  // marked: 0 for the Sun, the Moon and the planets (the default), whose symbols show them
  // whatever their pictures' size; the planets' moons, drawn at their size alone, are lost
  // in their planet's point at a wide field.
  void setSeenFrom(float points) { seenFrom_ = points; }
  // The bodies whose pictures are drawn over the others' (the Sun's, the Moon's): a body
  // whose centre stands within one of them is hidden, and has no tag (none by default).
  void setDrawnOverTheOthers(std::vector<int> bodies) { drawnOver_ = std::move(bodies); }

  std::vector<BodyLabel>& labels() { return labels_; }
  const BodyLabel* labelOfBody(int bodyIndex) const;

 private:
  // The frame's layout of the tags, in its steps (BodyTagLayout.h).
  friend class BodyTagLayout;

  // Turns the label to a form of its tag at that form's place by the body: its own (+1,
  // +1), or its mirror image across the body's vertical (side -1) or horizontal (rise -1).
  void setForm(BodyLabel& l, float side, float rise) const;

  std::vector<BodyLabel> labels_;
  bool movesOffOtherBodies_ = true;
  float seenFrom_ = 0;
  std::vector<int> drawnOver_;
  float angle_ = 0;                     // degrees: the tags' slant at their own place
  vecteur3d<float> offset_{{0, 0, 0}};  // points: their own place from the body
};

class SolarSystemTextRenderer : public OpenGLRenderer {
 public:
  SolarSystemTextRenderer();
  ~SolarSystemTextRenderer() override;

  void updatePlanetsPositions();
  void updateAfterEyeViewChange() override;
  void drawSolarSystemLabels();
  // The Sun, the Moon, then the planets brightest first.
  void layOutLabels(LabelPlacement& placement, const BodyLabelSet::MakeRoom& makeRoom = {});

  BodyLabelSet& labels() { return labels_; }

 private:
  SolarSystemComputer* solarSystemComputer_;
  BodyLabelSet labels_;
};

}  // namespace velmora
