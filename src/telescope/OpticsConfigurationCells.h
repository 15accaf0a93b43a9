#pragma once
// The rows of the optics configuration list: clear, without selection highlight.
//
//   OpticsConfigurationEditionCell   "edit" (the first row in selection mode)
//   OpticsConfigurationAddCell       "add element" (the first row in edition mode)
//   OpticsElementCell                an element: its icon (tinted titleColor when selected,
//                                    textColor otherwise) and its short or, when extended, long
//                                    label; faded to 0.2 while the element is disabled; an
//                                    incomplete element's label says so
// Each class's reuse identifier is its name followed by "_ID". Main thread only.
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "telescope/OpticElement.h"
#include "telescope/OpticsIconView.h"
#include "telescope/OpticsLook.h"

namespace velmora {

class OpticsConfigurationTextCell : public ui::TableViewCell {
 public:
  OpticsConfigurationTextCell(const std::string& reuseIdentifier, const std::string& text, const OpticsLook& look);
  ui::Label& label() { return *label_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> label_;
  double margin_;
};

class OpticsConfigurationEditionCell : public OpticsConfigurationTextCell {
 public:
  static std::string reuseIdentifier() { return "OpticsConfigurationEditionCell_ID"; }
  explicit OpticsConfigurationEditionCell(const OpticsLook& look);
};

class OpticsConfigurationAddCell : public OpticsConfigurationTextCell {
 public:
  static std::string reuseIdentifier() { return "OpticsConfigurationAddCell_ID"; }
  explicit OpticsConfigurationAddCell(const OpticsLook& look);
};

class OpticsElementCell : public ui::TableViewCell {
 public:
  static std::string reuseIdentifier() { return "OpticsElementCell_ID"; }
  explicit OpticsElementCell(const OpticsLook& look);

  // Shows the element; `incomplete`: its values cannot give a field.
  void setDataDictionary(const OpticElement& element, bool incomplete = false);
  bool extended() const { return extended_; }
  void setExtended(bool on) { extended_ = on; }

  OpticsIconView& icon() { return *icon_; }
  ui::Label& label() { return *label_; }
  void layoutSubviews() override;

 private:
  OpticsLook look_;
  std::shared_ptr<OpticsIconView> icon_;
  std::shared_ptr<ui::Label> label_;
  bool extended_ = false;
};

}  // namespace velmora
