#pragma once
// The single-catalogue list pages opened from the root list: the main stars, the planets,
// the dwarf planets and the constellations. Each shows all its objects or only those above
// the horizon (the visibility of its last showing), and a chosen row files a recent entry
// and opens the object's detail page.
//
//   CatalogMainStarsView        the 180 main stars in the catalogue's order, filed as "S"
//   CatalogPlanetsView          Mercury to Neptune (no Sun, Moon or Earth) by their local
//                               names, filed as "P"
//   CatalogDwarfPlanetsView     two sections, the dwarf planets and the candidates, each
//                               sorted by name under its header (kept when empty); filed as
//                               asteroids ("A"), the catalogue keeping them among those
//   CatalogConstellationsView   the 88 constellations named and sorted by the name form of
//                               "ConstellationNameType" (2 "name", 3 "abreviation", else
//                               "usualName"), filed under their "name"
// Main thread only.
#include <string>

#include "browser/CatalogListView.h"

namespace velmora {

class CatalogMainStarsView : public CatalogListView {
 public:
  CatalogMainStarsView();
  std::string holographicImageName() const override;

 protected:
  CatalogListRows fetchRows() override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const Value& row) override;
  void didSelectRow(const Value& row) override;
};

class CatalogPlanetsView : public CatalogListView {
 public:
  CatalogPlanetsView();
  std::string holographicImageName() const override;

 protected:
  CatalogListRows fetchRows() override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const Value& row) override;
  void didSelectRow(const Value& row) override;
};

class CatalogDwarfPlanetsView : public CatalogListView {
 public:
  CatalogDwarfPlanetsView();
  std::string holographicImageName() const override;

  int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
  int numberOfRowsInSection(ui::TableView&, int section) override { return int(sectionRows(section).size()); }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
  void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
  double heightForHeaderInSection(ui::TableView&, int) override { return 20; }
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int section) override;
  const Value::Array& sectionRows(int section) const;

 protected:
  CatalogListRows fetchRows() override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const Value& row) override;
  void didSelectRow(const Value& row) override;
  ui::Rect tableFrame(const ui::Rect& bounds) const override;

 private:
  CatalogListRows candidates_;
};

class CatalogConstellationsView : public CatalogListView {
 public:
  CatalogConstellationsView();
  std::string holographicImageName() const override;
  // The key of the displayed name for a ConstellationNameType value.
  static std::string nameKeyForType(long long type);

 protected:
  CatalogListRows fetchRows() override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const Value& row) override;
  void didSelectRow(const Value& row) override;
};

}  // namespace velmora
