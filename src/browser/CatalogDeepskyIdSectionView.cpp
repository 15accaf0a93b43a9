/*
 * Builds the list pages that cut a long catalogue into ranges, one row per range. fetchRows
 * produces bare row numbers; when a cell is drawn, cellForRow asks the concrete catalogue for the
 * range's first and last values and turns them into identifiers. A tap turns the same row number
 * into a subsection page whose parent is this page. NGC and IC compute ranges from catalogue
 * numbers, while the nebula catalogues read them from an index list that must be loaded before
 * rows are counted.
 */
#include "browser/CatalogDeepskyIdSectionView.h"

#include <algorithm>

#include "browser/CatalogDeepskyIdSubsectionView.h"
#include "catalogues/DeepSkyCatalog.h"
#include "catalogues/NebulaCatalog.h"
#include "menus/MenuAppearanceProxy.h"

namespace velmora {

namespace {
// The inline numberOfRows and startIndexForRow in the header spell out the same 200, so the block
// size has to change in all three places or the ranges will overlap or leave gaps.
constexpr int kNumberBlock = 200;
}  // namespace

// --- base --------------------------------------------------------------------------------------

CatalogDeepskyIdSectionView::CatalogDeepskyIdSectionView(std::string className, const std::string& titleKey)
    : CatalogListView(std::move(className), titleKey) {}

// Locks the weak reference the page holds to itself, so it yields a pointer only once a shared_ptr
// owns the page. Inside a constructor it would be null.
std::shared_ptr<CatalogsMenuContent> CatalogDeepskyIdSectionView::self() {
  return std::static_pointer_cast<CatalogsMenuContent>(weak_from_this().lock());
}

// Each row holds nothing but its number under "row"; cellForRow and didSelectRow read it back.
// Identifiers are looked up at drawing time, so a long catalogue costs no record lookups here.
CatalogListRows CatalogDeepskyIdSectionView::fetchRows() {
  CatalogListRows rows;
  const int n = numberOfRows();
  for (int r = 0; r < n; ++r) rows.all.push_back(Value(Value::Dictionary{{"row", Value(r)}}));
  return rows;
}

std::shared_ptr<ui::TableViewCell> CatalogDeepskyIdSectionView::cellForRow(ui::TableView& table, const Value& row) {
  auto cell = std::dynamic_pointer_cast<CatalogDeepskyIdSectionCell>(
      table.dequeueReusableCellWithIdentifier(CatalogDeepskyIdSectionCell::reuseIdentifier()));
  // The cast gives null both when the table has no cell to reuse and when the reused cell is of
  // another class; a new one is made in either case.
  if (!cell) cell = std::make_shared<CatalogDeepskyIdSectionCell>();
  if (!row.isDictionary()) return cell;
  const int r = int(row["row"].toInteger(0));
  // The two ends take different paths: the start always goes through cellDictionaryForRow, while
  // the end goes through stopDictionaryForRow, which a catalogue can override to show something
  // other than the last object.
  cell->setDataDictionaryStart(cellDictionaryForRow(startIndexForRow(r)), stopDictionaryForRow(r));
  return cell;
}

void CatalogDeepskyIdSectionView::didSelectRow(const Value& row) {
  if (!row.isDictionary()) return;
  if (auto page = catalogsMenuContentForRow(int(row["row"].toInteger(0)))) pushContentView(std::move(page));
}

// --- NGC and IC -------------------------------------------------------------------------------

CatalogNumberSectionView::CatalogNumberSectionView(std::string className, const std::string& titleKey,
                                                   std::string prefix)
    : CatalogDeepskyIdSectionView(std::move(className), titleKey), prefix_(std::move(prefix)) {}

// Stops at the block's last number or at the catalogue's count, whichever is smaller. With a count
// of 7840, row 39 starts at 7800 and would end at 7999, so it is cut to 7840. Row 0 ends at 199,
// which leaves it one number short because it starts at 1. The product is taken in long long, so
// it cannot overflow int.
long long CatalogNumberSectionView::stopIndexForRow(int row) const {
  return std::min<long long>(count(), static_cast<long long>(kNumberBlock) * row + kNumberBlock - 1);
}

// The prefix already ends in a space ("NGC ", "IC "), so the number follows it without a
// separator.
DeepskyIdRow CatalogNumberSectionView::cellDictionaryForRow(long long value) const {
  return {"", prefix_, "", std::to_string(value)};
}

CatalogNGCSectionView::CatalogNGCSectionView()
    : CatalogNumberSectionView("CatalogNGCSectionView",
                               MenuAppearanceProxy::proxy().isIPad() ? "New General Catalog" : "NGC", "NGC ") {}

std::uint32_t CatalogNGCSectionView::count() const { return DeepSkyCatalog::numberOfNGCObjects(); }

std::shared_ptr<CatalogsMenuContent> CatalogNGCSectionView::catalogsMenuContentForRow(int row) {
  // Both bounds are catalogue numbers and both are included in the page's range.
  auto page = std::make_shared<CatalogNGCSubsectionView>(std::int32_t(startIndexForRow(row)),
                                                         std::int32_t(stopIndexForRow(row)));
  page->setParentViewContent(self());
  return page;
}

CatalogICSectionView::CatalogICSectionView() : CatalogNumberSectionView("CatalogICSectionView", "IC", "IC ") {}

std::uint32_t CatalogICSectionView::count() const { return DeepSkyCatalog::numberOfICObjects(); }

std::shared_ptr<CatalogsMenuContent> CatalogICSectionView::catalogsMenuContentForRow(int row) {
  auto page = std::make_shared<CatalogICSubsectionView>(std::int32_t(startIndexForRow(row)),
                                                        std::int32_t(stopIndexForRow(row)));
  page->setParentViewContent(self());
  return page;
}

// --- index lists -------------------------------------------------------------------------------

CatalogIndexListSectionView::CatalogIndexListSectionView(std::string className, const std::string& titleKey,
                                                         std::string file, NebulaIdentifier identifier, int blockSize,
                                                         std::string holographicImage)
    : CatalogDeepskyIdSectionView(std::move(className), titleKey),
      file_(std::move(file)),
      identifier_(identifier),
      blockSize_(blockSize),
      holographicImage_(std::move(holographicImage)) {}

// The list has to be loaded before the base method runs, because that calls the virtual
// numberOfRows, which counts indexesList_. In the other order a first appearance would produce no
// rows.
CatalogListRows CatalogIndexListSectionView::fetchRows() {
  const bool bright = identifier_ == NebulaIdentifier::LBN;
  NebulaCatalog& nebulae = NebulaCatalog::sharedCatalog();
  // The list holds record indexes, so the loader is given the size of the table they point into:
  // bright nebulae for LBN, dark nebulae for the other catalogues here.
  indexesList_ = loadNebulaIndexList(file_, bright ? nebulae.numberOfBrightNebulae() : nebulae.numberOfDarkNebulae());
  return CatalogDeepskyIdSectionView::fetchRows();
}

void CatalogIndexListSectionView::viewDidDisappear(bool animated) {
  CatalogDeepskyIdSectionView::viewDidDisappear(animated);
  // clear alone keeps the vector's capacity, so shrink_to_fit asks for the memory back. From here
  // until the next fetchRows the page counts zero rows and its lookups return 0 or an empty
  // identifier.
  indexesList_.clear();
  indexesList_.shrink_to_fit();
}

// Division rounded up, so a partly filled last block still gets a row: 250 entries in blocks of
// 100 give (250 + 99) / 100 = 3 rows, and an empty list gives 99 / 100 = 0.
int CatalogIndexListSectionView::numberOfRows() const {
  const int n = int(indexesList_.size());
  return (n + blockSize_ - 1) / blockSize_;
}

// The last list position of a row, included in its range. With 250 entries and blocks of 100, row
// 2 gives min(299, 249) = 249. An empty list gives -1, so callers check the row first.
int CatalogIndexListSectionView::lastPosition(int row) const {
  return std::min(blockSize_ * row + blockSize_ - 1, int(indexesList_.size()) - 1);
}

// Returns the record index stored at the row's first position, not the position itself. A row
// outside the list gives 0, which can also be a real record index, so the result does not tell
// whether the row exists.
long long CatalogIndexListSectionView::startIndexForRow(int row) const {
  const int first = blockSize_ * row;
  if (row < 0 || first >= int(indexesList_.size())) return 0;
  return indexesList_[std::size_t(first)];
}

long long CatalogIndexListSectionView::stopIndexForRow(int row) const {
  if (row < 0 || blockSize_ * row >= int(indexesList_.size())) return 0;
  return indexesList_[std::size_t(lastPosition(row))];
}

DeepskyIdRow CatalogIndexListSectionView::cellDictionaryForRow(long long value) const {
  // A dropped list makes the index lookups return 0; without the empty check a cell drawn then
  // would show the name of record 0.
  if (indexesList_.empty() || value < 0) return {};
  return DeepskyIdRow::fromNebula(std::uint32_t(value), identifier_);
}

// Unlike the NGC and IC pages, the subsection receives list positions, not the values from
// startIndexForRow. It reads the same index file and resolves the positions itself. The row check
// also keeps lastPosition from being used on an empty list.
std::shared_ptr<CatalogsMenuContent> CatalogIndexListSectionView::catalogsMenuContentForRow(int row) {
  if (row < 0 || blockSize_ * row >= int(indexesList_.size())) return nullptr;
  auto page = makeSubsection(blockSize_ * row, lastPosition(row));
  if (page) page->setParentViewContent(self());
  return page;
}

CatalogLBNSectionView::CatalogLBNSectionView()
    : CatalogIndexListSectionView("CatalogLBNSectionView", "Lynds Bright Nebula", "lbnIndex.bin", NebulaIdentifier::LBN,
                                  100, "catalogueStarHoloIphone.png") {}

std::shared_ptr<CatalogsMenuContent> CatalogLBNSectionView::makeSubsection(int first, int last) {
  return std::make_shared<CatalogLBNSubsectionView>(first, last);
}

CatalogLDNSectionView::CatalogLDNSectionView()
    : CatalogIndexListSectionView("CatalogLDNSectionView", "Lynds Dark Nebulae", "ldnIndex.bin", NebulaIdentifier::LDN,
                                  100, "catalogueHoloDarkNebulaIpad.png") {}

std::shared_ptr<CatalogsMenuContent> CatalogLDNSectionView::makeSubsection(int first, int last) {
  return std::make_shared<CatalogLDNSubsectionView>(first, last);
}

CatalogBarnardSectionView::CatalogBarnardSectionView()
    : CatalogIndexListSectionView("CatalogBarnardSectionView", "Barnard", "barnardIndex.bin", NebulaIdentifier::Barnard,
                                  40, "catalogueStarHoloIphone.png") {}

std::shared_ptr<CatalogsMenuContent> CatalogBarnardSectionView::makeSubsection(int first, int last) {
  return std::make_shared<CatalogBarnardSubsectionView>(first, last);
}

// The header overrides stopDictionaryForRow for this catalogue, so its rows end in "..." and the
// last record is never looked up for drawing.
CatalogDCLdSectionView::CatalogDCLdSectionView()
    : CatalogIndexListSectionView("CatalogDCLdSectionView", "DCLd", "DCldIndex.bin", NebulaIdentifier::DCLd, 100,
                                  "catalogueHoloDarkNebulaIpad.png") {}

std::shared_ptr<CatalogsMenuContent> CatalogDCLdSectionView::makeSubsection(int first, int last) {
  return std::make_shared<CatalogDCLdSubsectionView>(first, last);
}

}  // namespace velmora
