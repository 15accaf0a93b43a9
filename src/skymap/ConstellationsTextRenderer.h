#pragma once
// The names of the 88 constellations on the sky map, in the form chosen by the
// "ConstellationNameType" setting (0 none, 1 usual names, 2 international names,
// 3 and above abbreviations). The glyph geometry of every name comes precomputed
// from "constellation_text_compact.bin" (names filed by equatorial quadrant); each
// name is placed at its anchor (a J2000 direction, carried to the date), turned along
// the local celestial parallel plus its own text angle, kept upright, and scaled with
// the field of view. A change of the setting fades the names out (0.2 s), swaps the
// form, and fades them in again (0.2 s). Colour slots 275, 183, 91; alpha slot 19.
//
//   selectConstellationNames         loads the form of the setting (nothing when unchanged)
//   updateAfterEyeViewChange         flat anchors and screen angles of the loaded form
//   drawConstellationNames           the names of the quadrants in view (flat projection)
//   drawQuadrant(q)                  one quadrant's names (texture and arrays already set)
//   constellationNameTypeHasChanged  key handler: fade out, swap, fade in
//   uprightAngle(degrees)            an angle into (-180, 180], then within -90..90 by half turns
// Main thread only.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "formats/ConstellationFiles.h"
#include "platform/foundation/NotificationCenter.h"
#include "skymap/LabelPlacement.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class ConstellationsTextRenderer : public OpenGLRenderer {
 public:
  // Text units (of the names file) to flat points at scale 1.
  static constexpr float kTextScale = 570;

  ConstellationsTextRenderer();
  ~ConstellationsTextRenderer() override;

  void constellationNameTypeHasChanged() { fadeOut(); }
  void fadeOut();
  void fadeIn();
  void valueHasAnimated(AnimatedValue* animation) override;

  void selectConstellationNames();
  void updateAfterEyeViewChange() override;
  void drawConstellationNames();
  void drawQuadrant(int quadrant);

  // The frame's names as the map's other names keep off them: a box per letter (they are
  // written along slanted lines) of each name drawn, taken in `placement` before the
  // others are laid out, after the brightest stars' names alone (a name moves a little
  // off them, and off the marks drawn over the map, where it would cover one, or is left
  // out); none while the names are invisible. nameBoxes() holds them, a list per name.
  void layOutNames(LabelPlacement& placement);
  const std::vector<std::vector<LabelPlacement::Box>>& nameBoxes() const { return nameBoxes_; }

  // Degrees in, degrees out: first into (-180, 180], then a half turn for angles
  // beyond +-90 so that the text never reads upside down.
  static float uprightAngle(float degrees);

  // --- what the layer holds (for its owner and tests) ----------------------------
  // The form drawn: 0 none, 1 usual, 2 international, 3 abbreviations; -1 before the first load.
  int previousConstellationsNamesMode() const { return previousMode_; }
  // The loaded form, nullptr when none is.
  const ConstellationNameForm* form() const { return form_; }
  // Flat point (points from the centre, y up, depth) of name i of the loaded form.
  vecteur3d<float> flatInsertionPoint(int i) const;
  // Whether name i is near enough to the centre of view to be drawn.
  bool isInView(int i) const { return form_ && i >= 0 && i < form_->nbStrings && inView_[size_t(i)]; }
  // Screen angle (degrees, upright) at which name i is drawn.
  float drawnAngle(int i) const;
  // Scale of name i (flat points per text unit) at the present field of view.
  float drawnScale(int i) const;
  float characterScale() const { return characterScale_; }
  float scaleForJapanese() const { return scaleForJapanese_; }
  AnimatedValue& animatedValueIn() { return *in_; }
  AnimatedValue& animatedValueOut() { return *out_; }

 private:
  float themeAlpha() const;

  std::optional<ConstellationNames> names_;  // the whole names file, read once
  const ConstellationNameForm* form_ = nullptr;
  int previousMode_ = -1;
  std::vector<float> flatInsertionPoints_;                   // 3 floats a name
  std::vector<float> angles_;                                // screen angle of the parallel, degrees, a name
  std::vector<uint8_t> inView_;                              // 1: the name's anchor is on the near side of the view
  std::vector<std::vector<LabelPlacement::Box>> nameBoxes_;  // of the last layout
  std::vector<LabelPlacement::Box> glyphBoxes_;              // work buffer: one name's glyphs
  std::vector<std::array<float, 2>> shifts_;                 // of each name off the names before it
  float characterScale_ = 0;
  float scaleForJapanese_ = 1;
  const float* textScaleForFov_ = nullptr;
  const float* alphaForFov_ = nullptr;
  const float* colorR_ = nullptr;
  const float* colorG_ = nullptr;
  const float* colorB_ = nullptr;
  const float* colorA_ = nullptr;
  std::unique_ptr<AnimatedValue> in_;
  std::unique_ptr<AnimatedValue> out_;
  ObserverToken keyToken_;
};

}  // namespace velmora
