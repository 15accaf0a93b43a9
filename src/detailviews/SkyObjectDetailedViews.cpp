/*
 * Fills the detailed pages of stars, deep-sky objects, constellations, online lookup results,
 * nebulae and galaxy clusters. A page's getObjectParameters turns a catalogue index into a record,
 * stores it with setObject, then derives the title, visibility and identifiers from it and ends in
 * refreshInterface, which hands the coordinates section its object before the base refresh. The
 * record has to be stored first, because refreshInterface and simbadRequestName read it back
 * through object(). An online answer arrives later: on star and deep-sky pages it turns on the
 * plus buttons, while the lookup page is filled from it. Nebula and cluster pages share one fetch
 * and differ in small overrides that supply the record, its name and the object to show.
 */
#include "detailviews/SkyObjectDetailedViews.h"

#include "browser/CatalogDeepskyIdSectionView.h"
#include "browser/CatalogDeepskyIdSubsectionView.h"
#include "browser/CatalogObjectLists.h"
#include "catalogues/CatalogSearch.h"
#include "catalogues/ConstellationsCatalog.h"
#include "catalogues/DeepSkyCatalog.h"
#include "catalogues/FavoritesCatalog.h"
#include "catalogues/NebulaCatalog.h"
#include "catalogues/StarsCatalog.h"
#include "detailviews/CharacteristicsDetailedView.h"
#include "detailviews/ConstellationIllustrationDetailledView.h"
#include "detailviews/CoordinatesDetailedView.h"
#include "detailviews/DeepSkyIllustrationDetailledView.h"
#include "detailviews/DetailedViewSectionHeader.h"
#include "detailviews/DoubleStarDetailedView.h"
#include "detailviews/IdentifiersDetailedView.h"
#include "detailviews/ShortPagesByKind.h"
#include "detailviews/StarIllustrationDetailledView.h"
#include "detailviews/VisibilityDetailedViewGraph.h"
#include "platform/foundation/Log.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

// Returns 0 for a value that is not a number, is zero or is negative, so callers can test the
// result directly and treat 0 as "not in this catalogue".
std::uint32_t catalogNumber(const Value& object, const char* key) {
  const Value& v = object[key];
  return v.isNumber() && v.toInteger() > 0 ? static_cast<std::uint32_t>(v.toInteger()) : 0;
}

// A name made of one single space counts as no name, just like an empty one.
bool meaningful(const std::string& text) { return !text.empty() && text != " "; }

// No separator is added: "HD" with 48915 gives "HD48915". A prefix that wants a space brings its
// own, as "PGC " does.
std::string numbered(const char* prefix, std::uint32_t n) { return prefix + std::to_string(n); }

// The idConst text comes first, then SAO, HIP and HD in that order, with absent numbers skipped. A
// star with an empty idConst, no SAO, HIP 32349 and HD 48915 gives "HIP32349", "HD48915".
std::vector<std::string> starIdentifiers(const Value& star) {
  std::vector<std::string> ids;
  const std::string idConst = star["idConst"].toString();
  if (!idConst.empty()) ids.push_back(idConst);
  for (const char* key : {"SAO", "HIP", "HD"})
    if (const std::uint32_t n = catalogNumber(star, key)) ids.push_back(numbered(key, n));
  return ids;
}

}  // namespace

// The table order is the order of the result. An object with messier 31 and NGC 224 and no other
// number gives "M31", "NGC224"; caldwell 14 would give "Caldwell 14", its space coming from the
// prefix.
std::vector<std::string> deepSkyIdentifiers(const Value& object) {
  std::vector<std::string> ids;
  const struct {
    const char* key;
    const char* prefix;
  } numbers[] = {{"messier", "M"}, {"NGC", "NGC"}, {"IC", "IC"}, {"caldwell", "Caldwell "}, {"PGC", "PGC "}};
  for (const auto& n : numbers)
    if (const std::uint32_t v = catalogNumber(object, n.key)) ids.push_back(numbered(n.prefix, v));
  return ids;
}

// Turns the ConstellationNameType setting into the record key that the title is read from: 2 gives
// "name", 3 gives "abreviation", and 0 or 1 fall through to "usualName".
std::string constellationNameKey(long long nameType) {
  // Other values (4 and more included) read the usual name: one key per setting value.
  if (nameType == 2) return "name";
  // The spelling is that of the record key, which the constellation page's identifier list reads
  // too, so both places must change together.
  if (nameType == 3) return "abreviation";
  return "usualName";
}

// --- stars ------------------------------------------------------------------------------------------

StarDetailedView::StarDetailedView() : KindDetailedView("StarDetailedView", "S", true) {
  // Switches on the section that makeSection builds below; whether it is visible is decided later,
  // star by star.
  setHasSection(Section::DoubleStar, true);
}

void StarDetailedView::loadView() {
  KindDetailedView::loadView();
  // The buttons stay off until simbadRequesterHasReceivedData gets a dictionary, since before that
  // there is no online data behind them.
  lookupPlusButtons(false);
}

std::shared_ptr<DetailedViewElement> StarDetailedView::illustrationView() {
  return std::make_shared<StarIllustrationDetailledView>();
}

// Builds the double-star section itself and keeps a pointer to it, so that getObjectParameters can
// fill and show it; other sections are left to the base.
std::vector<std::shared_ptr<DetailedViewElement>> StarDetailedView::makeSection(Section section) {
  if (section != Section::DoubleStar) return ObjectDetailedView::makeSection(section);
  doubleStar_ = std::make_shared<DoubleStarDetailedView>();
  // Starts invisible, because it is not yet known whether the star is double.
  doubleStar_->setAlpha(0);
  return {doubleStar_};
}

void StarDetailedView::contentDidAppear() {
  // The cast gives null when there is no illustration or it is of another type; the picture is
  // then skipped and the layout still runs.
  if (auto* star = dynamic_cast<StarIllustrationDetailledView*>(illustration().get())) star->refreshStarView();
  layoutSubviews();
}

void StarDetailedView::getObjectParameters(std::uint32_t index) {
  // With no index the page keeps what it shows, and the fetch is not noted.
  if (index == kNoObjectIndex) return;
  noteFetch();
  // The qualified name calls the base version directly, bypassing virtual dispatch.
  ObjectDetailedView::setObjectIndex(index);
  const Value star = StarsCatalog::sharedCatalog().starForIndex(index);
  setObject(star);
  if (star.isNull()) logLine("%s", ("StarDetailedView: no star at index " + std::to_string(index)).c_str());
  const std::string name = star["name"].toString(), idConst = star["idConst"].toString();
  // The first usable label wins: name, idConst, then HD, SAO and HIP. This differs from
  // simbadRequestName: a star with name " ", an empty idConst, HD 48915 and SAO 151881 is titled
  // "HD48915" but looked up as "SAO151881".
  if (meaningful(name))
    setTitle(name);
  else if (!idConst.empty())
    setTitle(idConst);
  else if (const std::uint32_t hd = catalogNumber(star, "HD"))
    setTitle(numbered("HD", hd));
  else if (const std::uint32_t sao = catalogNumber(star, "SAO"))
    setTitle(numbered("SAO", sao));
  else if (const std::uint32_t hip = catalogNumber(star, "HIP"))
    setTitle(numbered("HIP", hip));
  // The pointer is null until makeSection has built the section, so a fetch made before then must
  // skip it.
  if (doubleStar_) {
    // A single star's page keeps no room for the section.
    const bool isDouble = !star["doubleStarAddition"].isNull();
    if (isDouble) doubleStar_->setObject(star);
    // Set for single stars as well as double ones, so that a page going from a double star to a
    // single one hides the section again.
    doubleStar_->setAlpha(isDouble ? 1 : 0);
  }
  fetchVisibility(objectRa(star), objectDe(star), Equator::j2000);
  if (identifiersDetailedView()) {
    // Cleared before adding, so that a page filled a second time does not also list the previous
    // star's identifiers.
    identifiersDetailedView()->clearIdentifiers();
    identifiersDetailedView()->addIdentifiers(starIdentifiers(star));
    identifiersDetailedView()->layoutSubviews();
  }
  refreshInterface();
  // Comes after setObject because the name to look up is taken from the stored star.
  requestSimbadData();
}

void StarDetailedView::refreshInterface() {
  if (!object().isNull() && coordinatesDetailedView()) coordinatesDetailedView()->setGalacticObject(object());
  ObjectDetailedView::refreshInterface();
}

// Prefers a catalogue number to the name, in the order SAO, HIP, HD. A star with no number and no
// meaningful name gives nullopt.
std::optional<std::string> StarDetailedView::simbadRequestName() {
  const Value& star = object();
  if (star.isNull()) return std::nullopt;
  for (const char* key : {"SAO", "HIP", "HD"})
    if (const std::uint32_t n = catalogNumber(star, key)) return numbered(key, n);
  const std::string name = star["name"].toString();
  if (meaningful(name)) return name;
  return std::nullopt;
}

void StarDetailedView::simbadRequesterHasReceivedData(SimbadRequester& requester, const Value& result) {
  // An answer of another type leaves the buttons as they are, but it still goes on to the base.
  if (result.isDictionary()) lookupPlusButtons(true);
  ObjectDetailedView::simbadRequesterHasReceivedData(requester, result);
}

std::shared_ptr<CatalogsMenuContent> StarDetailedView::defaultParentViewContent() {
  return std::make_shared<CatalogMainStarsView>();
}

std::shared_ptr<CatalogsMenuContent> StarDetailedView::shortView() { return makeShortView<StarShortView>(); }

// --- deep sky -------------------------------------------------------------------------------------------

DeepSkyDetailedView::DeepSkyDetailedView() : KindDetailedView("DeepSkyDetailedView", "D", false) {}

void DeepSkyDetailedView::loadView() {
  KindDetailedView::loadView();
  lookupPlusButtons(false);
}

std::shared_ptr<DetailedViewElement> DeepSkyDetailedView::illustrationView() {
  return std::make_shared<DeepSkyIllustrationDetailledView>();
}

void DeepSkyDetailedView::getObjectParameters(std::uint32_t index) {
  noteFetch();
  ObjectDetailedView::setObjectIndex(index);
  const Value object = DeepSkyCatalog::sharedCatalog().deepSkyForIndex(index);
  setObject(object);
  if (object.isNull()) logLine("%s", ("DeepSkyDetailedView: no object at index " + std::to_string(index)).c_str());
  // A missing object gets an empty title, which also replaces the title of an object shown before.
  setTitle(object.isNull() ? std::string() : DeepSkyCatalog::deepSkyNameForObject(object, false));
  fetchVisibility(objectRa(object), objectDe(object), Equator::j2000);
  if (identifiersDetailedView()) {
    identifiersDetailedView()->clearIdentifiers();
    identifiersDetailedView()->addIdentifiers(deepSkyIdentifiers(object));
    identifiersDetailedView()->layoutSubviews();
  }
  refreshInterface();
  requestSimbadData();
}

void DeepSkyDetailedView::refreshInterface() {
  if (!object().isNull() && coordinatesDetailedView()) {
    // Only the exact text "Galaxy" selects the intergalactic form; an object of another type, or
    // with an empty one, is handled as galactic.
    if (object()["type"].toString() == "Galaxy")
      coordinatesDetailedView()->setIntergalacticObject(object());
    else
      coordinatesDetailedView()->setGalacticObject(object());
  }
  ObjectDetailedView::refreshInterface();
}

// Asks for the same name that the title shows, built by the same call.
std::optional<std::string> DeepSkyDetailedView::simbadRequestName() {
  if (object().isNull()) return std::nullopt;
  return DeepSkyCatalog::deepSkyNameForObject(object(), false);
}

void DeepSkyDetailedView::simbadRequesterHasReceivedData(SimbadRequester& requester, const Value& result) {
  if (result.isDictionary()) lookupPlusButtons(true);
  ObjectDetailedView::simbadRequesterHasReceivedData(requester, result);
}

std::shared_ptr<CatalogsMenuContent> DeepSkyDetailedView::defaultParentViewContent() {
  return std::make_shared<CatalogMessierSubsectionView>();
}

std::shared_ptr<CatalogsMenuContent> DeepSkyDetailedView::shortView() { return makeShortView<DeepSkyShortView>(); }

// --- constellations ---------------------------------------------------------------------------------------

ConstellationDetailedView::ConstellationDetailedView()
    : KindDetailedView("ConstellationDetailedView", "C", false),
      nameKey_(constellationNameKey(settingsManager_.objectForKey("ConstellationNameType").toInteger())) {
  // The initialiser list above has already fixed nameKey_ from the setting as it stood at
  // construction; getObjectParameters reuses that key without reading the setting again.
  setHasSection(Section::Characteristics, false);
}

void ConstellationDetailedView::loadView() {
  KindDetailedView::loadView();
  if (identifiersDetailedView()) identifiersDetailedView()->detailedViewSectionHeader()->setHeaderHasPlusButton(false);
  // The space view has no place for a constellation's figure.
  if (coordinatesDetailedView()) coordinatesDetailedView()->setGotoButtonEnabled(skyViewIsDisplayed());
}

std::shared_ptr<DetailedViewElement> ConstellationDetailedView::illustrationView() {
  return std::make_shared<ConstellationIllustrationDetailledView>();
}

void ConstellationDetailedView::contentDidAppear() {
  if (auto* figure = dynamic_cast<ConstellationIllustrationDetailledView*>(illustration().get()))
    figure->refreshConstellationView();
  layoutSubviews();
}

void ConstellationDetailedView::getObjectParameters(std::uint32_t index) {
  noteFetch();
  ObjectDetailedView::setObjectIndex(index);
  const Value object = ConstellationsCatalog::sharedCatalog().constellationForIndex(index);
  setObject(object);
  if (object.isNull())
    logLine("%s", ("ConstellationDetailedView: no constellation at index " + std::to_string(index)).c_str());
  // With the setting at 3, for example, nameKey_ is "abreviation" and the title is the short form.
  setTitle(object[nameKey_].toString());
  fetchVisibility(objectRa(object), objectDe(object), Equator::j2000);
  // Evaluated again at the fetch, so that a map mode changed since loadView is taken into account.
  if (coordinatesDetailedView())
    coordinatesDetailedView()->setGotoButtonEnabled(settingsManager_.objectForKey(kMapDisplayModeKey).toString() ==
                                                    "skyview");
  // The three names are listed whatever the setting, so the ones not used as the title can still
  // be found here.
  if (identifiersDetailedView()) {
    identifiersDetailedView()->clearIdentifiers();
    for (const char* key : {"usualName", "name", "abreviation"})
      identifiersDetailedView()->addIdentifier(object[key].toString());
    identifiersDetailedView()->layoutSubviews();
  }
  refreshInterface();
}

void ConstellationDetailedView::refreshInterface() {
  if (!object().isNull() && coordinatesDetailedView()) coordinatesDetailedView()->setSolarSystemObject(object());
  ObjectDetailedView::refreshInterface();
}

std::shared_ptr<CatalogsMenuContent> ConstellationDetailedView::defaultParentViewContent() {
  return std::make_shared<CatalogConstellationsView>();
}

std::shared_ptr<CatalogsMenuContent> ConstellationDetailedView::shortView() {
  return makeShortView<ConstellationShortView>();
}

// --- online lookup objects ------------------------------------------------------------------------------------

SimbadDetailedView::SimbadDetailedView() : KindDetailedView("SimbadDetailedView", "W", true) {}

void SimbadDetailedView::loadView() {
  KindDetailedView::loadView();
  lookupPlusButtons(false);
}

// Two ways lead to a filled page: a stored result goes straight to fill, while a missing one may
// start a new lookup whose answer reaches fill through simbadRequesterHasReceivedData.
void SimbadDetailedView::getObjectParameters(std::uint32_t index) {
  if (index == kNoObjectIndex) return;
  noteFetch();
  ObjectDetailedView::setObjectIndex(index);
  const Value object = CatalogSearch::sharedCatalog().simbadObjectForIndex(index);
  if (object.isNull()) {
    // Only the newest results are stored: the recent entry's name is asked for again.
    relookupName_.reset();
    // The loop does not stop at a match, so if several recent entries share this index, the last
    // one with a name is used.
    for (const Value& entry : FavoritesCatalog::sharedCatalog().recentObjects())
      if (entry["objectKind"].toString() == "W" && entry["index"].toInteger() == index &&
          !entry["name"].toString().empty())
        relookupName_ = entry["name"].toString();
    logLine("%s", ("SimbadDetailedView: no stored lookup result for index " + std::to_string(index) +
                   (relookupName_ ? ", looking '" + *relookupName_ + "' up again" : std::string()))
                      .c_str());
    // Drops the previous object, so that the page does not show its data while the new lookup is
    // pending.
    setObject(Value());
    if (relookupName_) setTitle(*relookupName_);
    refreshInterface();
    if (relookupName_ && isViewLoaded()) requestSimbadData();
    return;
  }
  // A stored result needs no second lookup, so a name left over from an earlier index is
  // forgotten.
  relookupName_.reset();
  fill(object);
}

void SimbadDetailedView::simbadRequesterHasReceivedData(SimbadRequester& requester, const Value& result) {
  // Ignores an answer from a requester that is no longer the page's current one, which would
  // otherwise overwrite newer data.
  if (&requester != simbadRequester()) return;
  // fill takes nearly everything from objectDescription, so an answer without that dictionary is
  // left to the base.
  if (!result.isDictionary() || !result["objectDescription"].isDictionary()) {
    ObjectDetailedView::simbadRequesterHasReceivedData(requester, result);
    return;
  }
  relookupName_.reset();
  cancelPendingInternetAccesses();
  Value::Dictionary answer = result.dictionary();
  // Gives the answer the index this page was opened with, so that the stored object and the page
  // agree on it.
  answer.set("index", Value(ObjectDetailedView::objectIndex()));
  fill(Value(std::move(answer)));
}

// Shared by stored results and fresh answers, so both must have the same layout: objectDisplay for
// the title, objectDescription for the rest.
void SimbadDetailedView::fill(const Value& object) {
  setObject(object);
  setTitle(object["objectDisplay"]["explainText"].toString());
  // A reference into object, valid here because the caller's value lives until fill returns.
  const Value& d = object["objectDescription"];
  fetchVisibility(objectRa(object), objectDe(object), Equator::j2000);
  std::vector<std::string> ids;
  for (const Value& id : d["identifiers"].array())
    if (id.isString()) ids.push_back(id.string());
  if (identifiersDetailedView()) {
    identifiersDetailedView()->clearIdentifiers();
    identifiersDetailedView()->addIdentifiers(ids);
    // The same list is added twice, once plain and once with the flag set, and the two groups are
    // cleared separately so that neither keeps old entries.
    identifiersDetailedView()->clearSimbadIdentifiers();
    identifiersDetailedView()->addIdentifiers(ids, true);
    identifiersDetailedView()->layoutSubviews();
  }
  if (characteristicsDetailedView()) {
    // Undoes the switch-off made in loadView: the data shown here already comes from a lookup.
    characteristicsDetailedView()->detailedViewSectionHeader()->setHeaderHasPlusButton(true);
    characteristicsDetailedView()->setObject(object);
    characteristicsDetailedView()->setFluxes(d["fluxes"]);
    characteristicsDetailedView()->setSpectrumAddition(d["spectralType"].toString());
    characteristicsDetailedView()->setKind(d["longKind"].toString());
  }
  if (CoordinatesDetailedView* c = coordinatesDetailedView().get()) {
    c->setHasGalacticCoordinates(true);
    c->setHasSuperGalacticCoordinates(true);
    c->setHasEclipticCoordinates(true);
    c->setHasAdditionalEquatorialCoordinates(true);
    c->setObject(object);
    // Collects the de and ra values of five coordinate frames under their own key names, so the
    // section gets them as one flat dictionary.
    Value::Dictionary extra;
    for (const char* key : {"deJ2000ECL", "deJ2000FK5", "deJ2000GAL", "deJ2000SGAL", "deJ2000ICRS", "raJ2000ECL",
                            "raJ2000FK5", "raJ2000GAL", "raJ2000SGAL", "raJ2000ICRS"})
      extra.set(key, d[key]);
    c->setAdditionalCoordinates(Value(std::move(extra)));
  }
  refreshInterface();
}

void SimbadDetailedView::refreshInterface() {
  // The lookup's frames are set once, at the fetch; the base gives the object around.
  ObjectDetailedView::refreshInterface();
}

std::shared_ptr<CatalogsMenuContent> SimbadDetailedView::shortView() { return makeShortView<SimbadShortView>(); }

// --- nebulae and galaxy clusters -----------------------------------------------------------------------------------

void NamedDeepSkyDetailedView::getObjectParameters(std::uint32_t index) {
  // Common fetch for the nebula and cluster pages. It relies on fetchRecord, displayedName and
  // shownObject, which the kinds supply or override.
  noteFetch();
  ObjectDetailedView::setObjectIndex(index);
  const Value record = fetchRecord(index);
  // Must come before displayedName and shownObject: the cluster name and the linked object of a
  // bright nebula are both read from object().
  setObject(record);
  if (record.isNull()) logLine("%s", (className() + ": no object at index " + std::to_string(index)).c_str());
  // A missing record leaves the name empty, which in turn adds no identifier and makes
  // simbadRequestName return nullopt.
  displayedName_ = record.isNull() ? std::string() : displayedName(index);
  setTitle(displayedName_);
  // Position and visibility come from the object the record stands for, while the title and
  // identifier stay those of the record itself.
  const Value shown = shownObject();
  fetchVisibility(objectRa(shown), objectDe(shown), Equator::j2000);
  if (identifiersDetailedView()) {
    identifiersDetailedView()->clearIdentifiers();
    if (!displayedName_.empty()) identifiersDetailedView()->addIdentifier(displayedName_);
    identifiersDetailedView()->layoutSubviews();
  }
  refreshInterface();
  requestSimbadData();
}

void NamedDeepSkyDetailedView::refreshInterface() {
  // Copied by value, because setObject below replaces the stored object and the record has to be
  // put back afterwards.
  const Value record = object();
  const Value shown = shownObject();
  if (!shown.isNull() && coordinatesDetailedView()) {
    if (intergalactic())
      coordinatesDetailedView()->setIntergalacticObject(shown);
    else
      coordinatesDetailedView()->setGalacticObject(shown);
  }
  // The sections describe what the record stands for; the page keeps the record.
  setObject(shown);
  ObjectDetailedView::refreshInterface();
  // Without this, a bright nebula's page would keep the linked object after one refresh, and the
  // next shownObject would search that for a link instead of the nebula's own record.
  setObject(record);
}

std::optional<std::string> NamedDeepSkyDetailedView::simbadRequestName() {
  if (displayedName_.empty()) return std::nullopt;
  return displayedName_;
}

BrightNebulaDetailedView::BrightNebulaDetailedView()
    : NamedDeepSkyDetailedView("BrightNebulaDetailedView", "Dbrg", false) {}

Value BrightNebulaDetailedView::fetchRecord(std::uint32_t index) {
  return NebulaCatalog::sharedCatalog().brightNebulaForIndex(index);
}

std::string BrightNebulaDetailedView::displayedName(std::uint32_t index) const {
  return NebulaCatalog::sharedCatalog().brightNebulaNameForIndex(index);
}

// A record whose linkedObject is a dictionary is shown as that object; with no such link the
// record describes itself.
Value BrightNebulaDetailedView::shownObject() const {
  const Value& linked = object()["linkedObject"];
  return linked.isDictionary() ? linked : object();
}

std::shared_ptr<CatalogsMenuContent> BrightNebulaDetailedView::defaultParentViewContent() {
  return std::make_shared<CatalogLBNSectionView>();
}

std::shared_ptr<CatalogsMenuContent> BrightNebulaDetailedView::shortView() {
  return makeShortView<BrightNebulaShortView>();
}

DarkNebulaDetailedView::DarkNebulaDetailedView() : NamedDeepSkyDetailedView("DarkNebulaDetailedView", "Ddrk", false) {}

Value DarkNebulaDetailedView::fetchRecord(std::uint32_t index) {
  return NebulaCatalog::sharedCatalog().darkNebulaForIndex(index);
}

std::string DarkNebulaDetailedView::displayedName(std::uint32_t index) const {
  return NebulaCatalog::sharedCatalog().darkNebulaNameForIndex(index);
}

std::shared_ptr<CatalogsMenuContent> DarkNebulaDetailedView::defaultParentViewContent() {
  return std::make_shared<CatalogLDNSectionView>();
}

std::shared_ptr<CatalogsMenuContent> DarkNebulaDetailedView::shortView() {
  return makeShortView<DarkNebulaShortView>();
}

GalaxyClustersDetailedView::GalaxyClustersDetailedView()
    : NamedDeepSkyDetailedView("GalaxyClustersDetailedView", "Dgcl", false) {}

// Clusters are kept in the deep-sky catalogue, not in the nebula catalogue that serves the two
// pages above.
Value GalaxyClustersDetailedView::fetchRecord(std::uint32_t index) {
  return DeepSkyCatalog::sharedCatalog().galaxyClusterForIndex(index);
}

// Ignores the index and reads the stored record, so it is right only once setObject has run for
// that index.
std::string GalaxyClustersDetailedView::displayedName(std::uint32_t) const { return object()["abellId"].toString(); }

std::shared_ptr<CatalogsMenuContent> GalaxyClustersDetailedView::defaultParentViewContent() {
  return std::make_shared<CatalogAbellSubsectionView>();
}

std::shared_ptr<CatalogsMenuContent> GalaxyClustersDetailedView::shortView() {
  return makeShortView<GalaxyClustersShortView>();
}

}  // namespace velmora
