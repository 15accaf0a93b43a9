#pragma once
// Small views shared by the catalogue pages and menus, in the shared look.
//
//   CatalogCell            a row of the root list: the catalogue's name, right-aligned over
//                          the whole content (a name too long for it shrinks to fit); the
//                          font (selected or not) is chosen when the row is handed over,
//                          from the cell's selection at that moment
//   CatalogSectionHeader   a table section's title over a 205-point bar along the bottom
//                          edge; inset by the menu margin on a phone (the text by twice it)
//   ShortMenuTitle         the one-line title on the bottom edge of the menu's header while
//                          the panel is at its smallest; setting no title keeps the last
// Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "menus/ColoredImageView.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace velmora {

// The reuse identifier of a cell class: its name followed by "_ID".
std::string cellReuseIdentifier(const std::string& cellClassName);

class CatalogCell : public ui::TableViewCell {
 public:
  static std::string reuseIdentifier() { return cellReuseIdentifier("CatalogCell"); }
  CatalogCell();

  bool disabled() const { return disabled_; }
  void setDisabled(bool on) { disabled_ = on; }
  const Value::Dictionary& dataDictionary() const { return data_; }
  // Shows the row's "entryName".
  void setDataDictionary(Value::Dictionary row);
  void layoutSubviews() override;

  const std::shared_ptr<ui::Label>& label() const { return label_; }

 private:
  std::shared_ptr<ui::Label> label_;
  Value::Dictionary data_;
  bool disabled_ = false;
};

class CatalogSectionHeader : public ui::View {
 public:
  static constexpr double kBarLength = 205;  // points

  explicit CatalogSectionHeader(ui::Rect frame);
  const std::string& legend() const { return legend_; }
  void setLegend(const std::string& legend);
  void layoutSubviews() override;

  const std::shared_ptr<ui::Label>& legendLabel() const { return legendLabel_; }
  const std::shared_ptr<ColoredImageView>& sectionBar() const { return sectionBar_; }

 private:
  std::shared_ptr<ui::Label> legendLabel_;
  std::shared_ptr<ColoredImageView> sectionBar_;
  std::string legend_;
};

class ShortMenuTitle : public ui::View {
 public:
  explicit ShortMenuTitle(ui::Rect frame);
  void setTitle(const std::optional<std::string>& title);
  void layoutSubviews() override;

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

 private:
  std::shared_ptr<ui::Label> titleLabel_;
};

}  // namespace velmora
