#pragma once
// The menu of the map themes (icon tag 3): a strip of round previews with their names,
// running across the menu in portrait and down it in landscape. Touching a theme moves the
// sky map to it through the animated transition, which also stores the choice, and reports
// the touch to analytics ("ui_action", "button_press", "MapAppearance", the row).
//
// The themes are read once, when the menu is made: those of the catalogue whose parameter
// file the bundle holds (a theme missing from the bundle is not listed). The previews
// follow night vision as it is when a row is configured ("<base>_NV.jpg" then, else
// "<base>.jpg"). The icon bar stays hidden while the menu is open. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "menus/Menu.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace velmora {

class MapAppearanceCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "MapAppearanceCell_ID";
  MapAppearanceCell();

  void setThemeDictionary(const Value& theme);
  const Value& themeDictionary() const { return themeDictionary_; }
  ui::ImageView& appearanceIcon() const { return *appearanceIcon_; }
  ui::Label& label() const { return *label_; }
  // The image file the preview shows.
  const std::string& previewName() const { return previewName_; }
  // The row shows the theme in use.
  bool isChosen() const { return chosen_; }
  static constexpr double kChosenBorderWidth = 4;

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::ImageView> appearanceIcon_;
  std::shared_ptr<ui::Label> label_;
  Value themeDictionary_;
  std::string previewName_;
  bool chosen_ = false;
};

class MapAppearanceMenu : public Menu, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  static constexpr int kTag = 3;
  MapAppearanceMenu();
  ~MapAppearanceMenu() override;

  const std::vector<Value>& availableThemes() const { return availableThemes_; }
  ui::TableView& tableView() const { return *tableView_; }

  void loadView() override;
  void layoutSubviews() override;
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation) override { layoutSubviews(); }

  int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(availableThemes_.size()); }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
  double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
  void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

 private:
  std::vector<Value> availableThemes_;
  std::shared_ptr<ui::TableView> tableView_;
};

}  // namespace velmora
