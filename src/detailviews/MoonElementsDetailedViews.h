#pragma once
// The two sections of a lunar feature's page.
//
// Contents
//   MoonElementsInfoDetailedView      "Nomenclature": the name, the origin of the name
//                                     (hidden when the feature has none) and the year the
//                                     name was approved, or "Not approved" without a year
//   MoonElementsPhysicsDetailedView   "Physical parameters": the kind's name ("Unknown"
//                                     outside 0..15), selenographic longitude and latitude,
//                                     diameter, and the size the feature shows from the
//                                     Earth now: the Moon's apparent diameter scaled by the
//                                     feature's share of the Moon's 3476 km
//   moonElementKindName               the name key of kind 0..15
//   moonElementApparentSize           that size in degrees
//   angleDMSText                      degrees as [-][DD° ]MM' SS" rounded to whole seconds
// The feature's kind number is read from "elementKind" (the catalogue's key; "kind" holds
// the page kind), or from a numeric "kind". Closed sections without plus button. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "detailviews/DetailedViewElement.h"
#include "detailviews/DetailedViewLine.h"

namespace velmora {

class DetailedViewSectionHeader;

const char* moonElementKindName(int64_t kind);
double moonElementApparentSize(double moonApparentRadius, double diameterKm);
std::string angleDMSText(double degrees);

class MoonElementsInfoDetailedView : public DetailedViewElement {
 public:
  MoonElementsInfoDetailedView();
  explicit MoonElementsInfoDetailedView(const Value& feature) : MoonElementsInfoDetailedView() { setObject(feature); }
  void setObject(const Value& object) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

  const std::shared_ptr<DetailedViewSectionHeader>& detailedViewSectionHeader() const { return header_; }
  DateDetailedViewLine& nameLine() const { return *name_; }
  DateDetailedViewLine& nameOriginLine() const { return *nameOrigin_; }
  DateDetailedViewLine& approbationLine() const { return *approbation_; }

 private:
  std::shared_ptr<DetailedViewSectionHeader> header_;
  std::shared_ptr<DateDetailedViewLine> name_, nameOrigin_, approbation_;
};

class MoonElementsPhysicsDetailedView : public DetailedViewElement {
 public:
  // The Moon's apparent radius now, radians; by default the solar-system catalogue's.
  using MoonRadius = std::function<double()>;
  explicit MoonElementsPhysicsDetailedView(MoonRadius moonRadius = {});
  explicit MoonElementsPhysicsDetailedView(const Value& feature, MoonRadius moonRadius = {})
      : MoonElementsPhysicsDetailedView(std::move(moonRadius)) {
    setObject(feature);
  }
  void setObject(const Value& object) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

  const std::shared_ptr<DetailedViewSectionHeader>& detailedViewSectionHeader() const { return header_; }
  DateDetailedViewLine& kindLine() const { return *kind_; }
  DateDetailedViewLine& longitudeLine() const { return *longitude_; }
  DateDetailedViewLine& latitudeLine() const { return *latitude_; }
  DateDetailedViewLine& diameterLine() const { return *diameter_; }
  DateDetailedViewLine& angularSizeLine() const { return *angularSize_; }

 private:
  MoonRadius moonRadius_;
  std::shared_ptr<DetailedViewSectionHeader> header_;
  std::shared_ptr<DateDetailedViewLine> kind_, longitude_, latitude_, diameter_, angularSize_;
};

}  // namespace velmora
