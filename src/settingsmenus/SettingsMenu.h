#pragma once
// The menu of the map's display settings (icon tag 1): twenty items, nine switches and
// eleven items that open an option list of their subject.
//
// Upright the menu has two columns (first set left, second set right). While the icon
// bar shows, a list opens under its item in its own column; while it is hidden, the list's
// twin opens in an extension column over the other half: that half's column slides out
// sideways (0.2 s), then the extension rises into its place (0.2 s). On its side the menu
// has one column with both sets, and lists open under their items. One list at most is
// open; a switch press, a change of the icon bar or a rotation closes it.
//
// The panel positions of both orientations are stored when the menu goes
// (SettingsMenu_portraitInitialPosition, SettingsMenu_landscapeInitialPosition); only the
// portrait one is read back. Three one-time helps point at "Night vision", "Horizon" and
// "Constellations" when the panel is fully open upright. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "menus/Menu.h"
#include "menus/MenuColumnLayout.h"
#include "menus/MenuTitle.h"
#include "settingsmenus/SettingsSelectionLists.h"

namespace velmora {

inline constexpr char kSettingsMenuPortraitPosition[] = "SettingsMenu_portraitInitialPosition";
inline constexpr char kSettingsMenuLandscapePosition[] = "SettingsMenu_landscapeInitialPosition";

class SettingsMenu : public Menu {
 public:
  static constexpr int kTag = 1;
  static constexpr double kSlideDuration = 0.2;  // seconds

  // One item of the menu: a switch (key) or a list item (subject list of that class).
  struct Entry {
    std::string text;
    std::shared_ptr<StandardMenuLabel> label;
    std::shared_ptr<SettingsSelectionList> list, twin;  // none for a switch
    const char* key = nullptr;                          // the switch's key
    bool firstSet = true;
  };

  SettingsMenu();
  ~SettingsMenu() override;

  void loadView() override;
  void viewDidAppear(bool) override { displayHelp(); }
  void setLayoutWithIcons(bool animated) override;
  void setLayoutWithoutIcons(bool animated) override;
  void showMenuTitle(bool animated) override;
  void hideMenuTitle(bool animated) override;
  void defineTitleVisitility() override;
  void layoutSubviews() override;
  void updateAppearance() override;
  void helpHasBeenAcknownleged(int helpTag) override;
  void willRotateToInterfaceOrientation(ui::InterfaceOrientation to, double duration) override;
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;

  // The item of a text ("Grids"), or nullptr.
  Entry* entry(const std::string& text);
  void itemPressed(Entry& e);
  void closeExtendedItem();
  // An open option list closes first, as a second press on its item closes it.
  bool goBack() override;
  void displayHelp();
  float availableHeight() const;

  int nbColumns() const { return nbColumns_; }
  bool useExtensions() const { return useExtensions_; }
  MenuItem* expandedItem() const { return expandedItem_; }
  MenuColumnLayout* columnWithExpandedItem() const { return columnWithExpandedItem_; }
  MenuColumnLayout* leftScrollview() const { return leftScrollview_.get(); }
  MenuColumnLayout* rightScrollview() const { return rightScrollview_.get(); }
  MenuColumnLayout* leftScrollviewExtension() const { return leftScrollviewExtension_.get(); }
  MenuColumnLayout* rightScrollviewExtension() const { return rightScrollviewExtension_.get(); }
  ui::View* centralSeparator() const { return centralSeparator_.get(); }
  MenuTitle* menuTitle() const { return menuTitle_.get(); }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  void createLayout();
  void clearLayout();
  void clearHeaderBar();
  void addItemSet(MenuColumnLayout& column, bool firstSet);
  void createExtensions();
  void layoutMainContainer();
  void layoutMenuTitle();
  void layoutCommon(bool twoColumns);
  void singleColumLayout();
  void dualColumnLayout();
  void dualColumnLayoutWithLeftExtension();
  void dualColumnLayoutWithRightExtension();
  void animateExtensionIn(bool left, SettingsSelectionList& twin);
  void animateExtensionOut(bool left, SettingsSelectionList& twin);
  void displayHelpFor(const char* text, MenuColumnLayout* column, const char* message, int orientationPad,
                      int orientationPhone, int tag);

  std::shared_ptr<ui::View> mainContainer_, centralSeparator_;
  std::shared_ptr<MenuColumnLayout> leftScrollview_, rightScrollview_, leftScrollviewExtension_,
      rightScrollviewExtension_;
  std::shared_ptr<MenuTitle> menuTitle_;
  std::vector<Entry> entries_;
  int nbColumns_ = 2;
  bool useExtensions_ = false;
  MenuItem* expandedItem_ = nullptr;
  MenuColumnLayout* columnWithExpandedItem_ = nullptr;
};

}  // namespace velmora
