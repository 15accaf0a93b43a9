#pragma once
// The list of the ten mount protocols, on which the user picks the one the Wi-Fi link
// speaks, and one row of it.
//
//   TelescopeProtocolSelector   a panel page with a back button, title "Protocol"; its
//                               rows in factory order; the stored choice
//                               (WifiTelescopeProtocol) selected; selecting a row
//                               stores its index at once and shows it in the selected
//                               font; the page stays open and the Wi-Fi link takes the
//                               new protocol when its page shows again
//   TelescopeProtocolCell       one row: the protocol's name, in the selected font when
//                               its row is the chosen one
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "menus/ModalViewContent.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace velmora {

class TelescopeProtocolCell : public ui::TableViewCell {
 public:
  static std::string reuseIdentifier() { return "TelescopeProtocolCell_ID"; }
  TelescopeProtocolCell();
  // Shows the title, in the selected font when the cell is selected now.
  void setTitle(const std::string& title);
  ui::Label& label() { return *label_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> label_;
};

class TelescopeProtocolSelector : public ModalViewContent,
                                  private ui::TableViewDataSource,
                                  private ui::TableViewDelegate {
 public:
  TelescopeProtocolSelector();
  ~TelescopeProtocolSelector() override;

  const std::vector<std::string>& menuList() const { return menuList_; }
  int selectedRow() const { return selectedRow_; }
  // The table; loads the page's view.
  ui::TableView& tableView();
  // What a touch on a row does.
  void selectRow(int row);
  void loadView() override;
  void layoutSubviews() override;

 private:
  int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(menuList_.size()); }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
  void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override { selectRow(path.row); }

  std::vector<std::string> menuList_;
  int selectedRow_ = 0;
  std::shared_ptr<ui::TableView> tableView_;
};

}  // namespace velmora
