/*
 * Builds an object's page from a set of section flags and keeps it filled and laid out. Loading
 * the view turns the flags into elements, which are stacked in a container inside a scroll view; a
 * refresh then hands them the stored object, times and altitudes, and a layout pass places them by
 * their needed heights. The plain setters only store, so new data shows after the next refresh. An
 * online lookup can later add to the sections, and its answer counts only if it comes from the
 * requester the page currently holds.
 */
#include "detailviews/ObjectDetailedView.h"

#include <algorithm>

#include "browser/CatalogGradientBackground.h"
#include "catalogues/RiseSetComputer.h"
#include "catalogues/SolarSystemCatalog.h"
#include "detailviews/BodyCharacteristicsDetailedViews.h"
#include "detailviews/CharacteristicsDetailedView.h"
#include "detailviews/CoordinatesDetailedView.h"
#include "detailviews/DetailedViewSectionHeader.h"
#include "detailviews/EphemerisDetailedView.h"
#include "detailviews/IdentifiersDetailedView.h"
#include "detailviews/LookupNumbers.h"
#include "detailviews/MeteorCalendarDetailedView.h"
#include "detailviews/MoonCalendarDetailedView.h"
#include "detailviews/MoonElementsDetailedViews.h"
#include "detailviews/MoonLibrationDetailedView.h"
#include "detailviews/PlanetsSatellitesDetailedViewGraph.h"
#include "detailviews/SatellitesDataDetailedViews.h"
#include "detailviews/SatellitesEphemerisDetailedView.h"
#include "detailviews/SatellitesPassagesDetailedView.h"
#include "detailviews/VisibilityDetailedViewGraph.h"
#include "detailviews/YearVisibilityDetailedViewGraph.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/DebugLog.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScrollView.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

// A value that cannot be read as a number becomes 0.
float lookupFloat(const Value& value) { return static_cast<float>(lookupNumber(value).value_or(0.0)); }

}  // namespace

ObjectDetailedView::ObjectDetailedView(std::string className) : CatalogsMenuContent(std::move(className)) {
  setHasBackButton(true);
  isLeftAligned_ = false;
  setIsObjectDetailedView(true);
  // These are only the defaults: a derived page's constructor runs after this one and can still
  // change the flags, which loadView reads once.
  for (Section s : {Section::Identifiers, Section::Coordinates, Section::Ephemeris, Section::Visibility,
                    Section::YearVisibility, Section::Characteristics})
    setHasSection(s, true);
  // The night graph shows one night, noon to noon: the evening and the morning of that night.
  twilights_ = RiseSetComputer::sharedComputer().twilightsOfNight();
  // Read once per page: a mode changed later does not reach these flags, and any other mode leaves
  // both false.
  const std::string mode = settingsManager_.objectForKey(kMapDisplayModeKey).toString();
  skyViewIsDisplayed_ = mode == "skyview";
  spaceViewIsDisplayed_ = mode == "spaceview";
}

ObjectDetailedView::~ObjectDetailedView() {
  // No answer may reach a page that is gone.
  if (simbadRequester_) {
    // The delegate is cleared before the search is stopped, so that stopping cannot call back into
    // a page being destroyed.
    simbadRequester_->setDelegate(nullptr);
    simbadRequester_->stopSearching();
  }
  if (illustration_) illustration_->cancelPendingInternetAccesses();
  // A section may outlive the page (a computation still holds it until it ends): it
  // must not call back into the page.
  for (const auto& element : elements_)
    if (element) element->setDetailedViewElementHolder(nullptr);
}

// Each element is kept twice: in its typed member, through which data is handed to it later, and
// in the returned list, whose order is the order on the page. A row may give several elements or
// none.
std::vector<std::shared_ptr<DetailedViewElement>> ObjectDetailedView::makeSection(Section section) {
  switch (section) {
    case Section::Identifiers: identifiers_ = std::make_shared<IdentifiersDetailedView>(); return {identifiers_};
    case Section::Coordinates: coordinates_ = std::make_shared<CoordinatesDetailedView>(); return {coordinates_};
    case Section::Ephemeris: ephemeris_ = std::make_shared<EphemerisDetailedView>(); return {ephemeris_};
    case Section::Characteristics:
      characteristics_ = std::make_shared<CharacteristicsDetailedView>();
      return {characteristics_};
    case Section::Visibility:
      visibilityGraph_ = std::make_shared<VisibilityDetailedViewGraph>(ui::Rect{}, false);
      return {visibilityGraph_};
    case Section::SatellitesData:
      satellitesEphemeris_ = std::make_shared<SatellitesEphemerisDetailedView>();
      satellitesInfo_ = std::make_shared<SatellitesInfoDetailedView>();
      satellitesOrbitalData_ = std::make_shared<SatellitesOrbitalDataDetailedView>();
      satellitesPassages_ = std::make_shared<SatellitesPassagesDetailedView>();
      return {satellitesEphemeris_, satellitesInfo_, satellitesOrbitalData_, satellitesPassages_};
    case Section::YearVisibility:
      yearVisibilityGraph_ = std::make_shared<YearVisibilityDetailedViewGraph>(ui::Rect{}, false);
      return {yearVisibilityGraph_};
    case Section::MoonElements:
      moonElementsInfo_ = std::make_shared<MoonElementsInfoDetailedView>();
      moonElementsPhysics_ = std::make_shared<MoonElementsPhysicsDetailedView>();
      return {moonElementsInfo_, moonElementsPhysics_};
    case Section::MeteorVisibility:
      meteorInfo_ = std::make_shared<MeteorInfoDetailedView>();
      meteorVisibility_ = std::make_shared<MeteorVisibilityDetailedView>();
      return {meteorInfo_, meteorVisibility_};
    case Section::PlanetsCharacteristics:
      planetsCharacteristics_ = std::make_shared<PlanetsCharacteristicsDetailedView>();
      return {planetsCharacteristics_};
    case Section::AsteroidCharacteristics:
      asteroidCharacteristics_ = std::make_shared<AsteroidCharacteristicsDetailedView>();
      return {asteroidCharacteristics_};
    case Section::CometInfo: cometInfo_ = std::make_shared<CometInfoDetailedView>(); return {cometInfo_};
    case Section::PlanetsSatellites:
      // Only some planets have moons to show: no room until the page says so.
      planetsSatellites_ = std::make_shared<PlanetsSatellitesDetailedViewGraph>();
      // layoutSubviews gives no room to a section that is hidden or has alpha 0, so both must be
      // undone before this one takes its place.
      planetsSatellites_->setHidden(true);
      planetsSatellites_->setAlpha(0);
      return {planetsSatellites_};
    case Section::MoonPhase: moonPhase_ = std::make_shared<MoonPhaseDetailedView>(); return {moonPhase_};
    case Section::MoonLibration:
      moonLibration_ = std::make_shared<MoonLibrationDetailedView>();
      return {moonLibration_};
    // An empty list makes loadView add nothing for the row, even when its flag is on.
    default: return {};
  }
}

// Null is accepted because the illustration hook returns null by default. The order of calls is
// the order on the page, since layoutSubviews walks elements_ from the front; container_ must
// exist by now.
void ObjectDetailedView::addSection(const std::shared_ptr<DetailedViewElement>& element) {
  if (!element) return;
  container_->addSubview(element);
  elements_.push_back(element);
  element->setDetailedViewElementHolder(this);
}

void ObjectDetailedView::loadView() {
  auto root = std::make_shared<ui::View>(proxy_.catalogContentBounds());
  root->setAutoresizesSubviews(true);
  root->setBackgroundColor(proxy_.backgroundColor());
  setView(root);
  // Added before the scroll view, so the gradient lies behind the sections.
  if (!proxy_.isIPad()) {
    gradient_ = std::make_shared<CatalogGradientBackground>(root->bounds());
    gradient_->setIsLeftAligned(isLeftAligned());
    root->addSubview(gradient_);
  }
  scrollView_ = std::make_shared<ui::ScrollView>(root->bounds());
  scrollView_->setBackgroundColor(std::nullopt);
  scrollView_->setShowsVerticalScrollIndicator(false);
  root->addSubview(scrollView_);
  container_ = std::make_shared<ui::View>();
  container_->setBackgroundColor(std::nullopt);
  scrollView_->addSubview(container_);

  // Added before the flagged sections, which puts the illustration at the top of the stack.
  illustration_ = illustrationView();
  addSection(illustration_);
  // The index is the enumerator's value, so the order of Section decides the order on the page:
  // Identifiers (0) comes before MoonElements (1) and Coordinates (2). Moving an enumerator moves
  // its section.
  for (std::size_t i = 0; i < flags_.size(); ++i) {
    if (!flags_[i]) continue;
    for (const auto& element : makeSection(static_cast<Section>(i))) addSection(element);
  }
  // Comes last, because it fills the sections through the members that makeSection has just set.
  refreshInterface();
}

// Can be called again whenever the stored data changes. A section that is switched off has a null
// member and is passed over, and before the view loads the closing layout returns at once.
void ObjectDetailedView::refreshInterface() {
  if (!object_.isNull()) {
    if (coordinates_) coordinates_->setObject(object_);
    if (ephemeris_) ephemeris_->setObject(object_);
    if (characteristics_) characteristics_->setObject(object_);
    if (satellitesEphemeris_) satellitesEphemeris_->setObject(object_);
    if (satellitesInfo_) satellitesInfo_->setObject(object_);
    if (satellitesOrbitalData_) satellitesOrbitalData_->setObject(object_);
    if (illustration_) illustration_->setObject(object_);
    // The ephemeris gets the times only when there are some, while the visibility graph below is
    // given them even when they are null.
    if (ephemeris_ && !riseAndSetTimes_.isNull()) ephemeris_->setRiseAndSetTimes(riseAndSetTimes_);
    // A distance the catalogue knows already allows the space view's go-to.
    passDistanceToCoordinates();
  }
  // The graphs stay hidden (and take no room) until their samples arrive.
  if (visibilityGraph_) {
    // Outside the object test, so the graphs get their title and data even while no object is set.
    visibilityGraph_->setObjectName(title());
    visibilityGraph_->setTwilights(twilights_);
    visibilityGraph_->setRiseAndSetTimes(riseAndSetTimes_);
  }
  if (yearVisibilityGraph_) {
    yearVisibilityGraph_->setObjectName(title());
    yearVisibilityGraph_->setAltitudesAtMidnight(midnightAltitudes_);
  }
  layoutSubviews();
}

void ObjectDetailedView::layoutSubviews() {
  // Elements and setters may ask for a layout before loadView has built the views.
  if (!isViewLoaded() || !scrollView_) return;
  const std::shared_ptr<ui::View>& root = view();
  const double height = root->bounds().size.height;
  // The tablet's menu gives its object pane the handle's width more, which lies past the
  // screen's edge: the sections take the width one sees, else a chart is centred and a
  // graph ends off the screen.
  const double visible = proxy_.catalogContentBounds().width();
  // With a pane 400 wide of which 320 can be seen, the sections get 320; when the visible width is
  // not positive, the pane's own width is used.
  const double width = visible > 0 ? std::min(root->bounds().size.width, visible) : root->bounds().size.width;
  if (gradient_) gradient_->setFrame(root->bounds());
  // An object without catalogue names (M45 has no NGC number) shows no empty header: the
  // section comes back when the online lookup brings names.
  if (identifiers_) identifiers_->setHidden(identifiers_->labels().empty() && identifiers_->simbadLabels().empty());
  // Without an illustration, a first section 100 high sits at y = 20 and the next at 20 + 100 + 20
  // = 140. An illustration starts at 0, flush with the top.
  double y = illustration_ ? 0 : 20;
  for (const auto& section : elements_) {
    // The width first: a section whose height follows its width measures the page's.
    const ui::Rect was = section->frame();
    // The old height stays until the section has laid itself out at the new width; only then is
    // neededHeight asked and the final frame set.
    if (was.size.width != width) section->setFrame({{0, y}, {width, was.size.height}});
    section->layoutSubviews();
    const double h = section->neededHeight();
    section->setFrame({0, y, width, h});
    // A hidden or transparent section still gets a frame at y, but y does not move on, so the next
    // section takes the same place.
    if (section->alpha() != 0 && !section->isHidden()) y += h + 20;
  }
  container_->setFrame({0, 0, width, y});
  scrollView_->setContentSize({width, y});
  // The scroll view covers the whole pane, while its content is only as wide as the visible part.
  scrollView_->setFrame({0, 0, root->bounds().size.width, height});
}

// A page without a manager still takes the title. The graphs receive it in refreshInterface, so
// they show a later title only after another refresh.
void ObjectDetailedView::setTitle(const std::string& title) {
  if (catalogsMenuContentManager()) catalogsMenuContentManager()->setTitle(title, "");
  CatalogsMenuContent::setTitle(title);
}

// Does not take away the sections' loading marks: that is done by an answer or by
// lookupEndedWithoutAnswer.
void ObjectDetailedView::cancelPendingInternetAccesses() {
  if (!simbadRequester_) return;
  simbadRequester_->setDelegate(nullptr);
  simbadRequester_->stopSearching();
  // Released on the next turn: this may run inside the requester's own call.
  std::shared_ptr<SimbadRequester> gone(simbadRequester_.release());
  // The closure has an empty body: it only keeps the requester alive until the run loop has
  // finished with it.
  RunLoop::main().post([gone] {});
}

// --- the online lookup -------------------------------------------------------------------------

void ObjectDetailedView::requestSimbadData() {
  const std::optional<std::string> name = simbadRequestName();
  // Without a name nothing changes, and a lookup already running goes on.
  if (!name) return;
  if (coordinates_) coordinates_->markAsLoading();
  if (characteristics_) characteristics_->markAsLoading();
  cancelPendingInternetAccesses();
  // The requester is given the bare page pointer, which is why both the destructor and a cancel
  // clear the delegate.
  simbadRequester_ = std::make_unique<SimbadRequester>(*name, this);
}

void ObjectDetailedView::simbadRequesterHasReceivedData(SimbadRequester& requester, const Value& result) {
  // Drops an answer from a requester that has been replaced or cancelled; after a cancel the
  // member is null and no requester matches.
  if (&requester != simbadRequester_.get()) return;
  if (!result.isDictionary()) {
    logLine("ObjectDetailedView: the lookup's answer could not be read");
    lookupEndedWithoutAnswer();
    return;
  }
  const Value& d = result["objectDescription"];
  if (identifiers_) {
    // Names from an earlier answer go first, so a repeated lookup does not list them twice.
    identifiers_->clearSimbadIdentifiers();
    std::vector<std::string> names;
    // Entries that are not strings are skipped, and the rest keep their order.
    for (const Value& id : d["identifiers"].array())
      if (id.isString()) names.push_back(id.string());
    identifiers_->addIdentifiers(names, true);
  }
  if (characteristics_) {
    characteristics_->setFluxes(d["fluxes"]);
    characteristics_->setSpectrumAddition(d["spectralType"].toString());
    characteristics_->setKind(d["longKind"].toString());
    // Through lookupFloat, a motion, velocity or parallax that cannot be read is handed over as 0.
    characteristics_->setProperMotionRa(lookupFloat(d["properMotionRA"]));
    characteristics_->setProperMotionDe(lookupFloat(d["properMotionDe"]));
    characteristics_->setRadialVelocity(lookupFloat(d["radialVelocity"]));
    characteristics_->setParallax(lookupFloat(d["parallax"]));
  }
  if (coordinates_) {
    // Only these ten coordinate keys are passed on, under the names they have in the answer.
    Value::Dictionary extra;
    for (const char* key : {"deJ2000ECL", "deJ2000FK5", "deJ2000GAL", "deJ2000SGAL", "deJ2000ICRS", "raJ2000ECL",
                            "raJ2000FK5", "raJ2000GAL", "raJ2000SGAL", "raJ2000ICRS"})
      extra.set(key, d[key]);
    coordinates_->setAdditionalCoordinates(Value(std::move(extra)));
  }
  if (characteristics_) {
    // The magnitude stands beside the description, not inside it. Its fallback is 99 and not
    // lookupFloat's 0, because 0 is the magnitude of a truly bright star.
    characteristics_->setMagnitude(static_cast<float>(lookupNumber(result["magnitude"]).value_or(99.0)));
    const Value& morphology = d["morphologicalType"];
    characteristics_->setMorphologicalType(morphology.isString() ? std::optional<std::string>(morphology.string())
                                                                 : std::nullopt);
  }
  if (identifiers_) identifiers_->layoutSubviews();
  // The new names also decide whether the identifiers section is hidden, so this layout can bring
  // it back and push the sections below it down.
  layoutSubviews();
  // Asked again now that the characteristics hold the values of the answer.
  passDistanceToCoordinates();
}

void ObjectDetailedView::simbadRequesterHasFailed(SimbadRequester& requester) {
  // A replaced requester's failure must not remove the loading marks of the lookup that took its
  // place.
  if (&requester != simbadRequester_.get()) return;
  // The requester has said why in its own line.
  debugLine("object page: the online look-up ended without an answer");
  lookupEndedWithoutAnswer();
}

void ObjectDetailedView::lookupEndedWithoutAnswer() {
  // The placeholders would stay for good: the sections go back to what the catalogue says.
  if (coordinates_) coordinates_->abandonLoading();
  if (characteristics_) characteristics_->abandonLoading();
  // Sections may need another height once their placeholders are gone.
  layoutSubviews();
}

// Needs both sections, as the distance is read from one and given to the other. It runs on each
// refresh with an object and after each readable answer.
void ObjectDetailedView::passDistanceToCoordinates() {
  if (coordinates_ && characteristics_) coordinates_->setDistanceForSpaceMapSearch(characteristics_->objectDistance());
}

// --- holder ---------------------------------------------------------------------------------------

void ObjectDetailedView::detailedViewElementRequestsLayout(DetailedViewElement&) { layoutSubviews(); }

// The state flips before the animated block, because the layout inside it reads the needed heights
// of the new state; the sections below then slide to their new places.
void ObjectDetailedView::detailedViewElementRequestsExtension(DetailedViewElement& element) {
  element.setExtented(!element.extented());
  ui::View::animate(0.3, [this] { layoutSubviews(); });
}

// Does nothing when the element offers no full-screen page or the page has no manager to show it.
void ObjectDetailedView::detailedViewElementRequestsFullScreen(DetailedViewElement& element) {
  std::shared_ptr<ui::ViewController> content = element.fullScreenContent();
  if (content && catalogsMenuContentManager()) catalogsMenuContentManager()->showFullScreenView(std::move(content));
}

}  // namespace velmora
