/*
 * Shows the optics manager's elements in a table and turns taps and swipes into calls on the
 * manager or into pages to present. No copy of the elements is kept: rows are read from the
 * manager's list whenever the table asks. Changes come back through the observer call, which
 * refreshes both the table and the projection. The mode decides what the first row does, how long
 * the labels are and what a tap means.
 */
#include "telescope/OpticsConfigurationSelector.h"

#include "projection/ProjectionManager.h"
#include "telescope/OpticElementKindSelectorView.h"
#include "telescope/OpticsConfigurationCells.h"
#include "telescope/OpticsModalPage.h"

namespace velmora {

OpticsConfigurationSelector::OpticsConfigurationSelector(ui::Rect frame, OpticsManager& manager,
                                                         ProjectionManager* projection, OpticsLook look)
    : View(frame), manager_(manager), projection_(projection), look_(look), presenter_(presentOpticsPageInModalPanel) {
  // The table must exist before the observer is registered, since the update callback uses it
  // without a check.
  createLayout();
  manager_.addObserver(this);
}

// The table and the manager hold plain pointers to this object, and the table is shared and may
// outlive it. Clearing them keeps either from calling a destroyed selector. The manager itself
// must still exist here.
OpticsConfigurationSelector::~OpticsConfigurationSelector() {
  manager_.removeObserver(this);
  tableView_->setDataSource(nullptr);
  tableView_->setDelegate(nullptr);
}

void OpticsConfigurationSelector::createLayout() {
  tableView_ = std::make_shared<ui::TableView>(bounds());
  tableView_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
  tableView_->setDelegate(this);
  tableView_->setDataSource(this);
  tableView_->setBackgroundColor(graphics::Color::clear());
  tableView_->setShowsVerticalScrollIndicator(false);
  // The empty header only leaves a margin above the first row.
  tableView_->setTableHeaderView(std::make_shared<ui::View>(ui::Rect(0, 0, 10, look_.menuItemsMargin)));
  addSubview(tableView_);
  setMode(mode_);
}

// The mode affects the first row and every label, so the whole table is reloaded.
void OpticsConfigurationSelector::setMode(int mode) {
  mode_ = mode;
  tableView_->reloadData();
}

void OpticsConfigurationSelector::layoutSubviews() {
  View::layoutSubviews();
  tableView_->setFrame(bounds());
}

// Row 0 is the action row, so element rows are shifted by one: with 3 elements, rows 1 to 3 map to
// indices 0 to 2, while rows 0 and 4 give null.
OpticElementPtr OpticsConfigurationSelector::elementAtRow(int row) const {
  const auto& elements = manager_.opticElements();
  if (row < 1 || std::size_t(row) > elements.size()) return nullptr;
  return elements[std::size_t(row - 1)];
}

// The mode does not change here; the delegate decides whether to call setMode. Without a delegate
// the tap does nothing.
void OpticsConfigurationSelector::editButtonPressed() {
  if (delegate_) delegate_->opticsConfigurationSelectorRequiresEdition();
}

// No page pusher is set on the new page here. That is left to the presenter, and without one a new
// element is added but its editor is not shown.
void OpticsConfigurationSelector::addButtonPressed() {
  auto selector = std::make_shared<OpticElementKindSelectorView>(manager_, look_);
  if (presenter_) presenter_(selector);
}

void OpticsConfigurationSelector::opticsManagerHasUpdatedConfiguration() {
  tableView_->reloadData();
  if (projection_) projection_->applyOpticsConfiguration();
}

// The extra row is the action row, which is therefore present even when there are no elements.
int OpticsConfigurationSelector::numberOfRowsInSection(ui::TableView&, int) {
  return int(manager_.opticElements().size()) + 1;
}

double OpticsConfigurationSelector::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
  return look_.iconSize + look_.menuItemsMargin;
}

std::shared_ptr<ui::TableViewCell> OpticsConfigurationSelector::cellForRowAtIndexPath(ui::TableView& table,
                                                                                      ui::IndexPath path) {
  if (path.row == 0) {
    if (mode_ == kEditionMode) {
      auto cell = table.dequeueReusableCellWithIdentifier(OpticsConfigurationAddCell::reuseIdentifier());
      return cell ? cell : std::make_shared<OpticsConfigurationAddCell>(look_);
    }
    auto cell = table.dequeueReusableCellWithIdentifier(OpticsConfigurationEditionCell::reuseIdentifier());
    return cell ? cell : std::make_shared<OpticsConfigurationEditionCell>(look_);
  }
  // Each row type has its own identifier, so an action cell is not reused for an element. A failed
  // cast counts as no cell and a new one is made.
  std::shared_ptr<OpticsElementCell> cell = std::dynamic_pointer_cast<OpticsElementCell>(
      table.dequeueReusableCellWithIdentifier(OpticsElementCell::reuseIdentifier()));
  if (!cell) cell = std::make_shared<OpticsElementCell>(look_);
  if (OpticElementPtr e = elementAtRow(path.row)) {
    // Must come before the data is set, as the label text is chosen at that point.
    cell->setExtended(mode_ == kEditionMode);
    cell->setDataDictionary(*e, manager_.isIncomplete(*e));
  }
  return cell;
}

bool OpticsConfigurationSelector::canEditRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
  if (mode_ != kEditionMode || path.row == 0) return false;
  OpticElementPtr e = elementAtRow(path.row);
  return e && e->isEditable();
}

ui::TableViewCellEditingStyle OpticsConfigurationSelector::editingStyleForRowAtIndexPath(ui::TableView& table,
                                                                                         ui::IndexPath path) {
  return canEditRowAtIndexPath(table, path) ? ui::TableViewCellEditingStyle::Delete
                                            : ui::TableViewCellEditingStyle::None;
}

// Checks the row again before deleting. The local pointer keeps the element alive during the call,
// and the reload brings the rows back in line with the manager's list even if it refused the
// deletion.
void OpticsConfigurationSelector::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                     ui::IndexPath path) {
  if (style != ui::TableViewCellEditingStyle::Delete || !canEditRowAtIndexPath(table, path)) return;
  if (OpticElementPtr e = elementAtRow(path.row)) manager_.deleteOpticElement(e);
  tableView_->reloadData();
}

void OpticsConfigurationSelector::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
  if (mode_ == kSelectionMode) {
    if (path.row == 0) {
      editButtonPressed();
      return;
    }
    // The manager decides what else the selection changes, so all rows are reloaded, not just the
    // tapped one.
    if (OpticElementPtr e = elementAtRow(path.row)) manager_.selectOpticElement(e);
    tableView_->reloadData();
    return;
  }
  if (path.row == 0) {
    addButtonPressed();
    return;
  }
  OpticElementPtr e = elementAtRow(path.row);
  if (!e) return;
  // Kinds without an editor page give null, so tapping them in edition mode does nothing.
  if (std::shared_ptr<OpticElementEditorView> editor = editorForElement(e, manager_, look_); editor && presenter_)
    presenter_(editor);
}

}  // namespace velmora
