#pragma once
// The small controls the menus stack in columns, and their size protocol: a standard
// size, an expanded size, and the needed size that picks one (zero while hidden).
//
// Contents
//   MenuItem            the base: expanded flag, alignment hook, sizes zero
//   MenuLabel           a text; touch-down actions when a touch begins, touch-up-inside
//                       actions whenever it ends (inside or not), nothing when cancelled;
//                       restyled on every NightVision change
//   StandardMenuLabel   a toggle or action row: measured in the selected font, so selecting
//                       it does not change its size; a word wider than the standard column
//                       takes the room its column has rather than being broken
//   SelectionListLabel  one option of a list
//
// Sizes are points: C is the look's standardMenuColumWidth, M its listSideMargin.
// Subclasses that restyle or measure themselves call updateAppearance() and
// computeNeededSizes() again at the end of their constructor (the base's constructor
// runs the base versions). Main thread only.
#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

namespace velmora {

class MenuAppearanceProxy;
class SettingsManager;

class MenuItem : public ui::Control {
 public:
  explicit MenuItem(ui::Rect frame = {});

  virtual ui::Size standardSize() const { return {}; }
  virtual ui::Size expandedSize() const { return {}; }
  // Zero while hidden; else the expanded size when expanded, the standard size otherwise.
  ui::Size neededSize() const;
  bool isExpanded() const { return isExpanded_; }
  virtual void setIsExpanded(bool on) { isExpanded_ = on; }
  // 0 left, 1 centre, 2 right.
  virtual void setAlignment(int) {}
  // The width of the column the item stands in (0: not known yet). An item whose size
  // depends on it measures itself again; true when its needed size changed.
  virtual bool setColumnWidth(double) { return false; }

 protected:
  MenuAppearanceProxy& proxy_;
  SettingsManager& settingsManager_;
  bool isIPad_;
  bool isExpanded_ = false;
};

class MenuLabel : public MenuItem {
 public:
  explicit MenuLabel(const std::string& text);

  void setSelected(bool on) override;
  void setText(const std::string& text);
  const std::string& text() const { return label_->text(); }
  void setAlignment(int alignment) override;
  int alignment() const { return alignment_; }
  const std::shared_ptr<ui::Label>& label() const { return label_; }

  ui::Size standardSize() const override { return neededSize_; }
  ui::Size expandedSize() const override { return neededSize_; }

  void layoutSubviews() override;
  virtual void updateAppearance() {}
  virtual void computeNeededSizes() { neededSize_ = {}; }
  bool setColumnWidth(double width) override;

  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet&, const ui::Event&) override {}
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet&, const ui::Event&) override {}

 protected:
  // The label's text in a set of attributes with a colour.
  void styleLabel(const graphics::TextAttributes& attributes, graphics::Color color);
  // The text's box in `attributes`, within width x maxHeight (maxLines 0: any); an empty
  // text measures nothing.
  ui::Size measure(const graphics::TextAttributes& attributes, double width, double maxHeight, int maxLines = 0) const;
  graphics::TextAlignment textAlignment() const;
  // The width limit of a label's text: C - 2M, unless a word of the text is wider (it would
  // be broken inside), then as wide as that word up to the room its column has (the widest
  // column while that is not known).
  double textWidthLimit(const graphics::TextAttributes& attributes) const;

  std::shared_ptr<ui::Label> label_;
  ui::Size neededSize_;
  int alignment_ = 0;
  double columnWidth_ = 0;

 private:
  ObserverToken nightVision_;
};

class StandardMenuLabel : public MenuLabel {
 public:
  explicit StandardMenuLabel(const std::string& text);
  void updateAppearance() override;
  void computeNeededSizes() override;
};

class SelectionListLabel : public MenuLabel {
 public:
  explicit SelectionListLabel(const std::string& text);
  void updateAppearance() override;
  void computeNeededSizes() override;
};

}  // namespace velmora
