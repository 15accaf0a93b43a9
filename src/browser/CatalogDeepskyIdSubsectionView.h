#pragma once
// The subsection pages: deep-sky objects one per row under their catalogue identifier;
// choosing a row files the recent entry and opens the object's page (or gives the object
// to a tablet's shown page of the same kind).
//
//   number lists   CatalogNGCSubsectionView, CatalogICSubsectionView (a range of a section
//                  row), CatalogMessierSubsectionView (1-110), CatalogCaldwellSubsectionView
//                  (1-109, "C<n> – NGC/IC <m>" or the name): the objects above the horizon
//                  computed once per appearance; the visible/all button switches lists
//                  without computing again; visible only at first
//   nebula lists   CatalogLBNSubsectionView, CatalogLDNSubsectionView,
//                  CatalogBarnardSubsectionView, CatalogDCLdSubsectionView (positions of a
//                  section row in their index list), CatalogSH2SubsectionView and
//                  CatalogVdBSubsectionView (their whole list)
//   clusters       CatalogAbellSubsectionView, CatalogGalaxyClustersSubsectionView: one row
//                  per name of galaxiesClustersList.bin, row r opening cluster r
// A number outside the deep-sky catalogue (index -1) shows its row but opens nothing.
// The scroll offset is kept under "<class><start>". Main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "browser/CatalogDeepskyIdLists.h"
#include "browser/CatalogListView.h"

namespace velmora {

class CatalogDeepskyIdSubsectionView : public CatalogListView {
 public:
  std::int32_t startIndex() const { return startIndex_; }
  std::int32_t stopIndex() const { return stopIndex_; }
  std::string holographicImageName() const override { return "catalogueStarHoloIphone.png"; }
  void swipesDetected() override;
  // The row of an object as it is drawn, and the recent entry's name.
  static DeepskyIdRow rowOf(const Value& row) { return DeepskyIdRow::fromValue(row); }

 protected:
  CatalogDeepskyIdSubsectionView(std::string className, const std::string& titleKey, std::int32_t start,
                                 std::int32_t stop);
  long long scrollNumber() const override { return startIndex_; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const Value& row) override;
  // Rows carry the identifier, "record" (the object's record index, -1 for none) and
  // "kind" (the recent entry's and the page's kind).
  void didSelectRow(const Value& row) override;
  static Value objectRow(const DeepskyIdRow& id, std::int64_t record, const char* kind);

  void setSwipesOnTablet(bool on) { swipesOnTablet_ = on; }

 private:
  std::int32_t startIndex_, stopIndex_;
  bool swipesOnTablet_ = true;
};

// --- number lists -------------------------------------------------------------------------------

class CatalogNumberSubsectionView : public CatalogDeepskyIdSubsectionView {
 protected:
  CatalogNumberSubsectionView(std::string className, const std::string& titleKey, std::int32_t start,
                              std::int32_t stop);
  CatalogListRows fetchRows() override;
  // Above-the-horizon bytes of numbers start .. stop.
  virtual void visibility(std::uint32_t first, std::uint32_t last, std::span<std::uint8_t> into) const = 0;
  virtual std::int32_t recordForNumber(std::uint32_t n) const = 0;
  virtual Value rowForNumber(std::uint32_t n) const = 0;
};

class CatalogNGCSubsectionView : public CatalogNumberSubsectionView {
 public:
  CatalogNGCSubsectionView(std::int32_t start, std::int32_t stop);
  std::string holographicImageName() const override { return {}; }

 protected:
  void visibility(std::uint32_t first, std::uint32_t last, std::span<std::uint8_t> into) const override;
  std::int32_t recordForNumber(std::uint32_t n) const override;
  Value rowForNumber(std::uint32_t n) const override;
};

class CatalogICSubsectionView : public CatalogNumberSubsectionView {
 public:
  CatalogICSubsectionView(std::int32_t start, std::int32_t stop);
  std::string holographicImageName() const override { return {}; }

 protected:
  void visibility(std::uint32_t first, std::uint32_t last, std::span<std::uint8_t> into) const override;
  std::int32_t recordForNumber(std::uint32_t n) const override;
  Value rowForNumber(std::uint32_t n) const override;
};

class CatalogMessierSubsectionView : public CatalogNumberSubsectionView {
 public:
  CatalogMessierSubsectionView();
  std::string holographicImageName() const override { return {}; }

 protected:
  void visibility(std::uint32_t first, std::uint32_t last, std::span<std::uint8_t> into) const override;
  std::int32_t recordForNumber(std::uint32_t n) const override;
  Value rowForNumber(std::uint32_t n) const override;
};

class CatalogCaldwellSubsectionView : public CatalogNumberSubsectionView {
 public:
  CatalogCaldwellSubsectionView();
  std::string holographicImageName() const override { return {}; }

 protected:
  void visibility(std::uint32_t first, std::uint32_t last, std::span<std::uint8_t> into) const override;
  std::int32_t recordForNumber(std::uint32_t n) const override;
  Value rowForNumber(std::uint32_t n) const override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const Value& row) override;
};

// --- nebula lists -------------------------------------------------------------------------------

class CatalogNebulaSubsectionView : public CatalogDeepskyIdSubsectionView {
 public:
  const std::vector<std::uint32_t>& objectsIndexesList() const { return list_; }

 protected:
  // wholeList: the page shows every entry of its list, read again at each appearance;
  // otherwise positions start .. stop of the list read once.
  CatalogNebulaSubsectionView(std::string className, const std::string& titleKey, std::int32_t start, std::int32_t stop,
                              std::string file, NebulaIdentifier identifier, bool wholeList);
  CatalogListRows fetchRows() override;
  // "<first> - <last>" from the display names of the range's first and last entries.
  void setRangeSubtitle(const char* namesKey);

 private:
  void loadList();
  std::string file_;
  NebulaIdentifier identifier_;
  bool wholeList_;
  std::vector<std::uint32_t> list_;
};

class CatalogLBNSubsectionView : public CatalogNebulaSubsectionView {
 public:
  CatalogLBNSubsectionView(std::int32_t start, std::int32_t stop);
};
class CatalogLDNSubsectionView : public CatalogNebulaSubsectionView {
 public:
  CatalogLDNSubsectionView(std::int32_t start, std::int32_t stop);
  std::string holographicImageName() const override { return "catalogueHoloDarkNebulaIpad.png"; }
};
class CatalogBarnardSubsectionView : public CatalogNebulaSubsectionView {
 public:
  CatalogBarnardSubsectionView(std::int32_t start, std::int32_t stop);
};
class CatalogDCLdSubsectionView : public CatalogNebulaSubsectionView {
 public:
  CatalogDCLdSubsectionView(std::int32_t start, std::int32_t stop);
  std::string holographicImageName() const override { return "catalogueHoloDarkNebulaIpad.png"; }
};
class CatalogSH2SubsectionView : public CatalogNebulaSubsectionView {
 public:
  CatalogSH2SubsectionView();
};
class CatalogVdBSubsectionView : public CatalogNebulaSubsectionView {
 public:
  CatalogVdBSubsectionView();
};

// --- galaxy clusters ------------------------------------------------------------------------------

class CatalogAbellSubsectionView : public CatalogDeepskyIdSubsectionView {
 public:
  CatalogAbellSubsectionView();
  std::string holographicImageName() const override;

 protected:
  CatalogAbellSubsectionView(std::string className, bool swipesOnTablet);
  CatalogListRows fetchRows() override;
};

class CatalogGalaxyClustersSubsectionView : public CatalogAbellSubsectionView {
 public:
  CatalogGalaxyClustersSubsectionView();
};

}  // namespace velmora
