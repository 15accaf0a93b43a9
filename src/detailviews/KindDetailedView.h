#pragma once
// What the detailed pages of every kind share over the page base: the kind the menus know
// them by, the way an index reaches them (guarded: the same index again fetches nothing;
// or fetched again each time), the rise, set and midnight altitudes of a place, the plus
// buttons that wait for the online lookup, and the short page the menu shrinks them to.
//
// Contents
//   KindDetailedView
//     setObjectIndex             guarded or not (the page says); builds the view first
//     fetchVisibility(ra, de, equator)   rise, transit, set and the hourly altitudes, the
//                                midnight altitudes (radians on the J2000 equator of the
//                                catalogues, or of date for the ephemeris' bodies;
//                                non-finite places give none)
//     lookupPlusButtons          the identifiers' and characteristics' plus buttons on or off
//     fetchCount                 how many times the page fetched its object
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "browser/ObjectDetailPage.h"
#include "catalogues/RiseSetComputer.h"
#include "detailviews/ObjectDetailedView.h"

namespace velmora {

class KindDetailedView : public ObjectDetailedView, public ObjectIndexedPage {
 public:
  KindDetailedView(std::string className, std::string kind, bool guardedFetch);

  std::string objectKind() const override { return kind_; }
  std::uint32_t objectIndex() const override { return ObjectDetailedView::objectIndex(); }
  void setObjectIndex(std::uint32_t index) override;
  void loadView() override;
  void contentDidAppear() override { layoutSubviews(); }
  int fetchCount() const { return fetchCount_; }
  // The page has something to show: its object, or (a lookup page) a name being looked up.
  virtual bool hasContent() const { return !object().isNull(); }

 protected:
  // Fetches the object of `index` and fills the page (ends with refreshInterface).
  virtual void getObjectParameters(std::uint32_t index) = 0;
  void fetchVisibility(double ra, double de, Equator equator, bool moonPeriod = false);
  void lookupPlusButtons(bool on);
  void noteFetch() { ++fetchCount_; }
  // A short page shown by the same menu, given the page's index.
  template <typename Short>
  std::shared_ptr<CatalogsMenuContent> makeShortView() {
    auto page = std::make_shared<Short>();
    page->setCatalogsMenuContentManager(catalogsMenuContentManager());
    page->setObjectIndex(ObjectDetailedView::objectIndex());
    return page;
  }

 private:
  std::string kind_;
  bool guardedFetch_;
  int fetchCount_ = 0;
};

// The object's right ascension and declination (radians), NaN when missing.
double objectRa(const Value& object);
double objectDe(const Value& object);

}  // namespace velmora
