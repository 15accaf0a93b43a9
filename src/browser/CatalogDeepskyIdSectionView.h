#pragma once
// The section pages of the long identifier catalogues: one row per range, "<first> – <last>",
// each opening the subsection page of its range.
//
//   CatalogNGCSectionView, CatalogICSectionView   blocks of 200 catalogue numbers: 1-199,
//                                                 200-399 ... up to the catalogue's count
//   CatalogLBNSectionView, CatalogLDNSectionView, CatalogDCLdSectionView
//                                                 blocks of 100 entries of their index list
//   CatalogBarnardSectionView                     blocks of 40 entries
// An index-list page reads its list as it appears and drops it as it goes; a missing list
// gives no row. A dark-cloud row shows its first designation only, then "...".
// Rows are drawn on demand (two nebula records per index-list row). The scroll offset is
// kept under "<class>0". Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "browser/CatalogDeepskyIdLists.h"
#include "browser/CatalogListView.h"

namespace velmora {

class CatalogDeepskyIdSectionView : public CatalogListView {
 public:
  std::string holographicImageName() const override { return "catalogueStarHoloIphone.png"; }

  // --- what each catalogue answers -------------------------------------------------------
  virtual int numberOfRows() const { return 0; }
  // The value naming the first and the last object of a row's range (a catalogue number,
  // or a record index of an index list).
  virtual long long startIndexForRow(int) const { return 0; }
  virtual long long stopIndexForRow(int) const { return 0; }
  // The page a row opens, with this page as its parent; none: the tap does nothing.
  virtual std::shared_ptr<CatalogsMenuContent> catalogsMenuContentForRow(int) { return nullptr; }
  virtual DeepskyIdRow cellDictionaryForRow(long long) const { return {}; }
  virtual DeepskyIdRow stopDictionaryForRow(int row) const { return cellDictionaryForRow(stopIndexForRow(row)); }

 protected:
  CatalogDeepskyIdSectionView(std::string className, const std::string& titleKey);
  CatalogListRows fetchRows() override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const Value& row) override;
  void didSelectRow(const Value& row) override;
  // The shared pointer of this page, for the parent of the pages it opens.
  std::shared_ptr<CatalogsMenuContent> self();
};

// NGC and IC: ranges of catalogue numbers.
class CatalogNumberSectionView : public CatalogDeepskyIdSectionView {
 public:
  int numberOfRows() const override { return int(count() / 200 + 1); }
  long long startIndexForRow(int row) const override { return row == 0 ? 1 : 200LL * row; }
  long long stopIndexForRow(int row) const override;
  DeepskyIdRow cellDictionaryForRow(long long value) const override;

 protected:
  CatalogNumberSectionView(std::string className, const std::string& titleKey, std::string prefix);
  virtual std::uint32_t count() const = 0;

 private:
  std::string prefix_;
};

class CatalogNGCSectionView : public CatalogNumberSectionView {
 public:
  CatalogNGCSectionView();
  std::string holographicImageName() const override { return {}; }
  std::shared_ptr<CatalogsMenuContent> catalogsMenuContentForRow(int row) override;

 protected:
  std::uint32_t count() const override;
};

class CatalogICSectionView : public CatalogNumberSectionView {
 public:
  CatalogICSectionView();
  std::string holographicImageName() const override { return {}; }
  std::shared_ptr<CatalogsMenuContent> catalogsMenuContentForRow(int row) override;

 protected:
  std::uint32_t count() const override;
};

// The nebula catalogues: blocks of an index list.
class CatalogIndexListSectionView : public CatalogDeepskyIdSectionView {
 public:
  void viewDidDisappear(bool animated) override;
  int numberOfRows() const override;
  long long startIndexForRow(int row) const override;
  long long stopIndexForRow(int row) const override;
  DeepskyIdRow cellDictionaryForRow(long long value) const override;
  std::shared_ptr<CatalogsMenuContent> catalogsMenuContentForRow(int row) override;
  std::string holographicImageName() const override { return holographicImage_; }
  const std::vector<std::uint32_t>& indexesList() const { return indexesList_; }

 protected:
  CatalogIndexListSectionView(std::string className, const std::string& titleKey, std::string file,
                              NebulaIdentifier identifier, int blockSize, std::string holographicImage);
  CatalogListRows fetchRows() override;
  // The subsection page of list positions first .. last.
  virtual std::shared_ptr<CatalogsMenuContent> makeSubsection(int first, int last) = 0;

 private:
  int lastPosition(int row) const;
  std::string file_;
  NebulaIdentifier identifier_;
  int blockSize_;
  std::string holographicImage_;
  std::vector<std::uint32_t> indexesList_;
};

class CatalogLBNSectionView : public CatalogIndexListSectionView {
 public:
  CatalogLBNSectionView();

 protected:
  std::shared_ptr<CatalogsMenuContent> makeSubsection(int first, int last) override;
};

class CatalogLDNSectionView : public CatalogIndexListSectionView {
 public:
  CatalogLDNSectionView();

 protected:
  std::shared_ptr<CatalogsMenuContent> makeSubsection(int first, int last) override;
};

class CatalogBarnardSectionView : public CatalogIndexListSectionView {
 public:
  CatalogBarnardSectionView();

 protected:
  std::shared_ptr<CatalogsMenuContent> makeSubsection(int first, int last) override;
};

class CatalogDCLdSectionView : public CatalogIndexListSectionView {
 public:
  CatalogDCLdSectionView();
  DeepskyIdRow stopDictionaryForRow(int) const override { return {"", "", "", "..."}; }

 protected:
  std::shared_ptr<CatalogsMenuContent> makeSubsection(int first, int last) override;
};

}  // namespace velmora
