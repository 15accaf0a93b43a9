#pragma once
// The Moon on the sky map: a disc of its true apparent size mosaicked from image
// tiles whose level of detail follows the zoom, an opaque mask behind it, a limb
// shadow and the night side of its phase, the outlines of the largest craters, and
// the names of craters, seas and other lunar features.
//
// Contents
//   MoonRenderer                 the layer (drawMoon in the equatorial group; the three
//                                label steps in the flat group)
//   refreshMap                   the Moon's frame, tiles, feature points and phase, from
//                                the attitude computer (after creation and each time change)
//   levelOfDetailForFov          level 0..4 of the mosaic for a field across the width
//   labelLevel                   level 0..4 of the feature names, by the disc's size on
//                                the screen (no names on a disc too small to hold them)
//   phaseGeometry                the phase angle and the sun-ward direction on the disc
//   nightSideOutline             the night side of the disc as a triangle strip
//   MoonFeatureGroup             one group of features (craters, seas, others), validated
//   shouldShowMenus              what SHOW_MOON_MAP_MENUS / HIDE_MOON_MAP_MENUS announce
//
// The position comes straight from the catalogue's attitude computer (topocentric
// apparent place of date), the same computation the sky frame is built from, so the
// disc never lags behind the frame. Every number read from the feature lists is
// checked (counts against the data, glyphs against the font, finite values); a value
// that would divide by zero (a zero field of view, a Moon of zero size) draws nothing
// instead of NaN geometry. Main thread only, with the sky view's context current.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "maths/Vectors.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class CharacterMap;
class SolarSystemComputer;

inline constexpr char SHOW_MOON_MAP_MENUS[] = "SHOW_MOON_MAP_MENUS";
inline constexpr char HIDE_MOON_MAP_MENUS[] = "HIDE_MOON_MAP_MENUS";

// One group of lunar features read from its property list. Only the features with
// a position, a label (and for craters a radius) are kept: `count` is the smallest of
// "nbObjects" and what each data array holds.
struct MoonFeatureGroup {
  struct Label {
    float width = 0;              // font units
    std::vector<uint8_t> glyphs;  // glyph numbers of the label font
  };
  int count = 0;
  std::vector<float> latitude;   // degrees, selenographic
  std::vector<float> longitude;  // degrees
  std::vector<float> radius;     // km (craters only; empty otherwise)
  std::vector<Label> labels;
  std::array<int, 5> displayedPerLevel{};  // clamped to 0..count

  // The group of a parsed property list; `glyphCount` is the label font's glyph
  // count (a glyph at or above it is dropped from its label). A missing or damaged
  // list gives an empty group (logged with `name`).
  static MoonFeatureGroup fromPropertyList(const Value* list, bool withRadius, int glyphCount, const char* name);
  int displayed(int level) const;
};

class MoonRenderer : public OpenGLRenderer {
 public:
  struct Tile {
    std::array<float, 18> vertices{};  // two triangles (x, y, z), Moon frame
    std::array<float, 12> corners{};   // four corners (x, y, z)
    unsigned textureName = 0xFFFFFFFFu;
    int level = 0, i = 0, j = 0;
  };

  MoonRenderer();
  ~MoonRenderer() override;

  void refreshMap();
  void updateAfterFovChange() override;
  void updateAfterEyeViewChange() override;

  void drawMoon();
  void drawMoonCratersLabels();
  void drawMoonSeasLabels();
  void drawOtherMoonElementsLabels();

  // Level of the mosaic for a field across the width `fovh` and a Moon of angular
  // radius `radius` (both radians): 0 when fovh > 2R, 1 when > R, 2 when > R/2,
  // 3 when > R/4, else 4. A non-finite input gives 0.
  static int levelOfDetailForFov(float fovh, float radius);

  // Phase of the Moon seen from the Earth. `moon` and `sun` are the topocentric
  // positions (AU, equatorial of date). `phaseAngle` is the Sun-Moon-observer angle
  // (radians, 0 full, pi new); `sunward` is the direction of the Sun on the disc as
  // (east, north) components of a unit vector (east: increasing right ascension).
  // NO when the positions give no direction (zero or non-finite vectors).
  struct Phase {
    float phaseAngle = 0;
    float sunwardEast = 1, sunwardNorth = 0;
  };
  static bool phaseGeometry(const vecteur3d<double>& moon, const vecteur3d<double>& sun, Phase& out);
  // The night side of a disc of unit radius whose sun-ward direction is +u, as a
  // triangle strip of (u, v) pairs: between the dark limb u = -sqrt(1 - v^2) and the
  // terminator u = -cos(phaseAngle) sqrt(1 - v^2), for v from -1 to 1 in `steps` steps.
  static std::vector<float> nightSideOutline(float phaseAngle, int steps);

  // The menus of the Moon map show when the mosaic is finer than level 0 and the Moon
  // is in view.
  static bool shouldShowMenus(int levelOfDetail, bool visible) { return levelOfDetail > 0 && visible; }

  // --- state, for the owner and tests ---------------------------------------
  int levelOfDetail() const { return levelOfDetail_; }
  // The level of the feature names and crater outlines (moonLabelLevelForDisc of the
  // disc's diameter on the screen, in points), apart from the mosaic's.
  int labelLevel() const { return labelLevel_; }
  float discDiameter() const { return discDiameter_; }
  // The radius of the disc drawn in this frame, in points (0 while none is drawn).
  float pictureRadius() const { return drawable() ? discDiameter_ / 2 : 0; }
  bool globalMoonVisibility() const { return globalMoonVisibility_; }
  bool hasMoon() const { return hasMoon_; }
  float moonApparentRadius() const { return moonApparentRadius_; }
  const matrice4d<float>& tranformMatrix() const { return tranformMatrix_; }
  const Phase& phase() const { return phase_; }
  const std::vector<Tile>& moonQuads(int level) const { return moonQuads_[size_t(level)]; }
  unsigned shadowTextureName() const { return shadowTextureName_; }
  const MoonFeatureGroup& craters() const { return craters_; }
  const MoonFeatureGroup& seas() const { return seas_; }
  const MoonFeatureGroup& others() const { return others_; }
  // Screen points (x, y, depth) of a group's features, three floats each.
  const std::vector<float>& cratersFlatInsertionPoints() const { return cratersFlat_; }
  const std::vector<float>& seasFlatInsertionPoints() const { return seasFlat_; }

 private:
  void makeVertices(int level);
  void makeRoundMaskVertices(float radius);
  void loadQuadsTextures();
  void releaseMoonQuadsTextures();
  void setLevelOfDetailFromFov();
  void setLabelsPosition();
  void refreshPhase();
  void manageMenuAppearance();
  bool tileIsVisible(const Tile& tile) const;
  bool drawable() const;
  void drawLabels(const MoonFeatureGroup& group, const std::vector<float>& flat, const float* const* colour,
                  float scale, int kind);
  static std::vector<float> insertionPoints(const MoonFeatureGroup& group, const matrice4d<float>& m, float radius);

  SolarSystemComputer* computer_ = nullptr;
  float contentScaleFactor_ = 1;
  float dynamicTextScale_ = 0.7f;
  std::shared_ptr<const CharacterMap> font_;

  const float* cratersColor_[4];
  const float* seasColor_[4];
  const float* othersColor_[4];
  const float* moonAlpha_;  // the map theme's alpha of the Sun, Moon and planets
  const float* shadowAlphaForFov_ = nullptr;
  bool nightVision_ = false;
  ObserverToken nightVisionToken_;

  std::array<std::vector<Tile>, 5> moonQuads_;
  int levelOfDetail_ = 0;
  int labelLevel_ = 0;
  float discDiameter_ = 0;  // points
  int lastLevelOfDetail_ = 0;
  bool globalMoonVisibility_ = false;
  bool lastGlobalMoonVisibility_ = false;
  bool hasMoon_ = false;

  matrice4d<float> tranformMatrix_{};
  float moonApparentRadius_ = 0;
  std::vector<float> roundMaskVertices_;
  std::array<std::vector<float>, 4> circles_;  // 10, 20, 40, 80 vertices
  unsigned shadowTextureName_ = 0xFFFFFFFFu;
  int lastPhaseIndex_ = -1;
  Phase phase_;
  std::vector<float> nightSide_;  // (1, y, z) vertices in the Moon frame

  MoonFeatureGroup craters_, seas_, others_;
  std::vector<float> cratersPoints_, seasPoints_, othersPoints_;
  std::vector<float> cratersFlat_, seasFlat_, othersFlat_;
  std::vector<float> othersLines_;
};

}  // namespace velmora
