/*
 * Reads record indexes and cluster names from bundled files, turns nebula records into identifier
 * rows, and shows such rows as styled text in two kinds of cell. A DeepskyIdRow holds either a
 * name or a prefix, letter and number, all as text, and both cells pass it through
 * attributedIdentifier. toValue and fromValue let a row travel as a generic Value. A file that
 * cannot be read gives an empty list, so callers get no error to handle.
 */
#include "browser/CatalogDeepskyIdLists.h"

#include <span>

#include "browser/CatalogCells.h"
#include "catalogues/NebulaCatalog.h"
#include "formats/IndexFiles.h"
#include "formats/NebulaRecords.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

namespace velmora {

namespace {

// Index lists hold a few thousand entries at most; anything larger is not one of ours.
constexpr std::size_t kIdListMaxBytes = 1u << 20;

// Anything but a string becomes empty text, which attributedIdentifier takes as "no letter".
std::string idText(const Value& v) { return v.isString() ? v.string() : std::string(); }

std::string idNumber(const Value& names, const char* key) { return std::to_string(names[key].toInteger(0)); }

}  // namespace

// Entries are signed 16-bit numbers, so a list can reach records 0 to 32767 at most. With 100
// records, the entries 5, -1, 100, 99 give 5 and 99. Dropped entries close the gap, so a place in
// the result need not be the place in the file; the log line gives the latter, counted from 0.
std::vector<std::uint32_t> loadNebulaIndexList(const std::string& fileName, std::uint32_t recordCount) {
  std::vector<std::uint32_t> records;
  Result<std::string> bytes = readFile(Paths::bundleResource(fileName), kIdListMaxBytes);
  if (!bytes) return records;  // no list: the page shows no row
  const std::string& data = bytes.value();
  // The span only borrows the bytes held by the result above, which must outlive the decoding.
  const std::vector<int16_t> entries =
      decodeIndexList(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
  records.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const int16_t e = entries[i];
    if (e < 0 || std::uint32_t(e) >= recordCount) {
      logLine("%s: entry %zu names record %d, outside the %u records; left out", fileName.c_str(), i, int(e),
              recordCount);
      continue;
    }
    records.push_back(std::uint32_t(e));
  }
  return records;
}

std::vector<std::string> loadGalaxyClusterNames() {
  Result<std::string> bytes = readFile(Paths::bundleResource("galaxiesClustersList.bin"), kIdListMaxBytes);
  if (!bytes) return {};
  const std::string& data = bytes.value();
  return decodeClusterNames(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

// The name stays empty, as a name would make attributedIdentifier ignore the number. An sh2 of 155
// gives the prefix "Sh-2 " and the index "155". The default case also takes the dark identifiers
// and would label them LBN, so use fromNebula when the kind is not known.
DeepskyIdRow DeepskyIdRow::fromBrightNebula(std::uint32_t record, NebulaIdentifier id) {
  const Value names = NebulaCatalog::sharedCatalog().brightNebulaNamesForIndex(record);
  switch (id) {
    case NebulaIdentifier::SH2: return {"", "Sh-2 ", idText(names["sh2ComponentLetter"]), idNumber(names, "sh2")};
    case NebulaIdentifier::VdB: return {"", "VdB ", idText(names["VdBComponentLetter"]), idNumber(names, "VdB")};
    default: return {"", "LBN ", "", idNumber(names, "LBN")};
  }
}

DeepskyIdRow DeepskyIdRow::fromDarkNebula(std::uint32_t record, NebulaIdentifier id) {
  const Value names = NebulaCatalog::sharedCatalog().darkNebulaNamesForIndex(record);
  switch (id) {
    case NebulaIdentifier::Barnard: return {"", "Barn ", idText(names["barnardLetter"]), idNumber(names, "barnard")};
    case NebulaIdentifier::DCLd: {
      // This number is turned into text by darkCloudDesignation instead of being printed as it is.
      // A negative value becomes 0 first, since the cast would turn -1 into 4294967295.
      const std::int64_t code = names["dcld"].toInteger(0);
      return {"", "DCLd ", "", darkCloudDesignation(code < 0 ? 0u : std::uint32_t(code))};
    }
    default: return {"", "LDN ", idText(names["ldnLetter"]), idNumber(names, "LDN")};
  }
}

// A new bright identifier has to be added to this test; otherwise it falls through to the dark
// default and is labelled LDN.
DeepskyIdRow DeepskyIdRow::fromNebula(std::uint32_t record, NebulaIdentifier id) {
  const bool bright = id == NebulaIdentifier::LBN || id == NebulaIdentifier::SH2 || id == NebulaIdentifier::VdB;
  return bright ? fromBrightNebula(record, id) : fromDarkNebula(record, id);
}

Value DeepskyIdRow::toValue() const {
  return Value(Value::Dictionary{{"name", Value(name)},
                                 {"prefix", Value(prefix)},
                                 {"componentLetter", Value(componentLetter)},
                                 {"index", Value(index)}});
}

// The keys must match those of toValue. A missing field reads as empty, and so does an index
// stored as a number, because idText accepts strings only.
DeepskyIdRow DeepskyIdRow::fromValue(const Value& v) {
  return {idText(v["name"]), idText(v["prefix"]), idText(v["componentLetter"]), idText(v["index"])};
}

// A name wins over the number. The letter goes in as a pointer, null for none, and points into the
// row, so it is good for the length of the call.
graphics::AttributedString attributedIdentifier(const DeepskyIdRow& row, bool selected) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  if (!row.name.empty()) return proxy.attributedDeepskyName(row.name, selected);
  return proxy.attributedDeepskyName(row.prefix, row.index,
                                     row.componentLetter.empty() ? nullptr : &row.componentLetter, selected);
}

// --- cells -------------------------------------------------------------------------------------

namespace {

// Called from the cells' initialiser lists: the TableViewCell base is built by then, so the
// content view can be used, but the cell's own members are not ready and must not be touched here.
std::shared_ptr<ui::Label> idCellLabel(ui::TableViewCell& cell) {
  auto label = std::make_shared<ui::Label>();
  label->setBackgroundColor(std::nullopt);
  label->setTextAlignment(ui::TextAlignment::Left);
  cell.contentView().addSubview(label);
  cell.setBackgroundColor(std::nullopt);
  cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  return label;
}

constexpr char kIdRangeSeparator[] = " – ";

}  // namespace

std::string CatalogDeepskyIdSectionCell::reuseIdentifier() {
  return cellReuseIdentifier("CatalogDeepskyIdSectionCell");
}

CatalogDeepskyIdSectionCell::CatalogDeepskyIdSectionCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier()), label_(idCellLabel(*this)) {}

// Both ends follow the cell's selection at the time of the call, while the separator keeps the
// small unselected font. Set the selection before calling.
void CatalogDeepskyIdSectionCell::setDataDictionaryStart(const DeepskyIdRow& start, const DeepskyIdRow& stop) {
  graphics::AttributedString text = attributedIdentifier(start, isSelected());
  text.append(kIdRangeSeparator, MenuAppearanceProxy::proxy().catalogListSmallFontAttributes());
  text.append(attributedIdentifier(stop, isSelected()));
  label_->setAttributedText(std::move(text));
}

void CatalogDeepskyIdSectionCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  // The label lies inside the content view, so it starts at 0, 0 and takes the size of the bounds.
  // The base layout runs first so that this size is up to date.
  label_->setFrame({0, 0, contentView().bounds().width(), contentView().bounds().height()});
}

std::string CatalogDeepskyIdSubsectionCell::reuseIdentifier() {
  return cellReuseIdentifier("CatalogDeepskyIdSubsectionCell");
}

CatalogDeepskyIdSubsectionCell::CatalogDeepskyIdSubsectionCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier()), label_(idCellLabel(*this)) {}

void CatalogDeepskyIdSubsectionCell::setDataDictionary(const DeepskyIdRow& row) {
  label_->setAttributedText(attributedIdentifier(row, isSelected()));
}

// The Caldwell number and the identifier follow the selection; the dash between them does not. A
// caldwellId of 14 gives "C14 – " followed by the row's own designation or name.
void CatalogDeepskyIdSubsectionCell::setDataDictionaryCaldwell(const DeepskyIdRow& row, std::int64_t caldwellId) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  graphics::AttributedString text("C" + std::to_string(caldwellId), isSelected()
                                                                        ? proxy.catalogListSelectedFontAttributes()
                                                                        : proxy.catalogListFontAttributes());
  text.append(kIdRangeSeparator, proxy.catalogListInfoFontAttributes());
  text.append(attributedIdentifier(row, isSelected()));
  label_->setAttributedText(std::move(text));
}

void CatalogDeepskyIdSubsectionCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  label_->setFrame({0, 0, contentView().bounds().width(), contentView().bounds().height()});
}

}  // namespace velmora
