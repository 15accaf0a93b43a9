/*
 * Carries an object index to the fetch that fills a detail page, and turns a sky position into the
 * page's rise, set and midnight values. The index is stored first, then either the view is built,
 * which fetches on its own, or the fetch is called directly, so one new index leads to one fetch.
 */
#include "detailviews/KindDetailedView.h"

#include <cmath>
#include <limits>

#include "catalogues/SolarSystemCatalog.h"
#include "detailviews/CharacteristicsDetailedView.h"
#include "detailviews/DetailedViewSectionHeader.h"
#include "detailviews/IdentifiersDetailedView.h"

namespace velmora {

namespace {

double finiteOrNaN(const Value& v) { return v.isNumber() ? v.toDouble() : std::numeric_limits<double>::quiet_NaN(); }

}  // namespace

double objectRa(const Value& object) { return finiteOrNaN(object["rightAscension"]); }
double objectDe(const Value& object) { return finiteOrNaN(object["declination"]); }

KindDetailedView::KindDetailedView(std::string className, std::string kind, bool guardedFetch)
    : ObjectDetailedView(std::move(className)), kind_(std::move(kind)), guardedFetch_(guardedFetch) {
  hasMinimalView_ = true;
}

void KindDetailedView::setObjectIndex(std::uint32_t index) {
  // The guard holds only once the view is loaded; before that, even the same index must go on to
  // build the page.
  if (guardedFetch_ && index == ObjectDetailedView::objectIndex() && isViewLoaded()) return;
  ObjectDetailedView::setObjectIndex(index);
  // Building the view fetches the object once.
  if (!isViewLoaded()) {
    // loadView reads the index stored just above and fetches with it; falling through to the call
    // below would fetch twice.
    view();
    return;
  }
  getObjectParameters(index);
}

void KindDetailedView::loadView() {
  ObjectDetailedView::loadView();
  if (ObjectDetailedView::objectIndex() != kNoObjectIndex) getObjectParameters(ObjectDetailedView::objectIndex());
}

void KindDetailedView::fetchVisibility(double ra, double de, Equator equator, bool moonPeriod) {
  // A missing coordinate arrives here as NaN. Null values are then set, so that the times of the
  // object shown before do not stay on the page.
  if (!std::isfinite(ra) || !std::isfinite(de)) {
    setRiseAndSetTimes(Value());
    setMidnightAltitudes(Value());
    return;
  }
  SolarSystemCatalog& catalog = SolarSystemCatalog::sharedCatalog();
  setRiseAndSetTimes(catalog.computeRiseAndSetTimesForRightAscension(static_cast<float>(ra), static_cast<float>(de),
                                                                     moonPeriod, equator));
  setMidnightAltitudes(
      catalog.altitudesAtMidnightForRightAscension(static_cast<float>(ra), static_cast<float>(de), equator));
}

void KindDetailedView::lookupPlusButtons(bool on) {
  if (identifiersDetailedView()) identifiersDetailedView()->detailedViewSectionHeader()->setHeaderHasPlusButton(on);
  if (characteristicsDetailedView())
    characteristicsDetailedView()->detailedViewSectionHeader()->setHeaderHasPlusButton(on);
}

}  // namespace velmora
