#pragma once
// The deep-sky families and the double stars by constellation: a first page of the
// constellations holding objects of the family, "<name> ––– <count>", sorted by the
// constellations' "name" whatever name form the rows show; a second page of the objects
// of one constellation, each opening its object page.
//
//   CatalogDeepskyByConstellationsView    galaxies, open and globular clusters, nebulae,
//                                         planetary nebulae: counts from the deep-sky
//                                         catalogue, absent when 0
//   CatalogDeepskyForConstellationsView   "M <n>", else "NGC <n>", else "IC <n>" when the
//                                         object has no name; the page's placeholder for an
//                                         object with neither number nor name
//   CatalogDoubleStarsByConstellationsView   counts from numberOfDoubleStarsPerConstellations.xml
//                                         (the file's count, not the list's length)
//   CatalogDoubleStarsForConstellationsView  the entries of doubleStarIndexByConstellation.xml
//                                         under the constellation's abbreviation
// A missing file gives an empty page. Scroll offsets are kept per family ("<class>0") and
// per constellation ("<class><n>"). Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "browser/CatalogDeepskyIdLists.h"
#include "browser/CatalogListView.h"

namespace velmora {

enum class DeepskyFamily { Galaxies, OpenClusters, GlobularClusters, Nebulae, PlanetaryNebulae };

// --- deep-sky families ----------------------------------------------------------------------------

class CatalogDeepskyByConstellationsView : public CatalogListView {
 public:
  explicit CatalogDeepskyByConstellationsView(DeepskyFamily family);
  std::string holographicImageName() const override;
  int numberOfDeepskyObjectsForConstellation(std::uint32_t constellation) const;

 protected:
  CatalogListRows fetchRows() override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const Value& row) override;
  void didSelectRow(const Value& row) override;

 private:
  DeepskyFamily family_;
  std::string nameKey_;
};

class CatalogDeepskyForConstellationsView : public CatalogListView {
 public:
  CatalogDeepskyForConstellationsView(DeepskyFamily family, std::uint32_t constellation);
  std::string holographicImageName() const override;
  void swipesDetected() override { popContentView(parentViewContent()); }
  // The identifier row of a deep-sky object as this page names it.
  DeepskyIdRow cellDataDictionary(const Value& object) const;
  const std::string& emptyNamePlaceholder() const { return placeholder_; }

 protected:
  long long scrollNumber() const override { return constellation_; }
  CatalogListRows fetchRows() override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const Value& row) override;
  void didSelectRow(const Value& row) override;

 private:
  DeepskyFamily family_;
  std::uint32_t constellation_;
  std::string placeholder_;
};

// --- double stars -----------------------------------------------------------------------------

class CatalogDoubleStarsByConstellationsView : public CatalogListView {
 public:
  CatalogDoubleStarsByConstellationsView();
  std::string holographicImageName() const override;

 protected:
  CatalogListRows fetchRows() override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const Value& row) override;
  void didSelectRow(const Value& row) override;

 private:
  std::string nameKey_;
  Value counts_;
};

class CatalogDoubleStarsForConstellationsView : public CatalogListView {
 public:
  explicit CatalogDoubleStarsForConstellationsView(std::uint32_t constellation);
  std::string holographicImageName() const override;
  void swipesDetected() override { popContentView(parentViewContent()); }

 protected:
  long long scrollNumber() const override { return constellation_; }
  CatalogListRows fetchRows() override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const Value& row) override;
  void didSelectRow(const Value& row) override;

 private:
  std::uint32_t constellation_;
};

}  // namespace velmora
