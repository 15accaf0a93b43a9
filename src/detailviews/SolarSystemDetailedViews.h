#pragma once
// The detailed pages of the solar system's objects and of artificial satellites.
//
// Contents
//   PlanetDetailedView       the Sun, the Moon and the planets (index: 0 Sun, 2 Moon, 3..9);
//                            the Moon's rise and set with its own period, its phase calendar
//                            and libration and no year graph; the inner planets' year graph
//                            at 20 h, the others' at midnight; the moons band (its own
//                            solar-system computer) for Mars to Uranus once on screen
//   CometDetailedView, AsteroidDetailedView, MeteorsDetailedView (go-to only in the sky view;
//                            the shower's calendar computed once the page is on screen)
//   MoonElementDetailedView  a lunar feature: the Moon's rise, set and place in time, the
//                            feature's own coordinates; index with a feature kind (1: record)
//   SatelliteDetailedView    the world map and the four satellite sections; follows the
//                            satellite's live positions from its own computer until it goes
// Main thread only.
#include <memory>

#include "browser/CatalogMoonViews.h"
#include "detailviews/KindDetailedView.h"
#include "orbit/SatellitesComputer.h"

namespace velmora {

class PlanetDetailedView : public KindDetailedView {
 public:
  PlanetDetailedView();
  std::shared_ptr<DetailedViewElement> illustrationView() override;
  void refreshInterface() override;
  void contentDidAppear() override;
  std::shared_ptr<CatalogsMenuContent> defaultParentViewContent() override;
  std::shared_ptr<CatalogsMenuContent> shortView() override;

 protected:
  void getObjectParameters(std::uint32_t index) override;
};

class CometDetailedView : public KindDetailedView {
 public:
  CometDetailedView();
  void refreshInterface() override;
  std::shared_ptr<CatalogsMenuContent> defaultParentViewContent() override;
  std::shared_ptr<CatalogsMenuContent> shortView() override;

 protected:
  void getObjectParameters(std::uint32_t index) override;
};

class AsteroidDetailedView : public KindDetailedView {
 public:
  AsteroidDetailedView();
  std::shared_ptr<DetailedViewElement> illustrationView() override;
  void refreshInterface() override;
  std::shared_ptr<CatalogsMenuContent> defaultParentViewContent() override;
  std::shared_ptr<CatalogsMenuContent> shortView() override;

 protected:
  void getObjectParameters(std::uint32_t index) override;
};

class MeteorsDetailedView : public KindDetailedView {
 public:
  MeteorsDetailedView();
  void loadView() override;
  void refreshInterface() override;
  void contentDidAppear() override;
  std::shared_ptr<CatalogsMenuContent> defaultParentViewContent() override;
  std::shared_ptr<CatalogsMenuContent> shortView() override;

 protected:
  void getObjectParameters(std::uint32_t index) override;
};

class MoonElementDetailedView : public KindDetailedView, public MoonElementIndexedPage {
 public:
  MoonElementDetailedView();
  std::shared_ptr<DetailedViewElement> illustrationView() override;
  void contentDidAppear() override;
  void setObjectIndex(std::uint32_t index) override;
  void setObjectIndex(std::uint32_t index, std::int32_t kind) override;
  void loadView() override;
  void refreshInterface() override;
  std::int32_t kind() const { return kind_; }
  float moonPhase() const { return moonPhase_; }

 protected:
  void getObjectParameters(std::uint32_t index) override;

 private:
  std::int32_t kind_ = -1;
  float moonPhase_ = 0;
  Value feature_;
};

class SatelliteDetailedView : public KindDetailedView, public SatellitesComputerDelegate {
 public:
  SatelliteDetailedView();
  ~SatelliteDetailedView() override;
  std::shared_ptr<DetailedViewElement> illustrationView() override;
  std::shared_ptr<CatalogsMenuContent> defaultParentViewContent() override;
  void setObjectIndex(std::uint32_t index) override;
  void refreshInterface() override;
  void satellitesComputer(SatellitesComputer& computer, const Value& satellite) override;
  void updateInterfaceWithSatellite(const Value& satellite);
  SatellitesComputer& satellitesComputer() { return *computer_; }

 protected:
  void getObjectParameters(std::uint32_t index) override;

 private:
  std::unique_ptr<SatellitesComputer> computer_;
};

}  // namespace velmora
