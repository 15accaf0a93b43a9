/*
 * Runs the phone's catalogue menu, which shows one page at a time, displayed_, over a star and
 * grid background. loadView builds the layers and the first page: a short object view when the
 * menu was made for an object in minimal layout, otherwise the root page. The header, with its
 * titles, back button and search bar, is thrown away and rebuilt around rotations and appearances,
 * because its parent view depends on the orientation. New header parts have empty frames until
 * layoutSubviews places them from the orientation, the layout mode and the displayed page. Button
 * presses act on that page, and the search bar moves the menu to and from one long-lived search
 * page.
 */
#include "browser/CatalogsMenuIPhone.h"

#include <algorithm>

#include "browser/CatalogRootView.h"
#include "browser/ObjectShortView.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "menus/ModalViewContent.h"
#include "menus/ModalViewController.h"
#include "menus/ModalViewNotifications.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

// The function object is created on first use and is not destroyed, so it can be reached during
// static initialisation and at exit, whatever the order of other statics.
std::function<std::shared_ptr<ModalViewContent>()>& tonightFiltersPageMaker() {
  static auto& maker = *new std::function<std::shared_ptr<ModalViewContent>()>();
  return maker;
}

// The longer side of the screen: the panel's full height in either orientation.
float fullPanelSize() {
  ui::Rect b = ui::Screen::main().bounds();
  return float(std::max(b.width(), b.height()));
}

}  // namespace

// The maker is shared by the whole process: a later call replaces the earlier one, and an empty
// function removes it.
void CatalogsMenuIPhone::setTonightFiltersPageMaker(std::function<std::shared_ptr<ModalViewContent>()> maker) {
  tonightFiltersPageMaker() = std::move(maker);
}

// Gives null when no maker is set, so callers have to test the result.
std::shared_ptr<ModalViewContent> CatalogsMenuIPhone::makeTonightFiltersPage() {
  return tonightFiltersPageMaker() ? tonightFiltersPageMaker()() : nullptr;
}

CatalogsMenuIPhone::CatalogsMenuIPhone() : Menu("CatalogsMenuIPhone") {
  hasPermanentHeader_ = false;
  tag_ = 0;
  searchPage_ = std::make_shared<CatalogSearchListView>();
  const float size = fullPanelSize();
  // The last argument stays 100 above the minimal size: a minimal size of 200 would give 300. The
  // portrait and landscape behaviours differ only in that size and in the landscape flag.
  auto portrait = std::make_unique<MinimalOrFullBehavior>(size, proxy_.minimalViewSizePortrait(),
                                                          proxy_.minimalViewSizePortrait() + 100);
  auto landscape = std::make_unique<MinimalOrFullBehavior>(size, proxy_.minimalViewSizeLandscape(),
                                                           proxy_.minimalViewSizeLandscape() + 100);
  landscape->setLandscapeMode(true);
  for (DynamicBehavior* b :
       {static_cast<DynamicBehavior*>(portrait.get()), static_cast<DynamicBehavior*>(landscape.get())}) {
    // Both orientations start at full size and without a minimal view; the constructor that takes
    // an object changes this afterwards.
    b->setInitialPosition(size);
    b->setHasMinimalView(false);
  }
  dynamicBehaviorPortrait_ = std::move(portrait);
  dynamicBehaviorLandscape_ = std::move(landscape);
  // Asked only now because the behaviours must be in their members before the menu can consult
  // one.
  layoutHasIcons_ = dynamicBehavior()->iconsAreDisplayed();
}

// Builds the ordinary menu first, then turns it to the minimal layout without icons and starts
// both orientations at their minimal size. The object is only stored here; its page is made in
// createLayout, once there is a view to hold it.
CatalogsMenuIPhone::CatalogsMenuIPhone(const Value& object, char kind, bool) : CatalogsMenuIPhone() {
  dynamicBehavior()->setHasMinimalLayout(true);
  dynamicBehavior()->setHasMinimalView(true);
  layoutHasIcons_ = false;
  dynamicBehaviorLandscape_->setInitialPosition(proxy_.minimalViewSizeLandscape());
  dynamicBehaviorPortrait_->setInitialPosition(proxy_.minimalViewSizePortrait());
  // The kind passes through unsigned char so that a negative char is stored as a value from 0 to
  // 255: -23 becomes 233, and createLayout casts it back the same way.
  initialObject_ =
      Value::Dictionary{{"Object", object}, {"Kind", Value(std::int64_t(static_cast<unsigned char>(kind)))}};
}

// Pages are shared and may outlive the menu, so the displayed page and the child pages lose their
// pointer to it here. Clearing the header also takes the handlers that capture this off the search
// bar.
CatalogsMenuIPhone::~CatalogsMenuIPhone() {
  if (shortMenuTitle_) shortMenuTitle_->removeFromSuperview();
  clearHeaderBar();
  if (displayed_) displayed_->setCatalogsMenuContentManager(nullptr);
  for (auto& child : childViewControllers())
    if (auto* page = dynamic_cast<CatalogsMenuContent*>(child.get())) page->setCatalogsMenuContentManager(nullptr);
}

bool CatalogsMenuIPhone::landscape() const { return ui::isLandscape(ui::Screen::main().orientation()); }
bool CatalogsMenuIPhone::minimal() const { return dynamicBehavior()->hasMinimalLayout(); }

// Builds the file name from stem, night setting and device: "backButton" gives
// "backButtonNightvisionIpad.png" on a tablet at night and "backButtonIphone.png" on a phone by
// day.
std::string CatalogsMenuIPhone::artName(const std::string& stem) const {
  const bool night = settingsManager_.boolForKey("NightVision");
  return stem + (night ? "Nightvision" : "") + (isIPad_ ? "Ipad.png" : "Iphone.png");
}

// The menu only observes the root page, so the raw pointer is good only while something else owns
// the page. It is null when no root page was made, as after opening on an object.
CatalogRootView* CatalogsMenuIPhone::catalogRootView() const {
  return dynamic_cast<CatalogRootView*>(catalogRootView_.lock().get());
}

// --- view life ---------------------------------------------------------------------------

void CatalogsMenuIPhone::loadView() {
  auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
  root->setClipsToBounds(true);
  root->setBackgroundColor(std::nullopt);
  root->setOpaque(false);
  setView(root);
  // The layout reads view(), so the root view has to be set first.
  createLayout();
}

void CatalogsMenuIPhone::createLayout() {
  ui::View& root = *view();
  // The order of the additions matters, as later subviews lie above earlier ones: backgrounds
  // first, then the page, then the header, separator, hologram and buttons.
  stars_ = CatalogStarsBackground::make({});
  grid_ = std::make_shared<CatalogGridBackground>(ui::Rect{});
  root.addSubview(stars_);
  root.addSubview(grid_);
  createIconSeparator();

  if (minimal() && initialObject_) {
    const Value::Dictionary& initial = *initialObject_;
    const char kind = char(static_cast<unsigned char>(initial.get("Kind").toInteger()));
    if (auto page = objectShortViewForKind(kind, initial.get("Object"))) {
      setContentView(page);
      // This first page arrives without a transition, so it is told by hand that it has appeared.
      page->contentDidAppear();
    } else {
      // An unknown kind leaves the menu without a page; this is why the code further down tests
      // displayed_ before using it.
      logLine("Warning cannot create ObjectShortView for kind <%c>", kind);
    }
  } else {
    auto rootPage = std::make_shared<CatalogRootView>();
    // The member is a weak pointer, so the local shared pointer must live until setContentView has
    // been given the page.
    catalogRootView_ = rootPage;
    setContentView(rootPage);
  }
  // The object serves for one build only; if the layout were created again, the root page would be
  // shown.
  initialObject_.reset();

  // Built after the page is set, because the title, subtitle and back button are read from
  // displayed_.
  createHeaderBar();
  verticalSeparator_ = std::make_shared<ColoredImageView>(ui::Rect{});
  verticalSeparator_->setColor(proxy_.holo1Color());
  root.addSubview(verticalSeparator_);
  defineVerticalSeparatorImage();
  hologram_ = std::make_shared<CatalogHologramView>(ui::Rect{});
  root.addSubview(hologram_);
  visibleButton_ = makeToggleButton([this] { visibleButtonPressed(); });
  idsMagButton_ = makeToggleButton([this] { idsMagButtonPressed(); });
  tonightFilterButton_ = makeToggleButton([this] { tonightFilterButtonPressed(); });
  if (displayed_) setToggleImages(*displayed_);
}

// Makes a button that reacts on touch down and starts transparent; showToggles later reveals it if
// the page has a use for it.
std::shared_ptr<ui::Button> CatalogsMenuIPhone::makeToggleButton(std::function<void()> press) {
  auto button = std::make_shared<ui::Button>(ui::Rect{});
  button->addTarget([press = std::move(press)](ui::Control&) { press(); }, ui::kTouchDown);
  button->setAlpha(0);
  button->setBackgroundColor(std::nullopt);
  view()->addSubview(button);
  return button;
}

void CatalogsMenuIPhone::viewWillAppear(bool) {
  // viewDidDisappear removed the header, so it is made again here and then given its frames by the
  // layout.
  createHeaderBar();
  layoutSubviews();
}

void CatalogsMenuIPhone::viewDidDisappear(bool) { clearHeaderBar(); }

void CatalogsMenuIPhone::willRotateToInterfaceOrientation(ui::InterfaceOrientation, double) {
  // The header is removed before the turn because its parent may change: landscape puts it in the
  // menu's own view, portrait in the panel's header zone. didRotateFromInterfaceOrientation
  // rebuilds it for the new orientation.
  synchronizeBehaviors();
  if (iconSeparator_) iconSeparator_->setHidden(true);
  clearHeaderBar();
}

void CatalogsMenuIPhone::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
  if (iconSeparator_) iconSeparator_->setHidden(false);
  createHeaderBar();
  layoutSubviews();
}

// --- header ------------------------------------------------------------------------------

void CatalogsMenuIPhone::createHeaderBar() {
  if (!isViewLoaded()) return;
  // Clearing first makes repeated calls harmless: createLayout and viewWillAppear both build the
  // header, and without this the old views would stay beneath the new ones.
  clearHeaderBar();
  // Without the panel's header zone (a menu not shown yet) the header stands in the menu.
  ui::View& header = (landscape() || !headerView_) ? *view() : *headerView_;
  menuTitle_ = std::make_shared<MenuTitle>(ui::Rect{});
  menuTitle_->setTitle(title(), displayed_ ? displayed_->subtitle() : std::string());
  header.addSubview(menuTitle_);
  searchBar_ = std::make_shared<SearchBar>(ui::Rect{});
  // Three events drive the search: a touch opens or closes the bar, a changed value starts the
  // search, and each edit of the text is passed on to the search page.
  searchBar_->addTarget([this](ui::Control&) { searchBarRequiresOpenning(); }, ui::kTouchDown);
  searchBar_->addTarget([this](ui::Control&) { searchBarRequiresSearch(); }, ui::kValueChanged);
  searchBar_->addTarget(
      [this](ui::Control&) {
        if (searchPage_ && searchBar_) searchPage_->searchFieldChanged(searchBar_->text());
      },
      ui::kEditingChanged);
  header.addSubview(searchBar_);
  // The short title goes to the header zone whenever there is one, even in landscape, where the
  // other header parts stand in the menu's view.
  shortMenuTitle_ = std::make_shared<ShortMenuTitle>(ui::Rect{});
  shortMenuTitle_->setTitle(title());
  (headerView_ ? *headerView_ : *view()).addSubview(shortMenuTitle_);
  backButton_ = std::make_shared<ui::Button>(ui::Rect{});
  backButton_->addTarget([this](ui::Control&) { backButtonPressed(); }, ui::kTouchDown);
  backButton_->setImage(menuImage(isIPad_ ? artName("backButton") : artName("backIcon")));
  backButton_->setBackgroundColor(std::nullopt);
  backButton_->setHidden(!hasBackButton() || minimal());
  header.addSubview(backButton_);
}

// Removes whichever header parts exist and forgets them, so it can be called with no header at
// all. The search bar's handlers capture this and are taken off before the reset, in case
// something else still holds the bar.
void CatalogsMenuIPhone::clearHeaderBar() {
  for (ui::View* v : {static_cast<ui::View*>(menuTitle_.get()), static_cast<ui::View*>(backButton_.get()),
                      static_cast<ui::View*>(shortMenuTitle_.get()), static_cast<ui::View*>(searchBar_.get())})
    if (v) v->removeFromSuperview();
  if (searchBar_) searchBar_->removeAllTargets();
  searchBar_.reset();
  menuTitle_.reset();
  backButton_.reset();
  shortMenuTitle_.reset();
}

// Returns a reference, so the empty case needs a member string to refer to; a temporary would be
// gone on return.
const std::string& CatalogsMenuIPhone::title() const { return displayed_ ? displayed_->title() : emptyTitle_; }

// The result says whether the step back was used up here. It is false when there is nowhere to go:
// on the search page the menu was opened on, without a back button, or in the minimal layout. The
// search page test comes first, or an open bar would be closed and the menu would leave the page
// it started on.
bool CatalogsMenuIPhone::goBack() {
  if (openedOnItsSearch_ && displayed_ == searchPage_) return false;
  if (searchBarIsOpen()) {
    searchBarRequiresOpenning();  // as the magnifier closes it
    return true;
  }
  if (!(hasBackButton() && !minimal())) return false;
  backButtonPressed();
  return true;
}

bool CatalogsMenuIPhone::hasBackButton() const { return displayed_ && displayed_->hasBackButton(); }

// Only a displayed short view goes without the pause; a menu with no page asks for it.
bool CatalogsMenuIPhone::needsAttitudeManagerPause() { return !(displayed_ && displayed_->isShortView()); }

void CatalogsMenuIPhone::setLayoutWithIcons(bool animated) {
  Menu::setLayoutWithIcons(animated);
  // The flag has to change before the layout, since availableHeight and the page frame depend on
  // it.
  layoutHasIcons_ = true;
  layoutSubviews();
}

void CatalogsMenuIPhone::setLayoutWithoutIcons(bool animated) {
  Menu::setLayoutWithoutIcons(animated);
  layoutHasIcons_ = false;
  layoutSubviews();
}

void CatalogsMenuIPhone::showMenuTitle(bool animated) {
  // The title's alpha stands for the back button too: when the title is already opaque, neither is
  // touched.
  if (!menuTitle_ || menuTitle_->alpha() == 1) return;
  auto fade = [this] {
    if (menuTitle_) menuTitle_->setAlpha(1);
    if (backButton_) backButton_->setAlpha(1);
  };
  if (animated)
    ui::View::animate(kTitleFadeSeconds, fade);
  else
    fade();
}

void CatalogsMenuIPhone::hideMenuTitle(bool animated) {
  if (!menuTitle_ || menuTitle_->alpha() == 0) return;
  auto fade = [this] {
    if (menuTitle_) menuTitle_->setAlpha(0);
    if (backButton_) backButton_->setAlpha(0);
  };
  if (animated)
    ui::View::animate(kTitleFadeSeconds, fade);
  else
    fade();
}

void CatalogsMenuIPhone::willStartResizing() {
  // The star animation rests for the length of a resize and starts again in didStopResizing.
  if (stars_) stars_->pauseAnimation();
  Menu::willStartResizing();
}

void CatalogsMenuIPhone::didStopResizing() {
  if (stars_) stars_->restartAnimation();
  Menu::didStopResizing();
}

// --- layout ------------------------------------------------------------------------------

double CatalogsMenuIPhone::availableHeight() {
  double h = view()->bounds().height();
  // Icons take height only in portrait; in landscape they stand at the side, and layoutSubviews
  // takes their room from the width.
  if (!landscape() && layoutHasIcons_) h -= proxy_.iconContainerSize();
  return h;
}

// While the search bar is open, the title is pushed one full width to the left, out of sight.
// Portrait also keeps T free at the right for the closed search button. With W 320, m 10, T 44 and
// a back button, x0 is 40 and the rectangle is {40, 0, 236, 44}; opening the search moves x to
// -280.
ui::Rect CatalogsMenuIPhone::menuTitleRectFor(const CatalogsMenuContent& page) {
  const double W = view()->bounds().width(), m = proxy_.menuItemsMargin(), T = proxy_.topScreenGapSize();
  const double open = searchBarIsOpen() ? W : 0;
  if (landscape()) {
    const double x0 = proxy_.iconContainerSize() + m;
    return {x0 - open, 0, W - x0, T};
  }
  const double x0 = page.hasBackButton() ? 2 * m + 20 : m;
  return {x0 - open, 0, W - x0 - T, T};
}

// The button sits at the right end in landscape and at the left edge in portrait. An open search
// bar sends it off the left side in both.
ui::Rect CatalogsMenuIPhone::backButtonRect() {
  const double W = view()->bounds().width(), T = proxy_.topScreenGapSize();
  if (searchBarIsOpen()) return landscape() ? ui::Rect{-T, 0, T, T} : ui::Rect{-W, 0, T, T};
  return landscape() ? ui::Rect{W - T, 0, T, T} : ui::Rect{0, 0, T, T};
}

// The name carries the orientation, as in "holoBarCatalogueLandscapeIphone.png", so the image must
// be set again after a rotation. Night mode has no part in this name, unlike those from artName.
void CatalogsMenuIPhone::defineVerticalSeparatorImage() {
  if (!verticalSeparator_) return;
  const std::string orientation = landscape() ? "Landscape" : "Portrait";
  verticalSeparator_->setImage(menuImage("holoBarCatalogue" + orientation + (isIPad_ ? "Ipad.png" : "Iphone.png")));
}

void CatalogsMenuIPhone::layoutMenuTitle() {
  if (!displayed_ || !menuTitle_) return;
  menuTitle_->setFrame(menuTitleRectFor(*displayed_));
  menuTitle_->setTextAlignment(0);
  if (shortMenuTitle_) shortMenuTitle_->setFrame({0, 0, view()->bounds().width(), proxy_.topScreenGapSize()});
}

// The bar belongs to the root and search pages, in portrait and full layout only. Pages are
// compared by address; if the root page has gone, the lock gives null, which matches no page.
bool CatalogsMenuIPhone::searchBarShownFor(const CatalogsMenuContent& page) const {
  if (landscape() || minimal()) return false;
  return &page == catalogRootView_.lock().get() || &page == searchPage_.get();
}

void CatalogsMenuIPhone::layoutSearchBar() {
  if (!searchBar_) return;
  const double W = view()->bounds().width(), T = proxy_.topScreenGapSize(), s = proxy_.searchBarHeight();
  // c centres the bar in the header and serves as its side margin. With T 44, s 30 and W 320, c is
  // 7: closed, the bar is the square {283, 7, 30, 30}; open, it is {7, 7, 306, 30}.
  const double c = (T - s) * 0.5;
  searchBar_->setFrame(searchBarIsOpen() ? ui::Rect{c, c, W - 2 * c, s} : ui::Rect{W - s - c, c, s, s});
  searchBar_->setHidden(!displayed_ || !searchBarShownFor(*displayed_));
}

// --- search bar ----------------------------------------------------------------------------

void CatalogsMenuIPhone::openSearchBar() {
  if (!searchBar_) return;
  // The state changes before the animation, so a layout that runs meanwhile already places the
  // header for an open bar.
  searchBar_->setIsClosed(false);
  const double W = view()->bounds().width(), T = proxy_.topScreenGapSize(), s = proxy_.searchBarHeight();
  const double c = (T - s) * 0.5;
  std::weak_ptr<SearchBar> bar = searchBar_;
  ui::View::animate(
      kSearchBarSeconds,
      [this, W, c, s] {
        if (searchBar_) searchBar_->setFrame({c, c, W - 2 * c, s});
        if (menuTitle_) menuTitle_->setAlpha(0);
        if (backButton_) backButton_->setAlpha(0);
      },
      [bar](bool) {
        // The keyboard waits for the end of the animation. By then the header may have been
        // rebuilt or the bar closed again, and in either case no keyboard is raised.
        if (auto b = bar.lock(); b && !b->isClosed()) b->showKeyboard();
      });
}

void CatalogsMenuIPhone::closeSearchBar() {
  if (!searchBar_) return;
  // Marked closed first, because menuTitleRectFor and backButtonRect read this state and would
  // otherwise give the positions outside the screen.
  searchBar_->setIsClosed(true);
  searchBar_->hideKeyboard();
  if (searchPage_) searchPage_->searchBarClosed();
  const double W = view()->bounds().width(), T = proxy_.topScreenGapSize(), s = proxy_.searchBarHeight();
  const double c = (T - s) * 0.5;
  std::weak_ptr<ui::ViewController> alive = weak_from_this();
  ui::View::animate(
      kSearchBarSeconds,
      [this, W, c, s] {
        if (searchBar_) searchBar_->setFrame({W - s - c, c, s, s});
        if (menuTitle_) {
          menuTitle_->setAlpha(1);
          // The title is placed for the search page, which decides whether room is left for a back
          // button, whatever page is displayed.
          menuTitle_->setFrame(menuTitleRectFor(*searchPage_));
        }
        if (backButton_) backButton_->setAlpha(1);
      },
      [this, alive](bool) {
        // The completion uses a bare this, so it stops if the menu was destroyed while the bar was
        // closing.
        if (alive.expired()) return;
        if (backButton_) backButton_->setFrame(backButtonRect());
      });
}

void CatalogsMenuIPhone::searchBarRequiresOpenning() {
  // One touch handler serves both ways. With the bar open, it closes and the menu returns to the
  // search page's parent; with it closed, the bar opens and the search page is pushed unless it is
  // already displayed.
  if (searchBarIsOpen()) {
    searchBar_->hideKeyboard();
    closeSearchBar();
    popContentView(searchPage_->parentViewContent());
    return;
  }
  openSearchBar();
  if (displayed_ != searchPage_) pushContentView(searchPage_);
}

void CatalogsMenuIPhone::searchBarRequiresSearch() {
  // A changed value from a closed bar starts nothing. After a search the bar closes but the search
  // page stays, unlike a touch on the open bar, which leaves it.
  if (!searchBarIsOpen()) return;
  searchPage_->startSearching(searchBar_->text());
  searchBar_->hideKeyboard();
  closeSearchBar();
}

void CatalogsMenuIPhone::layoutSubviews() {
  // Places everything from the current orientation and page, so it has to be called after a change
  // to either, to the icons or to the header. It can be repeated freely and does nothing before
  // the view is loaded.
  if (!isViewLoaded()) return;
  layoutIconSeparator();
  layoutMenuTitle();
  defineVerticalSeparatorImage();
  layoutSearchBar();
  if (backButton_) {
    backButton_->setFrame(backButtonRect());
    // In portrait the picture keeps to the header's left edge, beside the title.
    backButton_->setImageEdgeInsets(landscape() ? ui::EdgeInsets{} : ui::EdgeInsets{0, 10, 0, 40});
  }

  // Landscape positions are measured against the screen width S, portrait ones against the menu's
  // own width W.
  const double W = view()->bounds().width(), S = ui::Screen::main().bounds().width();
  const double I = proxy_.iconContainerSize(), T = proxy_.topScreenGapSize(), m = proxy_.menuItemsMargin();
  const double H = availableHeight();
  const bool land = landscape(), small = minimal();
  CatalogsMenuContent* P = displayed_.get();
  const bool left = P && P->isLeftAligned(), detailed = P && P->isObjectDetailedView();
  if (P && P->isViewLoaded()) {
    ui::Rect f{0, 0, W, H};
    // With icons, the page starts one unit past their column, and a detailed object view also
    // leaves T free at the right. For S 568, I 50 and T 44 that gives {51, 0, 473, H}.
    if (land) f = layoutHasIcons_ ? ui::Rect{I + 1, 0, S - I - 1 - (detailed ? T : 0), H} : ui::Rect{0, 0, S, H};
    P->view()->setFrame(f);
    P->layoutSubviews();
  }
  // The separator is hidden for left-aligned pages and in the minimal layout; a detailed object
  // view hides it in portrait only.
  if (verticalSeparator_) {
    if (land) {
      verticalSeparator_->setFrame({left ? I : S - T, 0, 1, H});
      verticalSeparator_->setHidden(left || small);
    } else {
      verticalSeparator_->setFrame({left ? m : W - m, 0, 1, H});
      verticalSeparator_->setHidden(left || small || detailed);
    }
  }
  const ui::Rect backdrop = land ? ui::Rect{I, 0, S - I, H} : ui::Rect{0, 0, W, H};
  for (ui::View* v : {static_cast<ui::View*>(grid_.get()), static_cast<ui::View*>(stars_.get()),
                      static_cast<ui::View*>(hologram_.get())})
    if (v) v->setFrame(backdrop);
  if (backButton_) backButton_->setHidden(!hasBackButton() || small);
  // The rules differ by orientation: in landscape the page type hides the title, in portrait the
  // minimal layout does. The short title takes over only for a detailed object view in portrait
  // minimal layout.
  if (menuTitle_) menuTitle_->setHidden(land ? (left || detailed) : small);
  if (shortMenuTitle_) shortMenuTitle_->setHidden(land || !(detailed && small));
  setTogglesFrame(true);
  // Comes last because the help is placed by the current geometry; it also means that every full
  // layout may bring up a pending help message.
  displayHelp();
}

// The three buttons share one square, and showToggles decides by alpha which is seen. With S 568
// its x is 404 in landscape; with W 320 it is 256 in portrait. Passing false moves the visibility
// button alone.
void CatalogsMenuIPhone::setTogglesFrame(bool all) {
  const double W = view()->bounds().width(), S = ui::Screen::main().bounds().width();
  const ui::Rect f = landscape() ? ui::Rect{S - 164, 10, 54, 54} : ui::Rect{W - 64, 10, 54, 54};
  if (visibleButton_) visibleButton_->setFrame(f);
  if (!all) return;
  if (idsMagButton_) idsMagButton_->setFrame(f);
  if (tonightFilterButton_) tonightFilterButton_->setFrame(f);
}

// --- toggle buttons ------------------------------------------------------------------------

void CatalogsMenuIPhone::setVisibleButtonImages(bool visibleOnly) {
  // The picture shows the state in force, not the one a press would lead to.
  if (visibleButton_) visibleButton_->setImage(menuImage(artName(visibleOnly ? "visibleButton" : "allButton")));
}

void CatalogsMenuIPhone::setIdsMagButtonImages(bool magnitudes) {
  if (idsMagButton_) idsMagButton_->setImage(menuImage(artName(magnitudes ? "magnitudeButton" : "idButton")));
}

void CatalogsMenuIPhone::setTonightFilterButtonImages() {
  if (tonightFilterButton_) tonightFilterButton_->setImage(menuImage(artName("filterButton")));
}

void CatalogsMenuIPhone::setToggleImages(const CatalogsMenuContent& page) {
  setVisibleButtonImages(page.showVisibleOnly());
  setIdsMagButtonImages(page.showListAsMagnitudes());
  setTonightFilterButtonImages();
}

void CatalogsMenuIPhone::showToggles(const CatalogsMenuContent& page) {
  if (visibleButton_) visibleButton_->setAlpha(page.hasVisibleButton() ? 1 : 0);
  if (idsMagButton_) idsMagButton_->setAlpha(page.hasIdsMagButton() ? 1 : 0);
  if (tonightFilterButton_) tonightFilterButton_->setAlpha(page.hasTonightFilterButton() ? 1 : 0);
}

void CatalogsMenuIPhone::visibleButtonPressed() {
  if (!displayed_ || !displayed_->hasVisibleButton()) return;
  // The local pointer keeps the page alive even if its answer to the toggle replaces displayed_.
  // The flag and the picture change first, so toggleVisibility already finds the new state.
  std::shared_ptr<CatalogsMenuContent> page = displayed_;
  page->setShowVisibleOnly(!page->showVisibleOnly());
  setVisibleButtonImages(page->showVisibleOnly());
  page->toggleVisibility();
}

void CatalogsMenuIPhone::idsMagButtonPressed() {
  if (!displayed_ || !displayed_->hasIdsMagButton()) return;
  // Holds the page and flips the flag before the call, for the same reasons as in
  // visibleButtonPressed.
  std::shared_ptr<CatalogsMenuContent> page = displayed_;
  page->setShowListAsMagnitudes(!page->showListAsMagnitudes());
  setIdsMagButtonImages(page->showListAsMagnitudes());
  page->toggleIdsAndMagnitudes();
}

void CatalogsMenuIPhone::tonightFilterButtonPressed() {
  if (!displayed_ || !displayed_->hasTonightFilterButton()) return;
  if (!tonightFiltersPageMaker()) {
    logLine("CatalogsMenuIPhone: no tonight filters page to open");
    return;
  }
  auto panel = std::make_shared<ModalViewController>();
  panel->setModalViewContent(tonightFiltersPageMaker()());
  // The notification carries a raw pointer and the local owner ends with this function, so a
  // receiver that keeps the panel must take shared ownership before post returns.
  NotificationCenter::defaultCenter().post(kShowModalView, panel.get());
}

// --- help --------------------------------------------------------------------------------

void CatalogsMenuIPhone::displayHelp() {
  if (displayed_ && displayed_->isShortView()) return;
  HelpDisplayManager* help = helpDisplayManager_.get();
  // One message at a time: while one is showing, nothing new is offered. The keys below are tried
  // in order, and the first still needed wins, so the search hint waits for the two on closing the
  // menu.
  if (!help || help->isDisplayingHelp()) return;
  const ui::Size v = view()->bounds().size;
  const double T = proxy_.topScreenGapSize();
  if (help->helpNeededForKey(kMenuCloseOrangeBarHelp)) {
    if (landscape()) {
      // The last argument is the tag that comes back in helpHasBeenAcknownleged: 0 for the bar, 1
      // for the active icon, 2 for the text search. Both places must agree on these numbers.
      help->displayHelp(localized("helpMessage1", "text"), ui::Point{v.width - 150, v.height * 0.5}, 2, 1, this, 0);
      help->displayTouchDescriptor(4, {v.width - 70, v.height * 0.5}, this, 0);
    } else {
      help->displayHelp(localized("helpMessage2", "text"), ui::Point{v.width * 0.5, T + 100}, 1, 0, this, 0);
      help->displayTouchDescriptor(3, {v.width * 0.5, T}, this, 0);
    }
  } else if (help->helpNeededForKey(kMenuCloseActiveIconHelp)) {
    if (landscape())
      help->displayHelp(localized("helpMessage3", "text"),
                        ui::Point{proxy_.compassIconSize(), v.height * 0.5 - proxy_.iconSize() * 0.5}, 6, this, 1);
    else
      help->displayHelp(localized("helpMessage3", "text"), ui::Point{v.width * 0.5, v.height}, 4, this, 1);
  } else if (help->helpNeededForKey(kCatalogsMenuTextualSearchHelp) && !landscape() && displayed_ &&
             displayed_.get() == catalogRootView_.lock().get()) {
    help->displayHelp(localized("helpMessage4", "text"),
                      ui::Point{v.width - proxy_.compassIconSize(), proxy_.compassIconSize()}, 1, this, 2);
  }
}

void CatalogsMenuIPhone::helpHasBeenAcknownleged(int tag) {
  HelpDisplayManager* help = helpDisplayManager_.get();
  if (!help) return;
  // Marks the message with this tag as seen, so that displayHelp passes on to the next key. Tag 0
  // only clears the screen, while 1 and 2 close the help session; an unknown tag returns without a
  // new layout.
  switch (tag) {
    case 0:
      help->helpHasBeenDisplayedForKey(kMenuCloseOrangeBarHelp);
      help->clearHelpScreen();
      break;
    case 1:
      help->helpHasBeenDisplayedForKey(kMenuCloseActiveIconHelp);
      help->closeHelpSession();
      break;
    case 2:
      help->helpHasBeenDisplayedForKey(kCatalogsMenuTextualSearchHelp);
      help->closeHelpSession();
      break;
    default: return;
  }
  // The layout ends in displayHelp, which is how the next message still needed comes up after this
  // one.
  layoutSubviews();
}

}  // namespace velmora
