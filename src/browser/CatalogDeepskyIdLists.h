#pragma once
// What the identifier pages of the deep-sky and nebula catalogues share: their index
// lists and cluster names read from the bundle, the identifier rows and their cells.
//
//   loadNebulaIndexList(file, records)   the record indexes of an index list (lbnIndex.bin
//                                        ...), in file order; an entry that is negative or
//                                        names no record (>= records) is left out with a
//                                        log line; a missing file gives an empty list
//   loadGalaxyClusterNames()             the names of galaxiesClustersList.bin
//   DeepskyIdRow                         name, prefix, component letter and number text
//     fromBrightNebula / fromDarkNebula  the row of a nebula record for one identifier
//                                        (a record that can't be read shows number 0)
//   attributedIdentifier(row, selected)  the designation in the list fonts, or the name
//   CatalogDeepskyIdSectionCell          "<first> – <last>" of a range
//   CatalogDeepskyIdSubsectionCell       one identifier (a Caldwell row: "C<n> – <id>")
// The index lists are read from the bundle only: downloaded content never replaces them.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace velmora {

std::vector<std::uint32_t> loadNebulaIndexList(const std::string& fileName, std::uint32_t recordCount);
std::vector<std::string> loadGalaxyClusterNames();

enum class NebulaIdentifier { LBN, SH2, VdB, LDN, Barnard, DCLd };

struct DeepskyIdRow {
  std::string name, prefix, componentLetter, index;

  static DeepskyIdRow fromBrightNebula(std::uint32_t record, NebulaIdentifier id);
  static DeepskyIdRow fromDarkNebula(std::uint32_t record, NebulaIdentifier id);
  static DeepskyIdRow fromNebula(std::uint32_t record, NebulaIdentifier id);
  Value toValue() const;
  static DeepskyIdRow fromValue(const Value& v);
};

graphics::AttributedString attributedIdentifier(const DeepskyIdRow& row, bool selected);

class CatalogDeepskyIdSectionCell : public ui::TableViewCell {
 public:
  CatalogDeepskyIdSectionCell();
  static std::string reuseIdentifier();
  void setDataDictionaryStart(const DeepskyIdRow& start, const DeepskyIdRow& stop);
  void layoutSubviews() override;
  const std::shared_ptr<ui::Label>& label() const { return label_; }

 private:
  std::shared_ptr<ui::Label> label_;
};

class CatalogDeepskyIdSubsectionCell : public ui::TableViewCell {
 public:
  CatalogDeepskyIdSubsectionCell();
  static std::string reuseIdentifier();
  void setDataDictionary(const DeepskyIdRow& row);
  void setDataDictionaryCaldwell(const DeepskyIdRow& row, std::int64_t caldwellId);
  void layoutSubviews() override;
  const std::shared_ptr<ui::Label>& label() const { return label_; }

 private:
  std::shared_ptr<ui::Label> label_;
};

}  // namespace velmora
