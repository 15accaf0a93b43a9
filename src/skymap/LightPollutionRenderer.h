#pragma once
// The glow along the horizon: the sky glow of nearby towns (each turned towards its
// town and sized by its luminosity), the towns' names and distances on the horizon,
// a plain twilight band all around the horizon while town glows are off and the Sun
// is not far below the horizon, and a faint disc behind the whole-sky flat map.
//
// Towns come from the nearby-towns service (VicinityManager, of which this layer is
// the delegate) for the present place, and are asked again when the place changes.
// Town glows, town names and the twilight band share the live alpha slot 13, which
// the "Cities" key fades in or out over 0.5 s: the twilight band takes the part the
// town glows leave, (1 - slot 13) x 0.4. Nothing but the flat background is drawn
// unless "VisibleOnly" (only the sky above the horizon) is on.
//
//   drawFlatBackground / drawLightPollution / drawTwilight / drawCityNames   drawing
//   layOutCityNames             the town names' room among the map's names of the frame
//   vicinityHasChanged          the service's answer (a vicinity dictionary, or none)
//   refreshVicinity             asks for the present place's towns unless the held ones fit
//   citiesHasChanged / visibleOnlyHasChanged / presentLocationHasChanged   key handlers
//   fadeIn / fadeOut            slot 13 to its theme value ("EaseOut") / to 0 ("EaseIn")
//   twilightSunFactor           the twilight band's weight from the Sun's altitude
//   glowForLuminosity           the mesh and vertical scale of a town's glow
//   takeFlatBackgroundIntoClear the frame's clear colour when the flat background fills the view
//   flatBackgroundLeavesClearUniform  no disc drawn over that clear this frame
//   cityLabelText               "Name - 12Km", "Name - 7 miles", "Name - 400m"
//   kSmall/Medium/LargeMesh     the three glow meshes (bands on the horizon, facing +z)
// Main thread only, with the sky view's GL context current.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "maths/Vectors.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "services/VicinityManager.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class AnimatedValue;
class DynamicText;
class LabelPlacement;

class LightPollutionRenderer : public OpenGLRenderer, public VicinityManagerDelegate {
 public:
  // A band of n columns standing on the horizon plane: bottom row vertices 0..n-1 at
  // (x, 0, z), top row n..2n-1 at (x, 0.4, z), two triangles per gap.
  struct GlowMesh {
    int columns = 0;
    std::vector<float> vertices;         // 3 per vertex
    std::vector<float> uvs;              // 2 per vertex
    std::vector<std::uint16_t> indices;  // 6 per gap
  };
  enum class Glow { None, Small, Medium, Large };
  struct GlowShape {
    Glow mesh;
    float heightScale;  // vertical scale of the mesh
  };

  LightPollutionRenderer();
  ~LightPollutionRenderer() override;

  void drawFlatBackground();
  void drawLightPollution();
  void drawTwilight();
  void drawCityNames();
  // The town names' room in the frame's layout of the map's names, the brightest town's
  // first (the nearest of equal ones): a name that would cover one placed before goes a
  // line farther from the horizon, or is left out of the frame when that is taken too.
  void layOutCityNames(LabelPlacement& placement);

  void updateAfterEyeViewChange() override;

  void vicinityHasChanged(const Value* vicinity) override;
  void refreshVicinity();
  void presentLocationHasChanged() { refreshVicinity(); }
  void citiesHasChanged();
  void visibleOnlyHasChanged();
  void fadeIn();
  void fadeOut();

  // The twilight band's weight (0..1) for the Sun at `sunAltitude` radians: 1 with the
  // Sun above 6 degrees below the horizon, 0 from 18 degrees below (astronomical
  // night), linear between; 1 when the altitude is unknown (not finite).
  static float twilightSunFactor(double sunAltitude);
  // The weight for the Sun of the map time and place.
  float presentTwilightSunFactor() const;
  static GlowShape glowForLuminosity(float luminosity);
  // True when the flat background's disc of `radius` (points, the rim polygon drawn for
  // it) holds every pixel of a view of half sizes `halfWidth` x `halfHeight` (points,
  // centred): it is then drawn as the view's rectangle, with the same pixels.
  static bool flatBackgroundCoversView(float radius, float halfWidth, float halfHeight);
  // The bytes that `rgb` (0..1) blended at `alpha` over black leaves in the frame, as the
  // rasteriser computes them.
  static std::array<std::uint8_t, 3> blendedOverBlack(const float rgb[3], float alpha);
  // Called by the view just before it clears a frame. When the flat background holds the
  // whole view it is one colour over the cleared black: the colour (bytes) to clear to
  // instead, and the background's drawing step of this frame then draws nothing.
  // nullopt: clear to black, the step draws as usual.
  std::optional<std::array<std::uint8_t, 3>> takeFlatBackgroundIntoClear();
  // After takeFlatBackgroundIntoClear: whether the frame stays the clear colour everywhere
  // through this renderer's background step (held in the clear, or not shown at all).
  bool flatBackgroundLeavesClearUniform() const { return clearStaysUniform_; }
  // The label of a town `km` kilometres away: metres below 1 km, else kilometres or miles.
  static std::string cityLabelText(const std::string& name, float km, bool metric);
  static const GlowMesh& mesh(Glow glow);

  void setUseMetric(bool metric) { useMetric_ = metric; }
  bool useMetric() const { return useMetric_; }
  bool useFullTwilight() const { return useFullTwilight_; }
  bool visibleOnly() const { return visibleOnly_; }
  int nbCities() const { return int(cityAzimuths_.size()); }
  bool hasVicinity() const { return presentVicinity_.has_value(); }
  float cityAzimuth(int i) const { return cityAzimuths_.at(size_t(i)); }  // degrees
  float cityLuminosity(int i) const { return twilightsLuminosities_.at(size_t(i)); }
  DynamicText& cityLabel(int i) { return *cityLabels_.at(size_t(i)); }
  const std::string& cityLabelString(int i) const { return cityLabelStrings_.at(size_t(i)); }
  AnimatedValue& colorAnimatedValue() { return *colorA_; }

 private:
  void drawGlowMesh(const GlowMesh& mesh);

  VicinityManager& vicinityManager_;
  std::optional<Value> presentVicinity_;
  std::vector<float> cityAzimuths_;  // degrees from north through east
  std::vector<float> twilightsLuminosities_;
  std::vector<float> cityLabelsLocalVectors_;  // 3 per town: (cos az, -sin az, 0)
  std::vector<float> cityLabelsFlatVectors_;   // 3 per town
  std::vector<std::unique_ptr<DynamicText>> cityLabels_;
  std::vector<vecteur3d<float>> cityLabelPlaces_;  // per town: its name's place on the horizon
  std::vector<float> cityDistances_;               // per town, km (NaN when unknown)
  std::vector<std::string> cityLabelStrings_;
  bool useFullTwilight_ = false;
  bool useMetric_ = true;
  bool visibleOnly_ = false;
  const float* lightPollutionR_;
  const float* lightPollutionG_;
  const float* lightPollutionB_;
  const float* twilightR_;
  const float* twilightG_;
  const float* twilightB_;
  const float* alpha_;  // slot 13: glows, twilight and town names
  std::unique_ptr<AnimatedValue> colorA_;
  unsigned twilightCircleTexture_;
  unsigned twilightCylinderTexture_;
  float flatBackgroundRadius();                // points; 0 without a field of view
  float flatBackgroundAlpha() const;           // 0 where the field of view hides it
  std::vector<float> flatBackgroundVertices_;  // 181 x 3: centre, then the rim
  bool flatBackgroundInClear_ = false;         // this frame's clear holds the background
  bool clearStaysUniform_ = false;             // ... or the background is not drawn
  const float* flatBackgroundAlphaForFov_;
  ObserverToken citiesToken_, locationToken_, visibleOnlyToken_;
};

}  // namespace velmora
