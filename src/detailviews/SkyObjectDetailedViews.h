#pragma once
// The detailed pages of the objects beyond the solar system: stars, deep-sky objects,
// constellations, objects found by the online lookup, bright and dark nebulae and galaxy
// clusters. Each fetches its object from its catalogue for an index, titles the page,
// fills the identifiers and gives the place to the rise and set computation.
//
// Contents
//   StarDetailedView           titled by name, constellation id, HD, SAO, HIP (first that
//                              exists); looked up by SAO, HIP, HD, then name; guarded index
//   DeepSkyDetailedView        galaxies in supergalactic, others in galactic coordinates
//   ConstellationDetailedView  titled by the ConstellationNameType key; go-to only in the sky view
//   SimbadDetailedView         a stored online result; all extra frames
//   BrightNebulaDetailedView   shows its linked deep-sky object where it has one
//   DarkNebulaDetailedView, GalaxyClustersDetailedView
//   constellationNameKey       2 "name", 3 "abreviation", anything else "usualName"
// Main thread only.
#include <string>

#include "detailviews/KindDetailedView.h"

namespace velmora {

std::string constellationNameKey(long long nameType);

class StarDetailedView : public KindDetailedView {
 public:
  StarDetailedView();
  void loadView() override;
  void contentDidAppear() override;
  std::shared_ptr<DetailedViewElement> illustrationView() override;
  void refreshInterface() override;
  std::optional<std::string> simbadRequestName() override;
  void simbadRequesterHasReceivedData(SimbadRequester& requester, const Value& result) override;
  std::shared_ptr<CatalogsMenuContent> defaultParentViewContent() override;
  std::shared_ptr<CatalogsMenuContent> shortView() override;

 protected:
  void getObjectParameters(std::uint32_t index) override;
  std::vector<std::shared_ptr<DetailedViewElement>> makeSection(Section section) override;

 private:
  std::shared_ptr<DetailedViewElement> doubleStar_;
};

class DeepSkyDetailedView : public KindDetailedView {
 public:
  DeepSkyDetailedView();
  void loadView() override;
  std::shared_ptr<DetailedViewElement> illustrationView() override;
  void refreshInterface() override;
  std::optional<std::string> simbadRequestName() override;
  void simbadRequesterHasReceivedData(SimbadRequester& requester, const Value& result) override;
  std::shared_ptr<CatalogsMenuContent> defaultParentViewContent() override;
  std::shared_ptr<CatalogsMenuContent> shortView() override;

 protected:
  void getObjectParameters(std::uint32_t index) override;
};

class ConstellationDetailedView : public KindDetailedView {
 public:
  ConstellationDetailedView();
  void loadView() override;
  void contentDidAppear() override;
  std::shared_ptr<DetailedViewElement> illustrationView() override;
  void refreshInterface() override;
  std::shared_ptr<CatalogsMenuContent> defaultParentViewContent() override;
  std::shared_ptr<CatalogsMenuContent> shortView() override;
  const std::string& nameKey() const { return nameKey_; }

 protected:
  void getObjectParameters(std::uint32_t index) override;

 private:
  std::string nameKey_;
};

// A stored result that is no longer kept (only the newest are) is looked up again under
// the name its recent entry kept.
class SimbadDetailedView : public KindDetailedView {
 public:
  SimbadDetailedView();
  void loadView() override;
  void refreshInterface() override;
  std::shared_ptr<CatalogsMenuContent> shortView() override;
  bool hasContent() const override { return !object().isNull() || relookupName_.has_value(); }
  std::optional<std::string> simbadRequestName() override { return relookupName_; }
  void simbadRequesterHasReceivedData(SimbadRequester& requester, const Value& result) override;

 protected:
  void getObjectParameters(std::uint32_t index) override;

 private:
  void fill(const Value& object);
  std::optional<std::string> relookupName_;
};

// Nebulae and galaxy clusters: looked up online under their displayed name.
class NamedDeepSkyDetailedView : public KindDetailedView {
 public:
  using KindDetailedView::KindDetailedView;
  void refreshInterface() override;
  std::optional<std::string> simbadRequestName() override;

 protected:
  void getObjectParameters(std::uint32_t index) override;
  // The record, its displayed name and whether it lies beyond the Galaxy.
  virtual Value fetchRecord(std::uint32_t index) = 0;
  virtual std::string displayedName(std::uint32_t index) const = 0;
  virtual bool intergalactic() const { return false; }
  // What the sections show: the record, or what it stands for.
  virtual Value shownObject() const { return object(); }
  std::string displayedName_;
};

class BrightNebulaDetailedView : public NamedDeepSkyDetailedView {
 public:
  BrightNebulaDetailedView();
  std::shared_ptr<CatalogsMenuContent> defaultParentViewContent() override;
  std::shared_ptr<CatalogsMenuContent> shortView() override;

 protected:
  Value fetchRecord(std::uint32_t index) override;
  std::string displayedName(std::uint32_t index) const override;
  Value shownObject() const override;
};

class DarkNebulaDetailedView : public NamedDeepSkyDetailedView {
 public:
  DarkNebulaDetailedView();
  std::shared_ptr<CatalogsMenuContent> defaultParentViewContent() override;
  std::shared_ptr<CatalogsMenuContent> shortView() override;

 protected:
  Value fetchRecord(std::uint32_t index) override;
  std::string displayedName(std::uint32_t index) const override;
};

class GalaxyClustersDetailedView : public NamedDeepSkyDetailedView {
 public:
  GalaxyClustersDetailedView();
  std::shared_ptr<CatalogsMenuContent> defaultParentViewContent() override;
  std::shared_ptr<CatalogsMenuContent> shortView() override;

 protected:
  Value fetchRecord(std::uint32_t index) override;
  std::string displayedName(std::uint32_t index) const override;
  bool intergalactic() const override { return true; }
};

}  // namespace velmora
