#pragma once
// The catalogue browser on a phone: one page at a time, full width, over the drifting
// star field and the grid, with a header (back button, title) and three toggle buttons
// sharing one place over the page. It does for its pages what they ask
// (CatalogsMenuContentManager) and keeps the way back as the chain of their parents.
//
// Contents
//   CatalogsMenuIPhone()                  opened from the find icon: the root page, full height
//   CatalogsMenuIPhone(object, kind)      opened on a tapped object: its short page at the
//                                         panel's smallest height (no page, and a log line,
//                                         when the kind has no short page)
//   displayObject                         another tapped object replaces the shown page at once
//   pushContentView / pushObjectContent   the page slides in from the right over 0.4 s and
//                                         the shown one becomes its parent
//   popContentView / popObjectContent     the given page slides back in from the left; the
//                                         shown page leaves at once (its internet accesses
//                                         cancelled) while its view slides out
//   backButtonPressed                     to the shown page's parent (an object page: both
//                                         pops at once, which bring the parent back dressed
//                                         as a list); nothing without a parent
//   setContentView                        replaces the shown page without a transition
//   switchToMinimalView / MaximalView     a detail page becomes its short page and back, as
//                                         the panel snaps down or up
//   search bar                            in the header over the root and search pages
//                                         (portrait): opening it shows the menu's one search
//                                         page, validating searches and closes it
//   toggle buttons                        visible/all, identifiers/magnitudes, tonight
//                                         filters: shown for the pages that have them, a
//                                         press on a page without the flag is ignored
// Frames: W the menu's width, S the screen's, I the icon bar, T the top gap, m the item
// margin, H the available height (less the icon bar in portrait while it shows).
// A page leaving the menu is kept alive until every transition moving it has ended.
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "browser/CatalogCells.h"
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
class ModalViewContent;

inline constexpr char kMenuCloseOrangeBarHelp[] = "MenuClose_OrangeBar_help";
inline constexpr char kMenuCloseActiveIconHelp[] = "MenuClose_ActiveIcon_help";
inline constexpr char kCatalogsMenuTextualSearchHelp[] = "CatalogsMenuIPhone_TextualSearch_help";

class CatalogsMenuIPhone : public Menu, public CatalogsMenuContentManager, public CatalogObjectDisplay {
 public:
  static constexpr double kTransitionSeconds = 0.4;
  static constexpr double kTitleFadeSeconds = 0.4;
  static constexpr double kSearchBarSeconds = 0.3;

  CatalogsMenuIPhone();
  CatalogsMenuIPhone(const Value& object, char kind, bool useShortView);
  ~CatalogsMenuIPhone() override;

  // The page the tonight-filters button opens in the modal panel (none until it is built).
  static void setTonightFiltersPageMaker(std::function<std::shared_ptr<ModalViewContent>()> maker);
  // A new tonight-filters page from that maker (either catalogue menu opens it), or none.
  static std::shared_ptr<ModalViewContent> makeTonightFiltersPage();

  // --- view life ---------------------------------------------------------------------------
  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void willRotateToInterfaceOrientation(ui::InterfaceOrientation to, double duration) override;
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;

  // --- the menu base's hooks ------------------------------------------------------------------
  const std::string& title() const;
  bool hasBackButton() const;
  // Esc: an open search bar closes, else the shown page goes back to its parent; the
  // search's page of a menu opened on it goes back to none (the menu closes next).
  bool goBack() override;
  // The menu was opened on its search (a name typed on the map): no page of it came before
  // the search's, which Esc leaves for none, until another page is shown.
  void openedOnItsSearch() { openedOnItsSearch_ = true; }
  bool needsAttitudeManagerPause() override;
  void setLayoutWithIcons(bool animated) override;
  void setLayoutWithoutIcons(bool animated) override;
  void showMenuTitle(bool animated) override;
  void hideMenuTitle(bool animated) override;
  void hasMinimalLayout() override { switchToMinimalView(); }
  void hasMaximaLayout() override { switchToMaximalView(); }
  void layoutSubviews() override;
  void willStartResizing() override;
  void didStopResizing() override;
  void helpHasBeenAcknownleged(int tag) override;

  // --- what the pages ask -------------------------------------------------------------------
  void pushContentView(std::shared_ptr<CatalogsMenuContent> page) override;
  void popContentView(std::shared_ptr<CatalogsMenuContent> page) override;
  void pushObjectContent(std::shared_ptr<CatalogsMenuContent> page) override;
  void popObjectContent(std::shared_ptr<CatalogsMenuContent> page) override;
  void pushObjectContentFromRoot(std::shared_ptr<CatalogsMenuContent> page) override;
  using ui::ViewController::setTitle;
  void setTitle(const std::string& title, const std::string& subtitle) override;
  void showFullScreenView(std::shared_ptr<ui::ViewController> page) override;
  void hideFullScreenView() override;
  std::shared_ptr<CatalogsMenuContent> objectContentView() override { return nullptr; }
  void requestsMaximalLayout() override;

  // --- the page stack ----------------------------------------------------------------------
  void setContentView(std::shared_ptr<CatalogsMenuContent> page);
  void backButtonPressed();
  void switchToMinimalView();
  void switchToMaximalView();
  void displayObject(const Value& object, char kind, bool useShortView) override;

  // --- search bar ----------------------------------------------------------------------------
  // Touch-down on the bar: an open bar closes and goes back from the search page; a closed
  // one opens and shows the search page.
  void searchBarRequiresOpenning();
  // The keyboard's search key: the search page searches the bar's text and the bar closes.
  void searchBarRequiresSearch();
  bool searchBarIsOpen() const { return searchBar_ && !searchBar_->isClosed(); }

  // --- toggle buttons --------------------------------------------------------------------
  void visibleButtonPressed();
  void idsMagButtonPressed();
  void tonightFilterButtonPressed();

  // --- layout queries --------------------------------------------------------------------
  double availableHeight();
  ui::Rect menuTitleRectFor(const CatalogsMenuContent& page);
  ui::Rect backButtonRect();

  // --- for those who look at the menu ------------------------------------------------------
  const std::shared_ptr<CatalogsMenuContent>& displayedViewContent() const { return displayed_; }
  CatalogRootView* catalogRootView() const;
  const std::shared_ptr<MenuTitle>& menuTitle() const { return menuTitle_; }
  const std::shared_ptr<ShortMenuTitle>& shortMenuTitle() const { return shortMenuTitle_; }
  const std::shared_ptr<ColoredImageView>& verticalSeparator() const { return verticalSeparator_; }
  const std::shared_ptr<CatalogGridBackground>& gridBackground() const { return grid_; }
  const std::shared_ptr<CatalogStarsBackground>& starsBackground() const { return stars_; }
  const std::shared_ptr<CatalogHologramView>& hologramView() const { return hologram_; }
  const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
  const std::shared_ptr<SearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<CatalogSearchListView>& catalogSearchListView() const { return searchPage_; }
  const std::shared_ptr<ui::Button>& visibleButton() const { return visibleButton_; }
  const std::shared_ptr<ui::Button>& idsMagButton() const { return idsMagButton_; }
  const std::shared_ptr<ui::Button>& tonightFilterButton() const { return tonightFilterButton_; }

 private:
  enum class Transition { ListPush, ObjectPush, ListPop, ObjectPop };
  struct TransitionFrames {
    ui::Rect start, end, leaving;
    double separatorX;
  };

  bool landscape() const;
  bool minimal() const;
  void createLayout();
  void createHeaderBar();
  void clearHeaderBar();
  std::shared_ptr<ui::Button> makeToggleButton(std::function<void()> press);
  void defineVerticalSeparatorImage();
  void layoutMenuTitle();
  void layoutSearchBar();
  // Whether the bar shows over page P (portrait, full height, the root or the search page).
  bool searchBarShownFor(const CatalogsMenuContent& page) const;
  void openSearchBar();
  void closeSearchBar();
  void displayHelp();
  void setVisibleButtonImages(bool visibleOnly);
  void setIdsMagButtonImages(bool magnitudes);
  void setTonightFilterButtonImages();
  void setToggleImages(const CatalogsMenuContent& page);
  void showToggles(const CatalogsMenuContent& page);
  void setTogglesFrame(bool all);
  void showHologramOf(const CatalogsMenuContent& page);
  void setBothMinimalViewFlags(bool on);
  void rememberRoot(const std::shared_ptr<CatalogsMenuContent>& page);
  TransitionFrames transitionFrames(Transition kind, const CatalogsMenuContent& page);
  void push(std::shared_ptr<CatalogsMenuContent> page, Transition kind);
  void pop(std::shared_ptr<CatalogsMenuContent> page, Transition kind);
  void finishTransition(const std::shared_ptr<CatalogsMenuContent>& leaving,
                        const std::shared_ptr<CatalogsMenuContent>& page);
  std::string artName(const std::string& stem) const;

  std::shared_ptr<MenuTitle> menuTitle_;
  std::shared_ptr<ShortMenuTitle> shortMenuTitle_;
  std::weak_ptr<CatalogsMenuContent> catalogRootView_;
  std::shared_ptr<ColoredImageView> verticalSeparator_;
  std::shared_ptr<CatalogGridBackground> grid_;
  std::shared_ptr<CatalogStarsBackground> stars_;
  // The page on display, kept alive while it shows (a default parent brought back by a
  // pop is held by nothing else).
  std::shared_ptr<CatalogsMenuContent> displayed_;
  std::shared_ptr<CatalogHologramView> hologram_;
  std::shared_ptr<ui::Button> backButton_, visibleButton_, idsMagButton_, tonightFilterButton_;
  std::shared_ptr<SearchBar> searchBar_;
  std::shared_ptr<CatalogSearchListView> searchPage_;
  std::optional<Value::Dictionary> initialObject_;
  std::string emptyTitle_;
  bool openedOnItsSearch_ = false;
};

}  // namespace velmora
