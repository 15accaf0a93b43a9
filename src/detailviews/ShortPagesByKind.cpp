/*
 * Gives each kind of sky object its short page. objectShortViewForKindLetter picks a class by
 * letter; a page's getObjectParameters fetches the record from a catalogue, derives a title and
 * identifiers, and passes them to showFetched with an entry for the recent list. makeDetailedView
 * supplies the full page and, for the kinds that have one, illustrationView supplies the picture,
 * which some pages refresh in contentDidAppear. extendedView joins the two pages: it builds the
 * full one and gives it the same menu and index.
 */
#include "detailviews/ShortPagesByKind.h"

#include "catalogues/AsteroidCatalog.h"
#include "catalogues/CatalogSearch.h"
#include "catalogues/CometCatalog.h"
#include "catalogues/ConstellationsCatalog.h"
#include "catalogues/DeepSkyCatalog.h"
#include "catalogues/MeteorsCatalog.h"
#include "catalogues/NebulaCatalog.h"
#include "catalogues/SolarSystemCatalog.h"
#include "catalogues/StarsCatalog.h"
#include "detailviews/ConstellationIllustrationDetailledView.h"
#include "detailviews/DeepSkyIllustrationDetailledView.h"
#include "detailviews/MoonIllustrationDetailledView.h"
#include "detailviews/PlanetIllustrationDetailledView.h"
#include "detailviews/SkyObjectDetailedViews.h"
#include "detailviews/SolarSystemDetailedViews.h"
#include "detailviews/StarIllustrationDetailledView.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

// 0 stands for "no number": it is returned when the value is absent, not numeric, zero or
// negative, so a caller can test the result as a condition.
std::uint32_t shortCatalogNumber(const Value& object, const char* key) {
  const Value& v = object[key];
  return v.isNumber() && v.toInteger() > 0 ? static_cast<std::uint32_t>(v.toInteger()) : 0;
}

// The kind strings are not always the letters of objectShortViewForKindLetter: meteors are "Met"
// here and 'M' there, so the two sets cannot be swapped. `nameKey` is the key the name is stored
// under.
Value recentEntry(const char* kind, std::uint32_t index, const std::string& name, const char* nameKey = "name") {
  return Value(Value::Dictionary{{"objectKind", Value(kind)}, {"index", Value(index)}, {nameKey, Value(name)}});
}

// StarsCatalog ends a displayed name with a line break for the lists' two-line cells.
std::string oneLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

template <typename Page>
std::shared_ptr<CatalogsMenuContent> detailedPage() {
  return std::make_shared<Page>();
}

// An illustration in the short form a short page shows: the short size, with its gradient.
template <typename Illustration>
std::shared_ptr<DetailedViewElement> shortIllustration() {
  auto illustration = std::make_shared<Illustration>();
  illustration->setUsedInShortView(true);
  illustration->setHasGradient(true);
  return illustration;
}

// Compared with the index of a PlanetShortView to choose the Moon's picture, so it must stay the
// Moon's index in SolarSystemCatalog.
constexpr std::uint32_t kMoonBodyIndex = 2;

}  // namespace

// The letters are case-sensitive, and a letter without a page gives nullptr, so the caller must
// check. Galaxy clusters and Simbad objects have short views below but no letter here.
std::shared_ptr<ObjectShortView> objectShortViewForKindLetter(char kind) {
  switch (kind) {
    case 'A': return std::make_shared<AsteroidShortView>();
    case 'C': return std::make_shared<ConstellationShortView>();
    case 'D': return std::make_shared<DeepSkyShortView>();
    case 'G': return std::make_shared<BrightNebulaShortView>();
    case 'K': return std::make_shared<CometShortView>();
    case 'M': return std::make_shared<MeteorsShortView>();
    case 'N': return std::make_shared<DarkNebulaShortView>();
    case 'P': return std::make_shared<PlanetShortView>();
    case 'S': return std::make_shared<StarShortView>();
    default: return nullptr;
  }
}

std::shared_ptr<CatalogsMenuContent> KindShortView::extendedView() {
  std::shared_ptr<CatalogsMenuContent> page = makeDetailedView();
  // The menu first: the page names itself to its menu when it fetches its object.
  page->setCatalogsMenuContentManager(catalogsMenuContentManager());
  // Only a page that takes an index gets one; for any other the cast gives null and the page is
  // returned without it.
  if (auto* indexed = dynamic_cast<ObjectIndexedPage*>(page.get())) indexed->setObjectIndex(objectIndex());
  return page;
}

// --- the kinds ------------------------------------------------------------------------------------

void StarShortView::getObjectParameters(std::uint32_t index) {
  // Without an index nothing is looked up and showFetched is not called.
  if (index == kNoObjectIndex) return;
  const Value star = StarsCatalog::sharedCatalog().starForIndex(index);
  // displayedName is asked only for a real star; a null record gets an empty title.
  const std::string title = star.isNull() ? std::string() : oneLine(StarsCatalog::displayedName(star));
  std::vector<std::string> ids;
  if (const std::string idConst = star["idConst"].toString(); !idConst.empty()) ids.push_back(idConst);
  // The number is joined to its key with no space, so 32349 under HIP gives "HIP32349"; a key that
  // yields 0 adds no identifier.
  for (const char* key : {"SAO", "HIP", "HD"})
    if (const std::uint32_t n = shortCatalogNumber(star, key)) ids.push_back(key + std::to_string(n));
  showFetched(star, title, ids, recentEntry("S", index, title));
}
std::shared_ptr<CatalogsMenuContent> StarShortView::makeDetailedView() const {
  return detailedPage<StarDetailedView>();
}
std::shared_ptr<DetailedViewElement> StarShortView::illustrationView() {
  return shortIllustration<StarIllustrationDetailledView>();
}
void StarShortView::contentDidAppear() {
  // The layout comes first here, then the star picture is refreshed. The cast gives null, and no
  // refresh, if the illustration is absent or of another type.
  layoutSubviews();
  if (auto* star = dynamic_cast<StarIllustrationDetailledView*>(illustration().get())) star->refreshStarView();
}

void PlanetShortView::getObjectParameters(std::uint32_t index) {
  const Value body = SolarSystemCatalog::sharedCatalog().planetForIndex(index);
  const std::string title = body["locName"].toString();
  // The description learns the body before showFetched runs. An unknown index passes nullopt, so
  // that no body is named for a record that does not exist.
  if (shortViewDescription())
    shortViewDescription()->setSolarSystemBody(
        body.isNull() ? std::nullopt : std::optional<std::int32_t>(static_cast<std::int32_t>(index)));
  // The recent list reads a body's name under locName.
  showFetched(body, title, {}, recentEntry("P", index, title, "locName"));
}
std::shared_ptr<CatalogsMenuContent> PlanetShortView::makeDetailedView() const {
  return detailedPage<PlanetDetailedView>();
}
std::shared_ptr<DetailedViewElement> PlanetShortView::illustrationView() {
  // The index is known before the page is built: setObjectIndex stores it first.
  if (objectIndex() == kMoonBodyIndex) return shortIllustration<MoonIllustrationDetailledView>();
  return shortIllustration<PlanetIllustrationDetailledView>();
}
void PlanetShortView::contentDidAppear() {
  // The cast succeeds for the Moon's picture alone, so the other bodies are just laid out.
  if (auto* moon = dynamic_cast<MoonIllustrationDetailledView*>(illustration().get())) moon->refreshMoonView();
  layoutSubviews();
}

void DeepSkyShortView::getObjectParameters(std::uint32_t index) {
  const Value object = DeepSkyCatalog::sharedCatalog().deepSkyForIndex(index);
  // The name is asked for only when the record exists; an unknown index gives an empty title.
  const std::string title = object.isNull() ? std::string() : DeepSkyCatalog::deepSkyNameForObject(object, false);
  showFetched(object, title, deepSkyIdentifiers(object), recentEntry("D", index, title));
}
std::shared_ptr<CatalogsMenuContent> DeepSkyShortView::makeDetailedView() const {
  return detailedPage<DeepSkyDetailedView>();
}
std::shared_ptr<DetailedViewElement> DeepSkyShortView::illustrationView() {
  return shortIllustration<DeepSkyIllustrationDetailledView>();
}
void DeepSkyShortView::contentDidAppear() { layoutSubviews(); }

// The name type is read from the settings once, so a page already built keeps its name key when
// the setting changes.
ConstellationShortView::ConstellationShortView()
    : KindShortView("ConstellationShortView"),
      nameKey_(constellationNameKey(settingsManager_.objectForKey("ConstellationNameType").toInteger())) {}

void ConstellationShortView::getObjectParameters(std::uint32_t index) {
  const Value object = ConstellationsCatalog::sharedCatalog().constellationForIndex(index);
  const std::string title = object[nameKey_].toString();
  std::vector<std::string> ids;
  // All three names are passed on, whichever of them serves as the title, and none is filtered
  // out.
  for (const char* key : {"usualName", "name", "abreviation"}) ids.push_back(object[key].toString());
  showFetched(object, title, ids, recentEntry("C", index, title));
}
std::shared_ptr<CatalogsMenuContent> ConstellationShortView::makeDetailedView() const {
  return detailedPage<ConstellationDetailedView>();
}
std::shared_ptr<DetailedViewElement> ConstellationShortView::illustrationView() {
  return shortIllustration<ConstellationIllustrationDetailledView>();
}
void ConstellationShortView::contentDidAppear() {
  // The figure is refreshed before the layout, the reverse of the star page.
  if (auto* figure = dynamic_cast<ConstellationIllustrationDetailledView*>(illustration().get()))
    figure->refreshConstellationView();
  layoutSubviews();
}

void AsteroidShortView::getObjectParameters(std::uint32_t index) {
  const Value object = AsteroidCatalog::sharedCatalog().asteroidForIndex(static_cast<std::int32_t>(index));
  const std::string title = object["name"].toString();
  // The description is told to use the equator of date before showFetched runs; the comet page
  // does the same.
  if (shortViewDescription()) shortViewDescription()->setPlaceEquator(Equator::ofDate);
  showFetched(object, title, {}, recentEntry("A", index, title));
}
std::shared_ptr<CatalogsMenuContent> AsteroidShortView::makeDetailedView() const {
  return detailedPage<AsteroidDetailedView>();
}

void CometShortView::getObjectParameters(std::uint32_t index) {
  const Value object = CometCatalog::sharedCatalog().cometForIndex(static_cast<std::int32_t>(index));
  // A comet is titled by its code; its name comes first among the identifiers and the code second.
  const std::string title = object["code"].toString();
  if (shortViewDescription()) shortViewDescription()->setPlaceEquator(Equator::ofDate);
  showFetched(object, title, {object["name"].toString(), title}, recentEntry("K", index, title));
}
std::shared_ptr<CatalogsMenuContent> CometShortView::makeDetailedView() const {
  return detailedPage<CometDetailedView>();
}

void MeteorsShortView::getObjectParameters(std::uint32_t index) {
  const Value object = MeteorsCatalog::sharedCatalog().meteorForIndex(index);
  const std::string title = object["name"].toString();
  showFetched(object, title, {}, recentEntry("Met", index, title));
}
std::shared_ptr<CatalogsMenuContent> MeteorsShortView::makeDetailedView() const {
  return detailedPage<MeteorsDetailedView>();
}

void BrightNebulaShortView::getObjectParameters(std::uint32_t index) {
  const Value record = NebulaCatalog::sharedCatalog().brightNebulaForIndex(index);
  const std::string title =
      record.isNull() ? std::string() : NebulaCatalog::sharedCatalog().brightNebulaNameForIndex(index);
  // A nebula that belongs to a deep-sky object shows that object's place and magnitude.
  const Value& linked = record["linkedObject"];
  // Only the shown record is replaced by the linked object: title, identifier and recent entry
  // stay the nebula's own, under its own index. A link that is not a dictionary is ignored.
  showFetched(linked.isDictionary() ? linked : record, title, {title}, recentEntry("Dbrg", index, title));
}
std::shared_ptr<CatalogsMenuContent> BrightNebulaShortView::makeDetailedView() const {
  return detailedPage<BrightNebulaDetailedView>();
}

void DarkNebulaShortView::getObjectParameters(std::uint32_t index) {
  const Value record = NebulaCatalog::sharedCatalog().darkNebulaForIndex(index);
  const std::string title =
      record.isNull() ? std::string() : NebulaCatalog::sharedCatalog().darkNebulaNameForIndex(index);
  // The name serves both as the title and as the sole identifier.
  showFetched(record, title, {title}, recentEntry("Ddrk", index, title));
}
std::shared_ptr<CatalogsMenuContent> DarkNebulaShortView::makeDetailedView() const {
  return detailedPage<DarkNebulaDetailedView>();
}

void GalaxyClustersShortView::getObjectParameters(std::uint32_t index) {
  const Value object = DeepSkyCatalog::sharedCatalog().galaxyClusterForIndex(index);
  // The title is the record's abellId as text, repeated as the sole identifier.
  const std::string title = object["abellId"].toString();
  showFetched(object, title, {title}, recentEntry("Dgcl", index, title));
}
std::shared_ptr<CatalogsMenuContent> GalaxyClustersShortView::makeDetailedView() const {
  return detailedPage<GalaxyClustersDetailedView>();
}

void SimbadShortView::getObjectParameters(std::uint32_t index) {
  // As on the star page, the lookup is skipped when no index has been given.
  if (index == kNoObjectIndex) return;
  const Value object = CatalogSearch::sharedCatalog().simbadObjectForIndex(index);
  const std::string title = object["objectDisplay"]["explainText"].toString();
  std::vector<std::string> ids;
  // Entries that are not text are skipped, so the list may be shorter than the record's.
  for (const Value& id : object["objectDescription"]["identifiers"].array())
    if (id.isString()) ids.push_back(id.string());
  showFetched(object, title, ids, recentEntry("W", index, title));
}
std::shared_ptr<CatalogsMenuContent> SimbadShortView::makeDetailedView() const {
  return detailedPage<SimbadDetailedView>();
}

}  // namespace velmora
