/*
 * Shows the protocol names as a table and turns a touched row into a stored setting. The row
 * number, the position in menuList_ and the stored integer are one index, so the three have to
 * keep the same order. A touch reaches selectRow, which stores the row and reloads the table; the
 * reload asks cellForRowAtIndexPath for cells again, and a cell takes its font from the selection
 * it is given there. The stored choice is read once, at construction, and applied when loadView
 * builds the table.
 */
#include "telescope/TelescopeProtocolSelector.h"

#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Localized.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"
#include "telescope/TelescopeNames.h"
#include "telescope/TelescopeProtocol.h"

namespace velmora {

namespace {
bool isPad() { return ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad; }
}  // namespace

TelescopeProtocolCell::TelescopeProtocolCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier()) {
  label_ = std::make_shared<ui::Label>();
  label_->setBackgroundColor(std::nullopt);
  label_->setTextColor(MenuAppearanceProxy::proxy().textColor());
  label_->setTextAlignment(isPad() ? graphics::TextAlignment::Center : graphics::TextAlignment::Left);
  contentView().addSubview(label_);
  setBackgroundColor(std::nullopt);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

// The font is picked at the moment of this call, so the selection has to be set on the cell first;
// changing it later needs another call to show.
void TelescopeProtocolCell::setTitle(const std::string& title) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  label_->setAttributedText(graphics::AttributedString(
      title, isSelected() ? proxy.catalogListSelectedFontAttributes() : proxy.catalogListFontAttributes()));
}

void TelescopeProtocolCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  label_->setFrame(contentView().bounds());
}

TelescopeProtocolSelector::TelescopeProtocolSelector() {
  setTitle(localized("Protocol"));
  setHasBackButton(true);
  for (unsigned i = 0; i < TelescopeProtocol::numberOfProtocols(); ++i)
    menuList_.push_back(TelescopeProtocol::protocolNameForIndex(i));
  selectedRow_ = static_cast<int>(SettingsManager::sharedManager().integerForKey(kWifiTelescopeProtocol));
}

// The table holds this object as its source and delegate, and its view tree shares ownership of
// it, so it can outlive the page. Clearing both keeps it from calling a destroyed object.
TelescopeProtocolSelector::~TelescopeProtocolSelector() {
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

void TelescopeProtocolSelector::loadView() {
  auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
  root->setClipsToBounds(true);
  root->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root->setBackgroundColor(std::nullopt);
  tableView_ = std::make_shared<ui::TableView>(graphics::Rect{}, ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
  tableView_->setBackgroundColor(std::nullopt);
  tableView_->setScrollEnabled(!isPad());
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  root->addSubview(tableView_);
  setView(root);
  layoutSubviews();
  tableView_->reloadData();
  // The stored number may lie outside the list: with ten names, a stored 12 or -1 selects nothing
  // here and matches no row in cellForRowAtIndexPath.
  if (selectedRow_ >= 0 && selectedRow_ < static_cast<int>(menuList_.size()))
    tableView_->selectRowAtIndexPath(ui::IndexPath{0, selectedRow_}, false, ui::TableViewScrollPosition::None);
}

ui::TableView& TelescopeProtocolSelector::tableView() {
  // Asking for the view runs loadView if needed, which creates tableView_; without it the pointer
  // could still be null.
  view();
  return *tableView_;
}

void TelescopeProtocolSelector::layoutSubviews() {
  if (!isViewLoaded() || !tableView_) return;
  graphics::Rect b = view()->bounds();
  double margin = MenuAppearanceProxy::proxy().menuItemsMargin();
  if (isPad())
    tableView_->setFrame({b.size.width / 4, 100, b.size.width / 2, b.size.height});
  else if (b.size.width <= b.size.height)
    tableView_->setFrame({margin, 0, b.size.width - 2 * margin, b.size.height});
  else {
    double icons = MenuAppearanceProxy::proxy().iconContainerSize();
    // With 60 for the icons and a margin of 10, a page 800 wide gives a table from x 60, 730 wide.
    tableView_->setFrame({icons, 0, b.size.width - icons - margin, b.size.height});
  }
}

void TelescopeProtocolSelector::selectRow(int row) {
  if (row < 0 || row >= static_cast<int>(menuList_.size())) return;
  selectedRow_ = row;
  // Stored before the table is looked at, so a choice also holds while the page is not loaded.
  SettingsManager::sharedManager().setInteger(kWifiTelescopeProtocol, row);
  if (tableView_) {
    tableView_->selectRowAtIndexPath(ui::IndexPath{0, row}, true, ui::TableViewScrollPosition::None);
    tableView_->reloadData();
  }
}

std::shared_ptr<ui::TableViewCell> TelescopeProtocolSelector::cellForRowAtIndexPath(ui::TableView& table,
                                                                                    ui::IndexPath path) {
  std::shared_ptr<ui::TableViewCell> cell =
      table.dequeueReusableCellWithIdentifier(TelescopeProtocolCell::reuseIdentifier());
  if (!cell) cell = std::make_shared<TelescopeProtocolCell>();
  // A reused cell still carries the state of its earlier row, and setTitle reads the selection, so
  // this must come first.
  cell->setSelected(path.row == selectedRow_);
  static_cast<TelescopeProtocolCell&>(*cell).setTitle(menuList_[static_cast<std::size_t>(path.row)]);
  return cell;
}

}  // namespace velmora
