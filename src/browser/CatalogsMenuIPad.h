#pragma once
// The catalogue browser on a tablet: up to three pages side by side instead of one at a
// time. The root list stays in the left column; the list chosen there shows in the middle
// column with its hologram (mode 1); an object page opened from a list takes the right
// side while the list moves over the root list (mode 2); an object opened from the root
// list (the Sun, the Moon) shows beside the root list alone (mode 3). There is no stack:
// each pane holds one page and the way back is each page's parent.
//
// Contents
//   CatalogsMenuIPad()                 opened from the find icon: mode 1 with the list last
//                                      chosen in the root list
//   CatalogsMenuIPad(object, kind)     opened on a tapped object: its short page alone at
//                                      the panel's smallest height
//   computeLayoutRects                 the columns, separators and header items' frames
//   layoutSubviews                     places and shows every element for the mode the panes
//                                      give (modeOf)
//   push... / pop... / backButton      each runs one animated transition (0.2 s phases): a
//                                      list change slides 50 points and fades, an object
//                                      change cross-fades, mode changes fade and slide the
//                                      columns. A request given no page is ignored.
//   search bar                         opening it makes the menu's search page the list;
//                                      validating searches and closes it; opening an object
//                                      closes it without searching again
//   toggle buttons                     act on the list page when it has them
//   help                               closing, then the icon, then the textual search (only
//                                      while the bar shows); none over a short page
// Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "browser/CatalogCells.h"
#include "browser/CatalogGradientBackground.h"
#include "browser/CatalogGridBackground.h"
#include "browser/CatalogHologramView.h"
#include "browser/CatalogSearchListView.h"
#include "browser/CatalogStarsBackground.h"
#include "browser/CatalogsMenuContent.h"
#include "browser/SearchBar.h"
#include "menus/CatalogObjectMenu.h"
#include "menus/Menu.h"
#include "menus/MenuTitle.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Control.h"

namespace velmora {

class CatalogRootView;

class CatalogsMenuIPad : public Menu, public CatalogsMenuContentManager, public CatalogObjectDisplay {
 public:
  static constexpr double kPhaseSeconds = 0.2;
  static constexpr double kListShift = 50;
  static constexpr double kSearchBarSeconds = 0.3;

  struct LayoutRects {
    ui::Rect leftList, middleList, object, separator0, separator1, separator2, landscapeMenuBar, hologram, decorations,
        backButton, toggleButton, closedSearchBar, openSearchBar, minimalContent;
  };

  CatalogsMenuIPad();
  CatalogsMenuIPad(const Value& object, char kind, bool useShortView);
  ~CatalogsMenuIPad() override;

  // --- view life ---------------------------------------------------------------------------
  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void willRotateToInterfaceOrientation(ui::InterfaceOrientation to, double duration) override;
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;

  // --- the menu base's hooks -----------------------------------------------------------------
  const std::string& title() const;
  bool hasBackButton() const;
  // The back arrow shows: the list's, or beside a list the object page's own.
  bool backButtonShown() const;
  // Esc: an open search bar closes; the search's results give way to the catalogue chosen
  // in the root list (none when the menu opened on its search: the menu closes next); else
  // the shown page goes back to its parent.
  bool goBack() override;
  // The menu was opened on its search (a name typed on the map): no page of it came before
  // the search's, which Esc leaves for none, until another page is shown.
  void openedOnItsSearch() { openedOnItsSearch_ = true; }
  bool needsAttitudeManagerPause() override { return !shortView_; }
  void hasMinimalLayout() override { switchToMinimalView(); }
  void hasMaximaLayout() override { switchToMaximalView(); }
  void layoutSubviews() override;
  void willStartResizing() override;
  void didStopResizing() override;
  void helpHasBeenAcknownleged(int tag) override;

  // --- what the pages ask ----------------------------------------------------------------------
  void pushContentView(std::shared_ptr<CatalogsMenuContent> page) override;
  void popContentView(std::shared_ptr<CatalogsMenuContent> page) override;
  void pushObjectContent(std::shared_ptr<CatalogsMenuContent> page) override;
  void popObjectContent(std::shared_ptr<CatalogsMenuContent> page) override;
  void pushObjectContentFromRoot(std::shared_ptr<CatalogsMenuContent> page) override;
  using ui::ViewController::setTitle;
  void setTitle(const std::string& title, const std::string& subtitle) override;
  void showFullScreenView(std::shared_ptr<ui::ViewController> page) override;
  void hideFullScreenView() override;
  std::shared_ptr<CatalogsMenuContent> objectContentView() override { return objectViewContent_; }
  void requestsMaximalLayout() override;

  void backButtonPressed();
  void switchToMinimalView();
  void switchToMaximalView();
  void displayObject(const Value& object, char kind, bool useShortView) override;

  // --- header items ----------------------------------------------------------------------------
  void searchBarRequiresOpenning();
  void searchBarRequiresSearch();
  bool searchBarIsOpen() const { return searchBar_ && !searchBar_->isClosed(); }
  void visibleButtonPressed();
  void idsMagButtonPressed();
  void tonightFilterButtonPressed();

  // --- geometry ----------------------------------------------------------------------------
  double availableHeight() const;
  void computeLayoutRects();
  const LayoutRects& rects() const { return rects_; }
  // 1 list, 2 list and object, 3 object: from the panes alone.
  int mode() const;

  // --- for those who look at the menu ----------------------------------------------------------
  const std::shared_ptr<CatalogsMenuContent>& catalogRootView() const { return catalogRootView_; }
  const std::shared_ptr<CatalogsMenuContent>& listViewContent() const { return listViewContent_; }
  const std::shared_ptr<CatalogsMenuContent>& objectViewContent() const { return objectViewContent_; }
  const std::shared_ptr<CatalogsMenuContent>& shortViewContent() const { return shortView_; }
  const std::shared_ptr<CatalogSearchListView>& catalogSearchListView() const { return searchPage_; }
  const std::shared_ptr<MenuTitle>& menuTitle() const { return menuTitle_; }
  const std::shared_ptr<ShortMenuTitle>& shortMenuTitle() const { return shortMenuTitle_; }
  const std::shared_ptr<SearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<CatalogHologramView>& hologramView() const { return hologram_; }
  const std::shared_ptr<ColoredImageView>& verticalSeparator1() const { return separator1_; }
  const std::shared_ptr<ColoredImageView>& verticalSeparator2() const { return separator2_; }
  const std::shared_ptr<ColoredImageView>& landscapeMenuBar() const { return landscapeMenuBar_; }
  const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
  const std::shared_ptr<ui::Button>& visibleButton() const { return visibleButton_; }
  const std::shared_ptr<ui::Button>& idsMagButton() const { return idsMagButton_; }
  const std::shared_ptr<ui::Button>& tonightFilterButton() const { return tonightFilterButton_; }

 private:
  bool landscape() const;
  bool minimal() const;
  double menuWidthW() const;
  void createLayout();
  void createFullLayout(std::shared_ptr<CatalogsMenuContent> page);
  void clearFullLayout();
  void createMinimalLayout(std::shared_ptr<CatalogsMenuContent> shortPage);
  void clearMinimalLayout();
  void dropShortView();
  void createHeaderBar();
  void clearHeaderBar();
  std::shared_ptr<ui::Button> makeToggleButton(std::function<void()> press);
  std::shared_ptr<ColoredImageView> makeLine();
  void defineSeparatorImages();
  // Tells the root list whether the list shown is a catalogue's (lit) or the search's.
  void listPaneChanged();
  void layoutMenuTitle();
  void openSearchBar();
  void closeSearchBar();
  void displayHelp();
  void setVisibleButtonImages(bool visibleOnly);
  void setIdsMagButtonImages(bool magnitudes);
  void setTonightFilterButtonImages();
  void setToggleImages(const CatalogsMenuContent& page);
  void showToggles(const CatalogsMenuContent* page);
  void showHologramOf(const CatalogsMenuContent& page);
  void setTitleFrom(const CatalogsMenuContent& page, bool animated = true);
  void setBothMinimalViewFlags(bool on);
  std::string artName(const std::string& stem) const;
  void adopt(const std::shared_ptr<CatalogsMenuContent>& page);
  void dropPage(const std::shared_ptr<CatalogsMenuContent>& page);
  void bringIn(std::shared_ptr<CatalogsMenuContent>& pane, const std::shared_ptr<CatalogsMenuContent>& page);
  static void setAlpha(const std::shared_ptr<ui::View>& v, double alpha);
  static void setFrame(const std::shared_ptr<ui::View>& v, ui::Rect frame);
  static std::shared_ptr<ui::View> viewOf(const std::shared_ptr<CatalogsMenuContent>& page);

  // The eight transitions between the modes; each phase lasts kPhaseSeconds.
  void animateMode1toMode1WithNewList(std::shared_ptr<CatalogsMenuContent> page, bool fromLeft);
  void animateMode2toMode2WithNewList(std::shared_ptr<CatalogsMenuContent> page, bool fromLeft);
  void animateMode2toMode2WithNewObject(std::shared_ptr<CatalogsMenuContent> page);
  void animateMode3toMode3WithNewObject(std::shared_ptr<CatalogsMenuContent> page);
  void animateMode1toMode2WithNewObject(std::shared_ptr<CatalogsMenuContent> page);
  void animateMode2toMode1();
  void animateMode1toMode3WithNewObject(std::shared_ptr<CatalogsMenuContent> page);
  void animateMode3toMode1WithNewList(std::shared_ptr<CatalogsMenuContent> page);
  // Runs `step` in an animation of one phase, then `next` from its completion while the
  // menu lives.
  void phase(std::function<void()> step, std::function<void()> next = {});

  LayoutRects rects_;
  std::shared_ptr<CatalogsMenuContent> catalogRootView_, listViewContent_, objectViewContent_, shortView_;
  std::shared_ptr<CatalogSearchListView> searchPage_;
  std::optional<Value::Dictionary> initialObject_;
  std::shared_ptr<CatalogStarsBackground> stars_;
  std::shared_ptr<CatalogGridBackground> grid_;
  std::shared_ptr<CatalogGradientBackground> gradient_;
  std::shared_ptr<CatalogHologramView> hologram_;
  std::shared_ptr<ColoredImageView> separator1_, separator2_, landscapeMenuBar_;
  std::shared_ptr<MenuTitle> menuTitle_;
  std::shared_ptr<ShortMenuTitle> shortMenuTitle_;
  std::shared_ptr<SearchBar> searchBar_;
  std::shared_ptr<ui::Button> backButton_, visibleButton_, idsMagButton_, tonightFilterButton_;
  std::string emptyTitle_;
  bool openedOnItsSearch_ = false;
};

}  // namespace velmora
