/*
 * Fills the detail pages for the Sun, Moon, planets, comets, asteroids, meteor showers, lunar
 * features and artificial satellites. Constructors switch sections on or off; getObjectParameters
 * then looks the index up, stores the record with setObject, sets the title and ends with
 * refreshInterface, which reads that stored record, so storing must come before refreshing.
 * Planet, meteor and lunar feature pages leave part of their work to contentDidAppear, once the
 * page is on screen. The satellite page has a second path: its own computer calls back with new
 * positions, which go straight to the map and the ephemeris.
 */
#include "detailviews/SolarSystemDetailedViews.h"

#include <cmath>

#include "browser/CatalogAsteroidsView.h"
#include "browser/CatalogCometsViews.h"
#include "browser/CatalogMeteorsView.h"
#include "browser/CatalogObjectLists.h"
#include "browser/CatalogSatellitesViews.h"
#include "catalogues/AsteroidCatalog.h"
#include "catalogues/CometCatalog.h"
#include "catalogues/MeteorsCatalog.h"
#include "catalogues/MoonCatalog.h"
#include "catalogues/RiseSetComputer.h"
#include "catalogues/SolarSystemCatalog.h"
#include "detailviews/BodyCharacteristicsDetailedViews.h"
#include "detailviews/CoordinatesDetailedView.h"
#include "detailviews/EphemerisDetailedView.h"
#include "detailviews/MeteorCalendarDetailedView.h"
#include "detailviews/MoonCalendarDetailedView.h"
#include "detailviews/MoonElementsDetailedViews.h"
#include "detailviews/MoonIllustrationDetailledView.h"
#include "detailviews/MoonLibrationDetailedView.h"
#include "detailviews/PlanetIllustrationDetailledView.h"
#include "detailviews/PlanetsSatellitesDetailedViewGraph.h"
#include "detailviews/SatellitesEphemerisDetailedView.h"
#include "detailviews/SatellitesIllustrationDetailledView.h"
#include "detailviews/SatellitesPassagesDetailedView.h"
#include "detailviews/ShortPagesByKind.h"
#include "detailviews/YearVisibilityDetailedViewGraph.h"
#include "platform/foundation/Log.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

// The Moon's place in SolarSystemCatalog, where the Sun is 0 and Mercury and Venus are 3 and 4.
// The planet page tests it to pick the Moon's special cases, and the lunar feature page uses it to
// fetch the Moon itself.
constexpr std::uint32_t kMoonIndex = 2;

// Mars, Jupiter, Saturn and Uranus: the bodies whose moons the close-up shows.
bool hasMoonsBand(std::uint32_t index) { return index >= 5 && index <= 8; }

// Sets alpha and the hidden flag together, so a section shown again never keeps a leftover zero
// alpha. A null section is accepted, because a page may not have built it.
void showSection(const std::shared_ptr<DetailedViewElement>& section, bool shown) {
  if (!section) return;
  section->setAlpha(shown ? 1 : 0);
  section->setHidden(!shown);
}

// Dividing a distance in AU by this gives light years: 1 AU becomes about 0.0000158.
constexpr double kAstronomicalUnitsPerLightYear = 63241.077;

// The body's distance from the Earth, as the solar-system computer gives it to the
// catalogue (AU), for the space view's go-to (light years); none when it is unknown.
void giveSpaceMapDistance(CoordinatesDetailedView* coordinates, const Value& object) {
  // The pages pass a raw pointer taken from their coordinates section, which may be absent.
  if (!coordinates) return;
  // NAN as the fallback makes an absent distance fail the isfinite test below, so it ends as -1,
  // the same as a zero or negative one. Jupiter at 5.2 AU passes and gives about 0.0000822 light
  // years.
  const double au = object["distance"].toDouble(NAN);
  coordinates->setDistanceForSpaceMapSearch(
      std::isfinite(au) && au > 0 ? static_cast<float>(au / kAstronomicalUnitsPerLightYear) : -1.0f);
}

}  // namespace

// --- the Sun, the Moon and the planets ------------------------------------------------------------

PlanetDetailedView::PlanetDetailedView() : KindDetailedView("PlanetDetailedView", "P", true) {
  // The Moon's sections and the moons band are switched on for every body, since one page can be
  // reused for another index. getObjectParameters and contentDidAppear then show or hide them
  // according to the body.
  setHasSection(Section::Characteristics, false);
  setHasSection(Section::Identifiers, false);
  setHasSection(Section::PlanetsCharacteristics, true);
  setHasSection(Section::MoonPhase, true);
  setHasSection(Section::MoonLibration, true);
  setHasSection(Section::PlanetsSatellites, true);
}

// The picture's type depends on the index, so the index has to be set before the picture is
// requested.
std::shared_ptr<DetailedViewElement> PlanetDetailedView::illustrationView() {
  if (ObjectDetailedView::objectIndex() == kMoonIndex) return std::make_shared<MoonIllustrationDetailledView>();
  return std::make_shared<PlanetIllustrationDetailledView>();
}

// Loads everything the page shows for one body and can run again on the same page with another
// index. Whatever one body switches off must therefore be switched back on for the next, which is
// why the alphas below are set in both directions.
void PlanetDetailedView::getObjectParameters(std::uint32_t index) {
  noteFetch();
  ObjectDetailedView::setObjectIndex(index);
  const Value body = SolarSystemCatalog::sharedCatalog().planetForIndex(index);
  setObject(body);
  // A missing body is logged but does not end the method: the object, title and times are still
  // replaced, so those of the preceding body are not left in place.
  if (body.isNull()) logLine("%s", ("PlanetDetailedView: no body at index " + std::to_string(index)).c_str());
  setTitle(body["locName"].toString());
  const bool moon = index == kMoonIndex;
  // Every body moves against the stars (the Moon by 13° a day) and the Sun and the Moon
  // rise by their upper limb: their times follow the body as the sky and the short page do.
  setRiseAndSetTimes(body.isNull() ? Value()
                                   : RiseSetComputer::sharedComputer().computeRiseAndSetTimesForBody(
                                         static_cast<std::int32_t>(index)));
  if (moon) {
    // The Moon's altitude at midnight drifts through its month: a year graph would mislead.
    setMidnightAltitudes(Value());
  } else {
    // Mercury and Venus are evening objects: their year is read at 20 h.
    const std::uint32_t hour = (index == 3 || index == 4) ? 20 : 0;
    setMidnightAltitudes(SolarSystemCatalog::sharedCatalog().planetAltitudesAt(hour, index));
  }
  // Only the alpha changes here, so the graph of a page that goes from the Moon to Mars becomes
  // visible again.
  if (yearVisibilityGraph()) yearVisibilityGraph()->setAlpha(moon ? 0 : 1);
  // Phase and libration belong to the Moon alone.
  for (const std::shared_ptr<DetailedViewElement>& section :
       {std::static_pointer_cast<DetailedViewElement>(moonPhaseDetailedView()),
        std::static_pointer_cast<DetailedViewElement>(moonLibrationDetailedView())}) {
    // The list holds whatever the two getters return, so an entry is null when that section does
    // not exist.
    if (!section) continue;
    // Other bodies do not hand their record to the lunar sections; these keep their last object
    // and are merely made transparent.
    if (moon) section->setObject(body);
    section->setAlpha(moon ? 1 : 0);
  }
  // A body without moons to show gives the band no room, even before the page is on screen
  // again (a page reused for another body).
  if (!hasMoonsBand(index)) showSection(planetsSatellitesDetailedViewGraph(), false);
  // The characteristics are passed on here and not in refreshInterface, so a plain refresh does
  // not set them again.
  if (planetsCharacteristicsDetailedView() && !body.isNull()) planetsCharacteristicsDetailedView()->setObject(body);
  refreshInterface();
}

// Hands the coordinates section the stored record and its distance before the base refresh runs.
// It reads object(), so calling it before setObject would show the preceding body.
void PlanetDetailedView::refreshInterface() {
  if (!object().isNull() && coordinatesDetailedView()) coordinatesDetailedView()->setSolarSystemObject(object());
  giveSpaceMapDistance(coordinatesDetailedView().get(), object());
  ObjectDetailedView::refreshInterface();
}

// Does the work that waits for the page to be on screen: the Moon's picture, libration and
// calendar, and the positions in the moons band. It ends with a layout because the band may just
// have been shown or hidden.
void PlanetDetailedView::contentDidAppear() {
  const std::uint32_t index = ObjectDetailedView::objectIndex();
  // The cast gives null for a planet's picture or when there is none, so only the Moon's picture
  // is refreshed.
  if (auto* moon = dynamic_cast<MoonIllustrationDetailledView*>(illustration().get())) moon->refreshMoonView();
  if (index == kMoonIndex) {
    if (yearVisibilityGraph()) yearVisibilityGraph()->setAlpha(0);
    if (moonLibrationDetailedView()) moonLibrationDetailedView()->computeLibration();
    if (moonPhaseDetailedView()) moonPhaseDetailedView()->refreshCalendar();
  }
  // Both conditions are needed: index 6 with a record shows the band, while index 9, or index 6
  // without a record, hides it.
  const bool moons = hasMoonsBand(index) && !object().isNull();
  showSection(planetsSatellitesDetailedViewGraph(), moons);
  if (moons) {
    // The band must know its body before its positions are refreshed, or they would be worked out
    // for the one it held before.
    planetsSatellitesDetailedViewGraph()->setObject(object());
    planetsSatellitesDetailedViewGraph()->refreshPositions();
  }
  layoutSubviews();
}

std::shared_ptr<CatalogsMenuContent> PlanetDetailedView::defaultParentViewContent() {
  const std::uint32_t index = ObjectDetailedView::objectIndex();
  // The Sun and the Moon take the base class's parent page; the remaining indices lead back to the
  // list of planets.
  if (index == 0 || index == kMoonIndex) return ObjectDetailedView::defaultParentViewContent();
  return std::make_shared<CatalogPlanetsView>();
}

std::shared_ptr<CatalogsMenuContent> PlanetDetailedView::shortView() { return makeShortView<PlanetShortView>(); }

// --- comets -----------------------------------------------------------------------------------------

CometDetailedView::CometDetailedView() : KindDetailedView("CometDetailedView", "K", false) {
  setHasSection(Section::CometInfo, true);
  setHasSection(Section::Characteristics, false);
  setHasSection(Section::Identifiers, false);
}

// Fetches the comet and derives its visibility from the one position in its record, in the equator
// of date. This differs from the planet page, which asks the rise and set computer for the body by
// its index.
void CometDetailedView::getObjectParameters(std::uint32_t index) {
  noteFetch();
  ObjectDetailedView::setObjectIndex(index);
  const Value comet = CometCatalog::sharedCatalog().cometForIndex(static_cast<std::int32_t>(index));
  setObject(comet);
  if (comet.isNull()) logLine("%s", ("CometDetailedView: no comet at index " + std::to_string(index)).c_str());
  // The comet's name is the subtitle and its code the title. Both are set before the content
  // manager is given them, since it receives title() and subtitle() as they stand at that moment.
  setSubtitle(comet["name"].toString());
  setTitle(comet["code"].toString());
  if (catalogsMenuContentManager()) catalogsMenuContentManager()->setTitle(title(), subtitle());
  fetchVisibility(objectRa(comet), objectDe(comet), Equator::ofDate);
  // The info section is filled only on a new fetch and only with a real record; refreshInterface
  // does not touch it.
  if (cometInfoDetailedView() && !comet.isNull()) cometInfoDetailedView()->setObject(comet);
  refreshInterface();
}

void CometDetailedView::refreshInterface() {
  if (!object().isNull() && coordinatesDetailedView()) coordinatesDetailedView()->setSolarSystemObject(object());
  giveSpaceMapDistance(coordinatesDetailedView().get(), object());
  ObjectDetailedView::refreshInterface();
}

std::shared_ptr<CatalogsMenuContent> CometDetailedView::defaultParentViewContent() {
  return std::make_shared<CatalogCometsView>();
}

std::shared_ptr<CatalogsMenuContent> CometDetailedView::shortView() { return makeShortView<CometShortView>(); }

// --- asteroids and dwarf planets ---------------------------------------------------------------------------

AsteroidDetailedView::AsteroidDetailedView() : KindDetailedView("AsteroidDetailedView", "A", false) {
  setHasSection(Section::AsteroidCharacteristics, true);
  setHasSection(Section::Characteristics, false);
  setHasSection(Section::Identifiers, false);
}

std::shared_ptr<DetailedViewElement> AsteroidDetailedView::illustrationView() {
  // Only the bodies with a photograph of their own get one: many ordinary asteroids
  // carry extra information too, and must not borrow another body's picture.
  const std::uint32_t index = ObjectDetailedView::objectIndex();
  // The sentinel is tested before the index is cast to a signed number and looked up, so a page
  // without an object gets no picture.
  if (index == kNoObjectIndex) return nullptr;
  const Value asteroid = AsteroidCatalog::sharedCatalog().asteroidForIndex(static_cast<std::int32_t>(index));
  // Both tests must pass: the record has additional information, and its name is among those with
  // a picture. Failing either gives a null illustration.
  if (asteroid["additionalInformation"].isNull() || !hasDwarfPlanetPicture(asteroid["name"].toString())) return nullptr;
  return std::make_shared<DwarfPlanetIllustrationDetailledView>();
}

// Fetches the asteroid and leaves handing it to the sections to refreshInterface, characteristics
// included. The position in its record is taken in the equator of date.
void AsteroidDetailedView::getObjectParameters(std::uint32_t index) {
  noteFetch();
  ObjectDetailedView::setObjectIndex(index);
  const Value asteroid = AsteroidCatalog::sharedCatalog().asteroidForIndex(static_cast<std::int32_t>(index));
  setObject(asteroid);
  if (asteroid.isNull()) logLine("%s", ("AsteroidDetailedView: no asteroid at index " + std::to_string(index)).c_str());
  setTitle(asteroid["name"].toString());
  fetchVisibility(objectRa(asteroid), objectDe(asteroid), Equator::ofDate);
  refreshInterface();
}

void AsteroidDetailedView::refreshInterface() {
  if (!object().isNull() && coordinatesDetailedView()) coordinatesDetailedView()->setSolarSystemObject(object());
  giveSpaceMapDistance(coordinatesDetailedView().get(), object());
  if (!object().isNull() && asteroidCharacteristicsDetailedView())
    asteroidCharacteristicsDetailedView()->setObject(object());
  ObjectDetailedView::refreshInterface();
}

std::shared_ptr<CatalogsMenuContent> AsteroidDetailedView::defaultParentViewContent() {
  return std::make_shared<CatalogAsteroidsView>();
}

std::shared_ptr<CatalogsMenuContent> AsteroidDetailedView::shortView() { return makeShortView<AsteroidShortView>(); }

// --- meteor showers ------------------------------------------------------------------------------------------

MeteorsDetailedView::MeteorsDetailedView() : KindDetailedView("MeteorsDetailedView", "Met", false) {
  setHasSection(Section::MeteorVisibility, true);
  setHasSection(Section::Characteristics, false);
  setHasSection(Section::Identifiers, false);
}

// Calls ObjectDetailedView::loadView directly, not the one in KindDetailedView, and so starts the
// first fetch itself. The sections must be built first, because both the button setting and the
// fetch address them.
void MeteorsDetailedView::loadView() {
  ObjectDetailedView::loadView();
  // A radiant is a point of the sky: the space view has nothing to show for it.
  if (coordinatesDetailedView()) coordinatesDetailedView()->setGotoButtonEnabled(skyViewIsDisplayed());
  // With no index set yet the page is built empty.
  if (ObjectDetailedView::objectIndex() != kNoObjectIndex) getObjectParameters(ObjectDetailedView::objectIndex());
}

// The radiant's position is given as J2000, unlike the comet, asteroid and lunar feature pages,
// which pass the equator of date. Mixing the two would shift the position by the precession since
// 2000.
void MeteorsDetailedView::getObjectParameters(std::uint32_t index) {
  noteFetch();
  ObjectDetailedView::setObjectIndex(index);
  const Value shower = MeteorsCatalog::sharedCatalog().meteorForIndex(index);
  setObject(shower);
  if (shower.isNull())
    logLine("%s", ("MeteorsDetailedView: no meteor shower at index " + std::to_string(index)).c_str());
  setTitle(shower["name"].toString());
  fetchVisibility(objectRa(shower), objectDe(shower), Equator::j2000);
  // The calendar computes from its second object on: the first waits for the page on screen.
  if (meteorVisibilityDetailedView() && !shower.isNull()) meteorVisibilityDetailedView()->setObject(shower);
  refreshInterface();
}

void MeteorsDetailedView::refreshInterface() {
  if (!object().isNull() && coordinatesDetailedView()) coordinatesDetailedView()->setSolarSystemObject(object());
  if (!object().isNull() && meteorInfoDetailedView()) meteorInfoDetailedView()->setObject(object());
  ObjectDetailedView::refreshInterface();
}

// Completes the calendar whose shower was set during the fetch, now that the page is on screen.
void MeteorsDetailedView::contentDidAppear() {
  if (meteorVisibilityDetailedView()) meteorVisibilityDetailedView()->refreshCalendar();
  layoutSubviews();
}

std::shared_ptr<CatalogsMenuContent> MeteorsDetailedView::defaultParentViewContent() {
  return std::make_shared<CatalogMeteorsView>();
}

std::shared_ptr<CatalogsMenuContent> MeteorsDetailedView::shortView() { return makeShortView<MeteorsShortView>(); }

// --- lunar features ---------------------------------------------------------------------------------------------

MoonElementDetailedView::MoonElementDetailedView() : KindDetailedView("MoonElementDetailedView", "MoonEl", true) {
  // The page describes a spot on the Moon, so the sections that would describe a body of its own
  // are switched off and the lunar element sections take their place.
  hasMinimalView_ = false;
  setHasSection(Section::MoonElements, true);
  setHasSection(Section::YearVisibility, false);
  setHasSection(Section::Identifiers, false);
  setHasSection(Section::Characteristics, false);
  setHasSection(Section::DoubleStar, false);
}

std::shared_ptr<DetailedViewElement> MoonElementDetailedView::illustrationView() {
  return std::make_shared<MoonElementIllustrationDetailledView>();
}

void MoonElementDetailedView::contentDidAppear() {
  if (auto* moon = dynamic_cast<MoonElementIllustrationDetailledView*>(illustration().get())) {
    // The phase, read from the Moon's record during the fetch, is set before the refresh so that
    // the picture is drawn with it.
    moon->setPhase(moonPhase_);
    moon->refreshMoonView();
  }
  layoutSubviews();
}

// An index without a kind means kind 1. Since kind_ starts at -1, the first call always gets past
// the test; a repeat of the same index returns at once, but the same index last shown with kind 3
// is fetched again as kind 1.
void MoonElementDetailedView::setObjectIndex(std::uint32_t index) {
  if (index == ObjectDetailedView::objectIndex() && kind_ == 1) return;
  setObjectIndex(index, 1);
}

void MoonElementDetailedView::setObjectIndex(std::uint32_t index, std::int32_t kind) {
  // An unchanged index and kind are skipped only if the page is already built; otherwise the call
  // goes on, so that it gets built.
  if (index == ObjectDetailedView::objectIndex() && kind == kind_ && isViewLoaded()) return;
  ObjectDetailedView::setObjectIndex(index);
  // Stored before the page is built or fetched, because getObjectParameters reads kind_ to choose
  // the lookup.
  kind_ = kind;
  if (!isViewLoaded()) {
    view();  // builds the page, which fetches
    // Building has already fetched, so returning here avoids a second fetch.
    return;
  }
  getObjectParameters(index);
}

void MoonElementDetailedView::loadView() { KindDetailedView::loadView(); }

// Works with two records: the Moon becomes object() and supplies the phase, rise and set, while
// the lunar feature is kept in feature_ and supplies the title and the lunar sections. Confusing
// the two would give the wrong place or the wrong name.
void MoonElementDetailedView::getObjectParameters(std::uint32_t index) {
  if (index == kNoObjectIndex) return;
  noteFetch();
  SolarSystemCatalog& solar = SolarSystemCatalog::sharedCatalog();
  const Value moon = solar.planetForIndex(kMoonIndex);
  moonPhase_ = static_cast<float>(moon["phase"].toDouble());
  ObjectDetailedView::setObjectIndex(index);
  const MoonCatalog& catalog = MoonCatalog::sharedCatalog();
  // Kind 1 uses the lookup by index alone; other kinds pass the kind along, so the same index can
  // name a different feature.
  feature_ = kind_ == 1 ? catalog.moonElementDescription(index) : catalog.moonElementDescription(index, kind_);
  if (feature_.isNull())
    logLine("%s", ("MoonElementDetailedView: no lunar feature at index " + std::to_string(index)).c_str());
  setTitle(feature_["name"].toString());
  // A feature rises and sets with the Moon.
  fetchVisibility(objectRa(moon), objectDe(moon), Equator::ofDate, true);
  setMidnightAltitudes(Value());
  setObject(moon);
  if (coordinatesDetailedView()) coordinatesDetailedView()->setGotoButtonEnabled(skyViewIsDisplayed());
  // A feature that is not found leaves the two lunar sections with what they last held.
  if (!feature_.isNull()) {
    if (moonElementsInfoDetailedView()) moonElementsInfoDetailedView()->setObject(feature_);
    if (moonElementsPhysicsDetailedView()) moonElementsPhysicsDetailedView()->setObject(feature_);
  }
  refreshInterface();
}

void MoonElementDetailedView::refreshInterface() {
  // The ephemeris is the Moon's; the coordinates and the picture are the feature's own.
  ObjectDetailedView::refreshInterface();
  // The feature is handed over after the base refresh, so it is the last object these two sections
  // receive here. Swapping the order could leave them with the Moon, which is what object() holds.
  if (!feature_.isNull() && illustration()) illustration()->setObject(feature_);
  if (!feature_.isNull() && coordinatesDetailedView()) coordinatesDetailedView()->setSolarSystemObject(feature_);
}

// --- artificial satellites ----------------------------------------------------------------------------------------

SatelliteDetailedView::SatelliteDetailedView()
    : KindDetailedView("SatelliteDetailedView", "Sat", false), computer_(std::make_unique<SatellitesComputer>()) {
  hasMinimalView_ = false;
  // The usual sections for a catalogued sky object are switched off in one pass, and the satellite
  // data section replaces them.
  for (Section s : {Section::Coordinates, Section::Ephemeris, Section::Visibility, Section::YearVisibility,
                    Section::Characteristics, Section::Identifiers})
    setHasSection(s, false);
  setHasSection(Section::SatellitesData, true);
}

std::shared_ptr<CatalogsMenuContent> SatelliteDetailedView::defaultParentViewContent() {
  return std::make_shared<CatalogSatellitesTypesView>();
}

// The computer was given this page as its delegate, so updates are stopped while the page's
// members still exist.
SatelliteDetailedView::~SatelliteDetailedView() { computer_->stopUpdates(); }

std::shared_ptr<DetailedViewElement> SatelliteDetailedView::illustrationView() {
  return std::make_shared<SatellitesIllustrationDetailledView>();
}

// The base class takes the index first, then the computer is told to report on that satellite to
// this page through the satellitesComputer callback.
void SatelliteDetailedView::setObjectIndex(std::uint32_t index) {
  KindDetailedView::setObjectIndex(index);
  // The page follows the satellite until it goes, or is given another.
  computer_->sendUpdateForSatelliteIndex(index, this);
}

// Fills the page once for a satellite: position, track and coming passes. Later updates renew only
// the position, so the track and passes stay as computed here until the next fetch.
void SatelliteDetailedView::getObjectParameters(std::uint32_t index) {
  noteFetch();
  ObjectDetailedView::setObjectIndex(index);
  Value satellite = computer_->satellitesElementsForIndex(index);
  if (satellite.isDictionary()) {
    // The elements are copied into a dictionary, marked with the kind and wrapped again, so the
    // stored object carries an entry the computer's result need not have.
    Value::Dictionary d = satellite.dictionary();
    d.set("kind", Value("Sat"));
    satellite = Value(std::move(d));
  } else {
    logLine("%s", ("SatelliteDetailedView: no satellite at index " + std::to_string(index)).c_str());
  }
  setObject(satellite);
  setTitle(satellite["name"].toString());
  if (auto* map = dynamic_cast<SatellitesIllustrationDetailledView*>(illustration().get())) {
    map->setLongitude(static_cast<float>(satellite["lon"].toDouble()), static_cast<float>(satellite["lat"].toDouble()));
    map->setVisibilityAngle(static_cast<float>(satellite["visibilityAngle"].toDouble()));
    map->setTrajectory(computer_->geographicTrajectory(index, SatellitesComputer::utcDate(), 1));
  }
  if (satellitesPassages()) {
    const Value passes = computer_->computeNextPasses(index);
    // A result that is not an array is replaced by an empty one, which clears the passes of the
    // preceding satellite.
    satellitesPassages()->setTrajectories(passes.isArray() ? passes : Value(Value::Array{}));
  }
  refreshInterface();
}

void SatelliteDetailedView::refreshInterface() { ObjectDetailedView::refreshInterface(); }

void SatelliteDetailedView::satellitesComputer(SatellitesComputer&, const Value& satellite) {
  updateInterfaceWithSatellite(satellite);
}

// Moves the map and the ephemeris to a live position without calling setObject, so object() still
// holds the record from the last fetch. An update that is not a dictionary is ignored and the last
// position stays on show.
void SatelliteDetailedView::updateInterfaceWithSatellite(const Value& satellite) {
  if (!satellite.isDictionary()) return;
  if (auto* map = dynamic_cast<SatellitesIllustrationDetailledView*>(illustration().get())) {
    map->setLongitude(static_cast<float>(satellite["lon"].toDouble()), static_cast<float>(satellite["lat"].toDouble()));
    map->setVisibilityAngle(static_cast<float>(satellite["visibilityAngle"].toDouble()));
  }
  if (satellitesEphemeris()) satellitesEphemeris()->setObject(satellite);
}

}  // namespace velmora
