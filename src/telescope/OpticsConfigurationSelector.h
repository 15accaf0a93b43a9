#pragma once
// The optics configuration list: one row per element of the optics manager (its live list,
// in kind order) under a first row that asks for edition (selection mode) or adds an
// element (edition mode).
//
// Contents
//   OpticsConfigurationSelectorDelegate   told when the first row asks for edition mode
//   OpticsConfigurationSelector
//     mode                 0 selection: a tap selects an element by the manager's rules
//                          1 edition: long labels; a tap opens the element's editor page, a
//                          swipe deletes an editable element (the manager may refuse), the
//                          first row opens the kind selector
//     page presenter       shows a page (an editor, the kind selector): by default a new
//                          modal panel posted with SHOW_MODAL_VIEW (OpticsModalPage.h)
//     projection           re-applied at every change of the configuration, so that the
//                          eyepiece view takes the new field and flip at once (may be null)
//   editorForElement (OpticElementEditorView.h) gives the page of a kind.
// Main thread only; the delegate is not owned.
#include <functional>
#include <memory>

#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "telescope/OpticElementEditorView.h"
#include "telescope/OpticsLook.h"
#include "telescope/OpticsManager.h"

namespace velmora {

class ProjectionManager;

class OpticsConfigurationSelectorDelegate {
 public:
  virtual void opticsConfigurationSelectorRequiresEdition() = 0;

 protected:
  ~OpticsConfigurationSelectorDelegate() = default;
};

class OpticsConfigurationSelector : public ui::View,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public OpticsManagerObserver {
 public:
  using PagePresenter = std::function<void(std::shared_ptr<OpticsPage>)>;
  enum Mode : int { kSelectionMode = 0, kEditionMode = 1 };

  OpticsConfigurationSelector(ui::Rect frame, OpticsManager& manager, ProjectionManager* projection,
                              OpticsLook look = OpticsLook::current());
  ~OpticsConfigurationSelector() override;

  int mode() const { return mode_; }
  void setMode(int mode);
  OpticsConfigurationSelectorDelegate* delegate() const { return delegate_; }
  void setDelegate(OpticsConfigurationSelectorDelegate* delegate) { delegate_ = delegate; }
  void setPagePresenter(PagePresenter presenter) { presenter_ = std::move(presenter); }

  ui::TableView& tableView() { return *tableView_; }

  void editButtonPressed();
  void addButtonPressed();

  void opticsManagerHasUpdatedConfiguration() override;
  void layoutSubviews() override;

  // --- table ---------------------------------------------------------------------------
  int numberOfRowsInSection(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
  bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
  void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style, ui::IndexPath path) override;
  double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
  void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
  ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

 private:
  void createLayout();
  OpticElementPtr elementAtRow(int row) const;

  OpticsManager& manager_;
  ProjectionManager* projection_;
  OpticsLook look_;
  std::shared_ptr<ui::TableView> tableView_;
  OpticsConfigurationSelectorDelegate* delegate_ = nullptr;
  PagePresenter presenter_;
  int mode_ = kSelectionMode;
};

}  // namespace velmora
