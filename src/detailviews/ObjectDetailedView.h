#pragma once
// The base of every detailed object page of the catalogue menu: one sky object as a
// vertical stack of sections in a scroll view. It owns the stack and its order, lays it
// out, holds its sections (they ask it for layouts, extensions and full-screen pages),
// and runs the online lookup whose answer completes the identifiers, characteristics
// and coordinates.
//
// Contents
//   Section                  the sections in their fixed display order; pages switch them
//                            on or off (setHasSection) before the view loads
//   loadView                 view, phone gradient, scroll view, the illustration (hook),
//                            the sections switched on in order, then refreshInterface
//   makeSection              the elements of a section row; the double star's row gives
//                            nothing here (the star page builds it); the moons band is
//                            created hidden and without room (its page shows it)
//   refreshInterface         the object to coordinates, ephemeris, characteristics and the
//                            illustration, then the layout
//   layoutSubviews           y = 20 (0 under an illustration); each section at its needed
//                            height, 20 points apart; a section of alpha 0 takes no room
//   requestSimbadData        loading marks, a new lookup replacing a running one
//   simbadRequesterHasReceivedData   spreads the answer; fields that do not parse are left
//   failure / unreadable     the sections drop their placeholders (catalogue values or
//                            nothing) and a line is logged
//   cancelPendingInternetAccesses    stops the lookup; the page's destruction does too
// Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/CatalogsMenuContent.h"
#include "catalogues/SimbadRequester.h"
#include "detailviews/DetailedViewElement.h"
#include "platform/foundation/Value.h"

namespace velmora {

class AsteroidCharacteristicsDetailedView;
class CatalogGradientBackground;
class CharacteristicsDetailedView;
class CometInfoDetailedView;
class CoordinatesDetailedView;
class EphemerisDetailedView;
class IdentifiersDetailedView;
class MeteorInfoDetailedView;
class MeteorVisibilityDetailedView;
class MoonElementsInfoDetailedView;
class MoonElementsPhysicsDetailedView;
class MoonLibrationDetailedView;
class MoonPhaseDetailedView;
class PlanetsCharacteristicsDetailedView;
class PlanetsSatellitesDetailedViewGraph;
class SatellitesEphemerisDetailedView;
class SatellitesInfoDetailedView;
class SatellitesOrbitalDataDetailedView;
class SatellitesPassagesDetailedView;
class VisibilityDetailedViewGraph;
class YearVisibilityDetailedViewGraph;
namespace ui {
class ScrollView;
}

class ObjectDetailedView : public CatalogsMenuContent,
                           public SimbadRequesterDelegate,
                           public DetailedViewElementHolder {
 public:
  static constexpr std::uint32_t kNoObjectIndex = 0xFFFFFFFF;

  enum class Section {
    Identifiers,
    MoonElements,
    Coordinates,
    MeteorVisibility,
    PlanetsCharacteristics,
    AsteroidCharacteristics,
    CometInfo,
    PlanetsSatellites,
    Ephemeris,
    MoonPhase,
    Visibility,
    YearVisibility,
    Characteristics,
    DoubleStar,
    MoonLibration,
    SatellitesData,
    Count
  };

  explicit ObjectDetailedView(std::string className = "ObjectDetailedView");
  ~ObjectDetailedView() override;

  bool hasSection(Section s) const { return flags_[static_cast<std::size_t>(s)]; }
  void setHasSection(Section s, bool on) { flags_[static_cast<std::size_t>(s)] = on; }

  virtual void setObjectIndex(std::uint32_t index) { objectIndex_ = index; }
  std::uint32_t objectIndex() const { return objectIndex_; }
  void setObject(const Value& object) { object_ = object; }
  const Value& object() const { return object_; }
  void setRiseAndSetTimes(const Value& times) { riseAndSetTimes_ = times; }
  const Value& riseAndSetTimes() const { return riseAndSetTimes_; }
  void setMidnightAltitudes(const Value& altitudes) { midnightAltitudes_ = altitudes; }
  const Value& midnightAltitudes() const { return midnightAltitudes_; }
  const Value& twilights() const { return twilights_; }
  bool skyViewIsDisplayed() const { return skyViewIsDisplayed_; }
  bool spaceViewIsDisplayed() const { return spaceViewIsDisplayed_; }

  // --- hooks -------------------------------------------------------------------------------
  virtual std::shared_ptr<DetailedViewElement> illustrationView() { return nullptr; }
  virtual std::optional<std::string> simbadRequestName() { return std::nullopt; }
  virtual void refreshInterface();
  void loadView() override;
  void layoutSubviews() override;
  void setTitle(const std::string& title) override;
  void cancelPendingInternetAccesses() override;

  // --- the online lookup -----------------------------------------------------------------------
  void requestSimbadData();
  void simbadRequesterHasReceivedData(SimbadRequester& requester, const Value& result) override;
  void simbadRequesterHasFailed(SimbadRequester& requester) override;
  const SimbadRequester* simbadRequester() const { return simbadRequester_.get(); }

  // --- holder ------------------------------------------------------------------------------------
  void detailedViewElementRequestsLayout(DetailedViewElement& element) override;
  void detailedViewElementRequestsExtension(DetailedViewElement& element) override;
  void detailedViewElementRequestsFullScreen(DetailedViewElement& element) override;

  // --- what the page built ----------------------------------------------------------------------
  const std::vector<std::shared_ptr<DetailedViewElement>>& detailedViewElements() const { return elements_; }
  const std::shared_ptr<IdentifiersDetailedView>& identifiersDetailedView() const { return identifiers_; }
  const std::shared_ptr<CoordinatesDetailedView>& coordinatesDetailedView() const { return coordinates_; }
  const std::shared_ptr<EphemerisDetailedView>& ephemerisDetailedView() const { return ephemeris_; }
  const std::shared_ptr<CharacteristicsDetailedView>& characteristicsDetailedView() const { return characteristics_; }
  const std::shared_ptr<SatellitesEphemerisDetailedView>& satellitesEphemeris() const { return satellitesEphemeris_; }
  const std::shared_ptr<SatellitesInfoDetailedView>& satellitesInfo() const { return satellitesInfo_; }
  const std::shared_ptr<SatellitesOrbitalDataDetailedView>& satellitesOrbitalData() const {
    return satellitesOrbitalData_;
  }
  // The satellite page gives it the passes of the satellites computer.
  const std::shared_ptr<SatellitesPassagesDetailedView>& satellitesPassages() const { return satellitesPassages_; }
  const std::shared_ptr<VisibilityDetailedViewGraph>& visibilityGraph() const { return visibilityGraph_; }
  // The sections of the solar system's bodies, lunar features and meteor showers; the
  // pages give them their objects.
  const std::shared_ptr<MoonElementsInfoDetailedView>& moonElementsInfoDetailedView() const {
    return moonElementsInfo_;
  }
  const std::shared_ptr<MoonElementsPhysicsDetailedView>& moonElementsPhysicsDetailedView() const {
    return moonElementsPhysics_;
  }
  const std::shared_ptr<MeteorInfoDetailedView>& meteorInfoDetailedView() const { return meteorInfo_; }
  const std::shared_ptr<MeteorVisibilityDetailedView>& meteorVisibilityDetailedView() const {
    return meteorVisibility_;
  }
  const std::shared_ptr<PlanetsCharacteristicsDetailedView>& planetsCharacteristicsDetailedView() const {
    return planetsCharacteristics_;
  }
  const std::shared_ptr<AsteroidCharacteristicsDetailedView>& asteroidCharacteristicsDetailedView() const {
    return asteroidCharacteristics_;
  }
  const std::shared_ptr<CometInfoDetailedView>& cometInfoDetailedView() const { return cometInfo_; }
  const std::shared_ptr<PlanetsSatellitesDetailedViewGraph>& planetsSatellitesDetailedViewGraph() const {
    return planetsSatellites_;
  }
  const std::shared_ptr<MoonPhaseDetailedView>& moonPhaseDetailedView() const { return moonPhase_; }
  const std::shared_ptr<MoonLibrationDetailedView>& moonLibrationDetailedView() const { return moonLibration_; }
  const std::shared_ptr<YearVisibilityDetailedViewGraph>& yearVisibilityGraph() const { return yearVisibilityGraph_; }
  const std::shared_ptr<DetailedViewElement>& illustration() const { return illustration_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::View>& container() const { return container_; }

 protected:
  // The elements of one section row, in order (most rows have one); none for rows that
  // this base does not build.
  virtual std::vector<std::shared_ptr<DetailedViewElement>> makeSection(Section section);

 private:
  void addSection(const std::shared_ptr<DetailedViewElement>& element);
  void lookupEndedWithoutAnswer();
  void passDistanceToCoordinates();

  std::array<bool, static_cast<std::size_t>(Section::Count)> flags_{};
  Value object_;
  std::uint32_t objectIndex_ = kNoObjectIndex;
  Value riseAndSetTimes_, midnightAltitudes_, twilights_;
  bool skyViewIsDisplayed_ = false, spaceViewIsDisplayed_ = false;
  std::unique_ptr<SimbadRequester> simbadRequester_;

  std::vector<std::shared_ptr<DetailedViewElement>> elements_;
  std::shared_ptr<CatalogGradientBackground> gradient_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::View> container_;
  std::shared_ptr<DetailedViewElement> illustration_;
  std::shared_ptr<IdentifiersDetailedView> identifiers_;
  std::shared_ptr<CoordinatesDetailedView> coordinates_;
  std::shared_ptr<EphemerisDetailedView> ephemeris_;
  std::shared_ptr<CharacteristicsDetailedView> characteristics_;
  std::shared_ptr<SatellitesEphemerisDetailedView> satellitesEphemeris_;
  std::shared_ptr<SatellitesInfoDetailedView> satellitesInfo_;
  std::shared_ptr<SatellitesOrbitalDataDetailedView> satellitesOrbitalData_;
  std::shared_ptr<SatellitesPassagesDetailedView> satellitesPassages_;
  std::shared_ptr<VisibilityDetailedViewGraph> visibilityGraph_;
  std::shared_ptr<YearVisibilityDetailedViewGraph> yearVisibilityGraph_;
  std::shared_ptr<MoonElementsInfoDetailedView> moonElementsInfo_;
  std::shared_ptr<MoonElementsPhysicsDetailedView> moonElementsPhysics_;
  std::shared_ptr<MeteorInfoDetailedView> meteorInfo_;
  std::shared_ptr<MeteorVisibilityDetailedView> meteorVisibility_;
  std::shared_ptr<PlanetsCharacteristicsDetailedView> planetsCharacteristics_;
  std::shared_ptr<AsteroidCharacteristicsDetailedView> asteroidCharacteristics_;
  std::shared_ptr<CometInfoDetailedView> cometInfo_;
  std::shared_ptr<PlanetsSatellitesDetailedViewGraph> planetsSatellites_;
  std::shared_ptr<MoonPhaseDetailedView> moonPhase_;
  std::shared_ptr<MoonLibrationDetailedView> moonLibration_;
};

}  // namespace velmora
