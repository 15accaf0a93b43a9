#pragma once
// The short page of each kind of object: which catalogue gives the object, its title and
// identifiers, the recent entry it files, the picture that heads it (stars, the Sun, the
// Moon and the planets, deep-sky objects and constellations) and the detailed page it
// grows into.
//
// Contents
//   StarShortView, PlanetShortView, DeepSkyShortView, ConstellationShortView,
//   AsteroidShortView, CometShortView, MeteorsShortView, BrightNebulaShortView,
//   DarkNebulaShortView, GalaxyClustersShortView, SimbadShortView
//   objectShortViewForKindLetter   A C D G K M N P S make a page; any other letter nothing
//   deepSkyIdentifiers             Messier, NGC, IC, Caldwell and PGC numbers that are not 0
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "detailviews/ObjectShortView.h"

namespace velmora {

std::vector<std::string> deepSkyIdentifiers(const Value& object);
std::shared_ptr<ObjectShortView> objectShortViewForKindLetter(char kind);

// A short page whose fetch and detailed page are given by its kind.
class KindShortView : public ObjectShortView {
 public:
  using ObjectShortView::ObjectShortView;
  std::shared_ptr<CatalogsMenuContent> extendedView() override;

 protected:
  // The detailed page of the kind, not yet given its index or menu.
  virtual std::shared_ptr<CatalogsMenuContent> makeDetailedView() const = 0;
};

#define VELMORA_SHORT_VIEW(Name)                                            \
  class Name : public KindShortView {                                       \
   public:                                                                  \
    Name() : KindShortView(#Name) {}                                        \
                                                                            \
   protected:                                                               \
    void getObjectParameters(std::uint32_t index) override;                 \
    std::shared_ptr<CatalogsMenuContent> makeDetailedView() const override; \
  };

// A short page headed by its object's picture, in the picture's short form.
#define VELMORA_ILLUSTRATED_SHORT_VIEW(Name)                                \
  class Name : public KindShortView {                                       \
   public:                                                                  \
    Name() : KindShortView(#Name) {}                                        \
    void contentDidAppear() override;                                       \
                                                                            \
   protected:                                                               \
    void getObjectParameters(std::uint32_t index) override;                 \
    std::shared_ptr<CatalogsMenuContent> makeDetailedView() const override; \
    std::shared_ptr<DetailedViewElement> illustrationView() override;       \
  };

VELMORA_ILLUSTRATED_SHORT_VIEW(StarShortView)
VELMORA_ILLUSTRATED_SHORT_VIEW(PlanetShortView)
VELMORA_ILLUSTRATED_SHORT_VIEW(DeepSkyShortView)
#undef VELMORA_ILLUSTRATED_SHORT_VIEW
VELMORA_SHORT_VIEW(AsteroidShortView)
VELMORA_SHORT_VIEW(CometShortView)
VELMORA_SHORT_VIEW(MeteorsShortView)
VELMORA_SHORT_VIEW(BrightNebulaShortView)
VELMORA_SHORT_VIEW(DarkNebulaShortView)
VELMORA_SHORT_VIEW(GalaxyClustersShortView)
VELMORA_SHORT_VIEW(SimbadShortView)
#undef VELMORA_SHORT_VIEW

class ConstellationShortView : public KindShortView {
 public:
  ConstellationShortView();
  const std::string& nameKey() const { return nameKey_; }
  void contentDidAppear() override;

 protected:
  const char* indexKey() const override { return "id"; }
  std::shared_ptr<DetailedViewElement> illustrationView() override;
  void getObjectParameters(std::uint32_t index) override;
  std::shared_ptr<CatalogsMenuContent> makeDetailedView() const override;

 private:
  std::string nameKey_;
};

}  // namespace velmora
