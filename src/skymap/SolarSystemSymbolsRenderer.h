#pragma once
// Marks of the Sun and the seven planets on the flat layer of the sky map, so that
// they stay findable at every zoom: a coloured dot per body, or the planet's glyph
// when the "PlanetsZodiac" setting is on (the Sun always keeps its dot). Switching the
// setting cross-fades the two sets over 0.5 s; both fade out between 3 and 1 degrees
// of field, where the pictures of the bodies take over.
//
// Contents
//   SolarSystemSymbolsRenderer     the layer (drawSolarSystemZodiac in the flat group)
//   updatePlanetsPositions         the bodies' directions from the attitude computer
//   planetsZodiacHasChanged / fadeIn / fadeOut   the cross-fade
//   zodiacPresence / symbolPresence              the two eased opacities (slots 35 and 11)
//   markIsPlaced                   whether a body has a place on the map this frame
//   markRadius                     how far a body's mark reaches on the screen, for the names
//
// The Sun has no glyph, so its dot stays while the glyphs are shown (at the theme's
// alpha of the dots); the planets' dots are left out whenever the glyphs are settled
// in, so that a theme change, which gives the dots' slot its theme value back, never
// shows both sets at once.
//
// A body whose direction is not a finite number, or lies behind the observer (which
// the flat projection would fold back onto the screen), gets no mark rather than one
// at a meaningless point. Main thread only.
#include <array>
#include <memory>

#include "maths/Vectors.h"
#include "platform/foundation/NotificationCenter.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class AnimatedValue;
class DynamicImageRenderer;
class SolarSystemComputer;

class SolarSystemSymbolsRenderer : public OpenGLRenderer {
 public:
  // Bodies (bodyIndex) of the marks: Sun, Mercury .. Neptune.
  static constexpr std::array<int, 8> kBodies = {0, 3, 4, 5, 6, 7, 8, 9};
  static constexpr int kZodiacAlphaSlot = 35;
  static constexpr int kSymbolAlphaSlot = 11;

  SolarSystemSymbolsRenderer();
  ~SolarSystemSymbolsRenderer() override;

  void updatePlanetsPositions();
  void updateAfterEyeViewChange() override;
  void updateAfterFovChange() override;
  void updateAfterColorChange() override;
  void drawSolarSystemZodiac();

  void planetsZodiacHasChanged();
  void fadeIn();
  void fadeOut();

  AnimatedValue& zodiacPresence() { return *zodiacPresence_; }
  AnimatedValue& symbolPresence() { return *symbolPresence_; }
  bool mercuryIsBetweenSunAndEarth() const { return mercuryIsBetweenSunAndEarth_; }
  bool venusIsBetweenSunAndEarth() const { return venusIsBetweenSunAndEarth_; }
  // The flat point of a body of kBodies, and whether it is marked this frame.
  const vecteur3d<float>& flatVector(int body) const;
  bool markIsPlaced(int body) const;
  float alphaForFov() const { return alphaForFov_ ? *alphaForFov_ : 1.0f; }
  // How far from its centre the mark drawn for a body of kBodies (its dot or its glyph,
  // whichever is drawn, the larger while they cross-fade) is at least half opaque, in
  // points of the flat projection; 0 while neither is drawn, or for any other body. A
  // planet reads by its mark at a wide field, where its picture is a speck: the names keep
  // off the mark and read against its rim.
  float markRadius(int body) const;
  // The glyph (nullptr for the Sun) and the dot of a body of kBodies.
  DynamicImageRenderer* glyph(int body) const;
  DynamicImageRenderer* dot(int body) const;

 private:
  static int indexOf(int body);
  // The Sun's dot's opacity as drawn: it stays while the glyphs are shown.
  float sunDotAlpha() const;
  void applyFactors();

  std::array<std::unique_ptr<DynamicImageRenderer>, 8> zodiac_;  // [0] (the Sun) stays empty
  std::array<std::unique_ptr<DynamicImageRenderer>, 8> symbols_;
  bool venusIsBetweenSunAndEarth_ = false;
  bool mercuryIsBetweenSunAndEarth_ = false;
  std::array<vecteur3d<float>, 8> eqVec_{};
  std::array<vecteur3d<float>, 8> flatVec_{};
  std::array<bool, 8> hasDirection_{};
  std::array<bool, 8> placed_{};
  SolarSystemComputer* solarSystemComputer_ = nullptr;
  std::unique_ptr<AnimatedValue> zodiacPresence_;
  std::unique_ptr<AnimatedValue> symbolPresence_;
  const float* alphaForFov_ = nullptr;
  float sunDotAlpha_ = 0;  // what the Sun's dot is drawn with
  bool zodiacOn_ = false;  // the setting, as last read
  ObserverToken zodiacToken_;
};

}  // namespace velmora
