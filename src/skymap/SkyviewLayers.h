#pragma once
// The sky view's layers as data: the 70 renderer slots in creation order (the order
// in which the change hooks reach them) and the fixed drawing order, grouped by the
// projection each group loads. A slot whose renderer class is not part of the
// program yet has no factory; its drawing steps have no call and are skipped.
//
//   SkyviewSlot               slot numbers (0-based; slot k is row k + 1 of the layer table)
//   SkyviewLayer              class name and factory of a slot
//   skyviewLayers             the 70 slots in creation order
//   SkyviewProjection         the frames a drawing group loads
//   SkyviewDrawStep / Group   one drawing call: slot (or the story animator) and method
//   skyviewDrawOrder          the groups of one frame, in order
//   SkyviewLayerCalls         the calls the view makes on particular layers (time change,
//                             selection marker, Moon map, satellite delegate, the colour
//                             a frame is cleared to)
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "maths/SkyTypes.h"
#include "platform/foundation/Value.h"

namespace velmora {

class LabelPlacement;
class OpenGLRenderer;
class Skyview;

enum SkyviewSlot : int {
  kReferentialRenderer,
  kPolarGridRenderer,
  kEquatorsRenderer,
  kZenithCircleRenderer,
  kMeridianCircleRenderer,
  kEclipticRenderer,
  kAltitudeTextRenderer,
  kAzimuthTextRenderer,
  kDeclinationTextRenderer,
  kRightAscensionTextRenderer,
  kGalacticLatitudeTextRenderer,
  kGalacticLongitudeTextRenderer,
  kCentralCrossRenderer,
  kConstellationsRenderer,
  kConstellationsTextRenderer,
  kCardinalsRenderer,
  kFacesRenderer,
  kStarsRenderer,
  kStarsTextRenderer,
  kStarsDoubleRendenrer,
  kStarsVariableRendenrer,
  kGlobularClusterRenderer,
  kGlobularClusterTextRenderer,
  kGalaxyRenderer,
  kGalaxyTextRenderer,
  kNebulaRenderer,
  kNebulaTextRenderer,
  kBrightNebulaRenderer,
  kDarkNebulaRenderer,
  kSimbadObjectRenderer,
  kOpenClusterRenderer,
  kOpenClusterTextRenderer,
  kOtherDeepSkyRenderer,
  kOtherDeepSkyTextRenderer,
  kPlanetaryNebulaRenderer,
  kPlanetaryNebulaTextRenderer,
  kGlobularClusterSizeHaloRenderer,
  kGalaxySizeHaloRenderer,
  kNebulaSizeHaloRenderer,
  kOpenClusterSizeHaloRenderer,
  kOtherDeepSkySizeHaloRenderer,
  kPlanetaryNebulaSizeHaloRenderer,
  kGalaxiesClustersManager,
  kGalaxiesClustersTextRenderer,
  kDeepSkySpecialNamesRenderer,
  kNebulaTracesRenderer,
  kMilkyWayRenderer,
  kConstellationZodiacRenderer,
  kConstellationsBoundariesRenderer,
  kConstellationsArtRenderer,
  kSolarSystemRenderer,
  kSolarSystemTextRenderer,
  kSolarSystemSymbolsRenderer,
  kSolarSystemTrajectoryRenderer,
  kPlanetsSatellitesRenderer,
  kPlanetsSatellitesTextRenderer,
  kMoonRenderer,
  kMeteorsRenderer,
  kHorizonRenderer,
  kHorizonSilhouetteRenderer,
  kAsteroidRenderer,
  kCometRenderer,
  kSatelliteRenderer,
  kLightPollutionRenderer,
  kFinderTargetRenderer,
  kSelectionTargetRenderer,
  kFinderArrowRenderer,
  kTelradRenderer,
  kPathFinderRenderer,
  kVelmoraShareImageRenderer,
  kSkyviewSlotCount
};

// The drawing steps of the story animator carry this slot.
inline constexpr int kSkyviewAnimatorSlot = -1;

struct SkyviewLayer {
  const char* className;
  // A new renderer of the slot's class; nullptr while the class is not built.
  std::unique_ptr<OpenGLRenderer> (*create)();
};

// The 70 slots in creation order.
const std::array<SkyviewLayer, kSkyviewSlotCount>& skyviewLayers();

enum class SkyviewProjection { Flat, Galactic, AltAzimuthal, Ecliptic, Equatorial };

struct SkyviewDrawStep {
  int slot;            // a SkyviewSlot, or kSkyviewAnimatorSlot
  const char* method;  // the drawing method called
  // Calls the method on the slot's renderer (nullptr while the class is not built).
  void (*draw)(OpenGLRenderer& renderer);
  // Hand what is drawn so far to the driver after this step. A software rasteriser
  // starts on it in its own threads then, while this thread prepares the next layers,
  // instead of rasterising the whole frame at the read-back. No change to the pixels.
  bool flushAfter = false;
};

struct SkyviewDrawGroup {
  SkyviewProjection projection;
  std::vector<SkyviewDrawStep> steps;
};

// The groups of one frame in drawing order.
const std::vector<SkyviewDrawGroup>& skyviewDrawOrder();

// Calls on particular layers; each does nothing while its layer is absent.
struct SkyviewLayerCalls {
  // Moon: recompute its map after creation, a frame change and a time change.
  static void refreshMap(Skyview& view);
  // After a change of time or place: planets, their moons, asteroid and comet, and the
  // marks that follow a body, comet or asteroid.
  static void updatePositionsAfterTimeChange(Skyview& view);
  // The selection marker at a tapped or searched object (radians; the object's dictionary
  // when it is to be followed in time), or removed.
  static void select(Skyview& view, RaDec position, const Value& object = Value());
  static void deselect(Skyview& view);
  // The artificial-satellite layer asks the view to redraw through this.
  static void setSatelliteRendererDelegate(Skyview& view);
  // The colour a frame is cleared to (bytes): black, or the flat background over black
  // when it holds the whole view (its drawing step of that frame then draws nothing).
  // Tells the Milky Way layer the colour under it when the frame is still that colour
  // everywhere as the band is drawn, and how far below the horizon the ground drawn
  // after it hides the sky.
  static std::array<std::uint8_t, 3> frameClearColor(Skyview& view);
  // The frame's layout of every kind of name the map writes, into `placement` (reset to
  // the view), most important first: the Sun, the Moon and the planets, their moons, the
  // towns on the horizon; then the marks drawn over the map (what other views draw over
  // it, Skyview::coverBoxes; a search's ring and arrow, a selection's corners, the
  // radiants' rings, the deep-sky symbols and size outlines);
  // then the meteor showers, the large regions' names, the stars and deep-sky objects
  // magnitude by magnitude (stars first within one), then the galaxy clusters. A name
  // that would cover one placed before, or a mark, moves where its layout allows, or is
  // left out.
  static void layOutNames(Skyview& view, LabelPlacement& placement);
};

}  // namespace velmora
