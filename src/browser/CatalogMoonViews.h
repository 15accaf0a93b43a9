#pragma once
// The Moon's named features, browsed in the catalogue menu. None of them is filed among
// the recent objects.
//
//   CatalogMoonElementsView            "Moon map": the sixteen kinds of features, always all
//                                      sixteen; "Craters" opens the crater sections, any other
//                                      kind the list of that kind
//   CatalogMoonElementsByKindView      the features of one kind in the catalogue's order
//   CatalogMoonElementsAlphabeticView  the crater sections of alphabeticMainCraters.xml:
//                                      letters (with the first and last crater, "A → B")
//                                      and named groups
//   CatalogMoonMainCratersView         a section's main craters; one with satellite craters
//                                      opens them, any other its detail page
//   CatalogMoonSubCratersView          a main crater followed by its satellite craters
//
// A feature's detail page is made through objectDetailPageForKind("MoonEl", index) and then
// given the index and the kind (MoonElementIndexedPage): with kind 1 the index is the
// feature's record in the lunar-feature file (the crater pages), with any other kind the
// index-th feature of that kind.
//
// Crater records are read from data: section indexes, record ranges and satellite counts
// are checked against the lunar-feature file (a record that cannot be read, or that is not
// a crater, is left out), and a main crater's satellites are the records after it that are
// named after it, at most its satellite count.
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "browser/CatalogListView.h"

namespace velmora {

class MoonCatalog;

// A lunar-feature page that takes another feature in place.
class MoonElementIndexedPage {
 public:
  virtual ~MoonElementIndexedPage() = default;
  virtual void setObjectIndex(std::uint32_t index, int kind) = 0;
};

inline constexpr int kMoonCraterKind = 1;

// The lists of lunar features read the shared catalogue unless given another.
class CatalogMoonListView : public CatalogListView {
 public:
  CatalogMoonListView(std::string className, const std::string& titleKey, MoonCatalog* catalog);
  std::string holographicImageName() const override;

 protected:
  MoonCatalog& moonCatalog() const;
  // Shows feature `index` of `kind` in the object pane, or in a new detail page.
  void openMoonElement(std::uint32_t index, int kind);
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const Value& row) override;

 private:
  MoonCatalog* catalog_;
};

class CatalogMoonElementsView : public CatalogMoonListView {
 public:
  explicit CatalogMoonElementsView(MoonCatalog* catalog = nullptr);

 protected:
  CatalogListRows fetchRows() override;
  void didSelectRow(const Value& row) override;
};

class CatalogMoonElementsByKindView : public CatalogMoonListView {
 public:
  explicit CatalogMoonElementsByKindView(int kind, MoonCatalog* catalog = nullptr);
  int kind() const { return kind_; }
  void swipesDetected() override;

 protected:
  CatalogListRows fetchRows() override;
  void didSelectRow(const Value& row) override;

 private:
  int kind_;
};

class CatalogMoonElementsAlphabeticView : public CatalogMoonListView {
 public:
  explicit CatalogMoonElementsAlphabeticView(MoonCatalog* catalog = nullptr);
  void swipesDetected() override;

 protected:
  CatalogListRows fetchRows() override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const Value& row) override;
  void didSelectRow(const Value& row) override;
};

class CatalogMoonMainCratersView : public CatalogMoonListView {
 public:
  // records: the section's "indexes", 32-bit little-endian record numbers (a trailing
  // partial number is ignored).
  CatalogMoonMainCratersView(const Value::Bytes& records, std::string sectionTitle, MoonCatalog* catalog = nullptr);
  void swipesDetected() override;
  // The records after `record` that are its satellite craters (named after it, at most its
  // satellite count, within the file).
  static int satelliteCratersAfter(const MoonCatalog& catalog, std::uint32_t record);

 protected:
  CatalogListRows fetchRows() override;
  void didSelectRow(const Value& row) override;

 private:
  std::vector<std::uint32_t> records_;
};

class CatalogMoonSubCratersView : public CatalogMoonListView {
 public:
  CatalogMoonSubCratersView(std::uint32_t fromIndex, std::uint32_t toIndex, std::string title,
                            MoonCatalog* catalog = nullptr);
  void swipesDetected() override;

 protected:
  CatalogListRows fetchRows() override;
  void didSelectRow(const Value& row) override;

 private:
  std::uint32_t from_, to_;
};

}  // namespace velmora
