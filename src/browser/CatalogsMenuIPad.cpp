/*
 * Runs the tablet's catalogue menu in one of two layouts: a full one, showing two of the root
 * list, a list page and an object page over a star field, or a minimal one with a single short
 * object page. The panes that are set decide mode(), and layoutSubviews turns the mode into frames
 * and alphas, so a change of pane needs a layout to show. Switching layouts fetches the new page,
 * clears the old layout, builds the new one and lays it out, in that order. The header is built
 * and dropped apart, as it may stand outside the menu's view.
 */
#include "browser/CatalogsMenuIPad.h"

#include <algorithm>

#include "browser/CatalogRootView.h"
#include "browser/CatalogsMenuIPhone.h"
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

// The longer side, whatever the orientation: 1024 by 768 and 768 by 1024 both give 1024, so the
// portrait and landscape behaviours are built with the same full size.
float tabletFullPanelSize() {
  ui::Rect b = ui::Screen::main().bounds();
  return float(std::max(b.width(), b.height()));
}

}  // namespace

CatalogsMenuIPad::CatalogsMenuIPad() : Menu("CatalogsMenuIPad") {
  hasPermanentHeader_ = false;
  tag_ = 0;
  // Made once with the menu, so the search page outlasts the header bars, which are dropped and
  // rebuilt at rotations. The destructor and searchBarRequiresSearch use it without a null check.
  searchPage_ = std::make_shared<CatalogSearchListView>();
  const float size = tabletFullPanelSize();
  // Kept in locals of the concrete type until they are set up, because setLandscapeMode is called
  // on that type before the members take ownership.
  auto portrait = std::make_unique<MinimalOrFullBehavior>(size, proxy_.minimalViewSizePortrait(),
                                                          proxy_.minimalViewSizePortrait() + 100);
  auto landscape = std::make_unique<MinimalOrFullBehavior>(size, proxy_.minimalViewSizeLandscape(),
                                                           proxy_.minimalViewSizeLandscape() + 100);
  landscape->setLandscapeMode(true);
  for (DynamicBehavior* b :
       {static_cast<DynamicBehavior*>(portrait.get()), static_cast<DynamicBehavior*>(landscape.get())}) {
    // Both start at the full size and without a minimal view; layoutSubviews turns that flag on
    // later if the object page shown has a short form.
    b->setInitialPosition(size);
    b->setHasMinimalView(false);
  }
  dynamicBehaviorPortrait_ = std::move(portrait);
  dynamicBehaviorLandscape_ = std::move(landscape);
  // Asks dynamicBehavior(), so it has to follow the two moves above. availableHeight reads the
  // result.
  layoutHasIcons_ = dynamicBehavior()->iconsAreDisplayed();
}

// The delegated constructor sets up a full menu first, and the lines here then override it to
// start small. Each orientation gets its own minimal size as starting position. The object is only
// stored: its page is made by createLayout, once the view loads. The last parameter is not used.
CatalogsMenuIPad::CatalogsMenuIPad(const Value& object, char kind, bool) : CatalogsMenuIPad() {
  dynamicBehavior()->setHasMinimalLayout(true);
  dynamicBehavior()->setHasMinimalView(true);
  dynamicBehaviorLandscape_->setInitialPosition(proxy_.minimalViewSizeLandscape());
  dynamicBehaviorPortrait_->setInitialPosition(proxy_.minimalViewSizePortrait());
  // The kind passes through unsigned char so that it is stored as 0 to 255: where char is signed,
  // the byte 0xE9 would otherwise become -23 instead of 233. createLayout reverses the conversion.
  initialObject_ =
      Value::Dictionary{{"Object", object}, {"Kind", Value(std::int64_t(static_cast<unsigned char>(kind)))}};
}

// Pages are shared and may outlive the menu while holding a plain pointer to it. Clearing that
// pointer turns their later push and pop calls into no-ops. The header views and the short title
// are taken out by hand because they may stand in the panel's header zone.
CatalogsMenuIPad::~CatalogsMenuIPad() {
  clearHeaderBar();
  if (shortMenuTitle_) shortMenuTitle_->removeFromSuperview();
  for (auto* pane : {&catalogRootView_, &listViewContent_, &objectViewContent_, &shortView_})
    if (*pane) (*pane)->setCatalogsMenuContentManager(nullptr);
  searchPage_->setCatalogsMenuContentManager(nullptr);
}

bool CatalogsMenuIPad::landscape() const { return ui::isLandscape(ui::Screen::main().orientation()); }
bool CatalogsMenuIPad::minimal() const { return dynamicBehavior()->hasMinimalLayout(); }

// With night vision on, "backButton" gives "backButtonNightvisionIpad.png"; with it off,
// "backButtonIpad.png".
std::string CatalogsMenuIPad::artName(const std::string& stem) const {
  return stem + (settingsManager_.boolForKey("NightVision") ? "Nightvision" : "") + "Ipad.png";
}

// Accepts null, as does setFrame, so layoutSubviews can treat panes and header parts alike whether
// or not they exist at the moment.
void CatalogsMenuIPad::setAlpha(const std::shared_ptr<ui::View>& v, double alpha) {
  if (v) v->setAlpha(alpha);
}

void CatalogsMenuIPad::setFrame(const std::shared_ptr<ui::View>& v, ui::Rect frame) {
  if (v) v->setFrame(frame);
}

// Tests isViewLoaded before touching view(), so a page whose view is not loaded yields null, which
// setFrame and setAlpha skip.
std::shared_ptr<ui::View> CatalogsMenuIPad::viewOf(const std::shared_ptr<CatalogsMenuContent>& page) {
  return page && page->isViewLoaded() ? page->view() : nullptr;
}

// Derived from the panes at each call, so there is no stored mode to keep in step. 1 is the root
// list with a list page beside it, 2 a list page with an object page, 3 the root list with an
// object page. For instance, a star page whose parent is a star list gives 2, and an object page
// whose parent is the root list gives 3.
int CatalogsMenuIPad::mode() const {
  if (!objectViewContent_) return 1;
  if (listViewContent_ && listViewContent_ != catalogRootView_) return 2;
  return 3;
}

// Returns a reference, so the case without a list needs a member string: a temporary would be gone
// before the caller read it.
const std::string& CatalogsMenuIPad::title() const {
  return listViewContent_ ? listViewContent_->title() : emptyTitle_;
}

// Undoes one thing per call, nearest first: an open search bar, then the search results, then
// whatever the back arrow would do. Returns false when there was nothing to undo here, which
// includes the whole minimal layout.
bool CatalogsMenuIPad::goBack() {
  if (searchBarIsOpen()) {
    closeSearchBar();
    return true;
  }
  if (minimal()) return false;
  // The search's results have no back arrow on a tablet (the root list beside them is the
  // way out): one step back leaves them for what was chosen in the root list, shown as it
  // is shown when chosen there: a catalogue's list in the middle column, the Sun's or the
  // Moon's page over the whole pane beside the root list.
  if (listViewContent_ == searchPage_ && !objectViewContent_) {
    if (openedOnItsSearch_) return false;
    auto* root = dynamic_cast<CatalogRootView*>(catalogRootView_.get());
    auto chosen = root ? root->selectedCatalogsMenuContent() : nullptr;
    if (!chosen) return false;
    if (chosen->isObjectDetailedView())
      pushObjectContentFromRoot(chosen);
    else
      popContentView(chosen);
    return true;
  }
  // As the back arrow on show does: beside a list, an object page's own arrow closes it.
  if (!backButtonShown()) return false;
  backButtonPressed();
  return true;
}

// Has to run after listViewContent_ changes. Having no list pane counts as showing the choice, so
// the root list keeps its mark then.
void CatalogsMenuIPad::listPaneChanged() {
  // The root list lights the catalogue whose list is shown; the search's results are
  // none of them.
  if (auto* root = dynamic_cast<CatalogRootView*>(catalogRootView_.get()))
    root->setChoiceShown(!listViewContent_ || listViewContent_ != searchPage_);
}

// mode() gives 2 only when objectViewContent_ is set, hence no null check. In modes 1 and 3 the
// list pane's flag decides, also when an object page is showing.
bool CatalogsMenuIPad::backButtonShown() const {
  return mode() == 2 ? objectViewContent_->hasBackButton() : hasBackButton();
}

bool CatalogsMenuIPad::hasBackButton() const { return listViewContent_ && listViewContent_->hasBackButton(); }

// --- view life ---------------------------------------------------------------------------

void CatalogsMenuIPad::loadView() {
  auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
  // Needed in landscape, where the object and decoration rectangles run past the right edge by the
  // height of the menu handle.
  root->setClipsToBounds(true);
  root->setBackgroundColor(std::nullopt);
  root->setOpaque(false);
  setView(root);
  // Follows setView, since the width is read from the loaded view. The panes built next have no
  // frames until viewWillAppear lays them out.
  computeLayoutRects();
  createLayout();
}

// viewDidDisappear drops the header, so it is rebuilt at each appearance. Its new views have empty
// frames, which is why a layout must follow.
void CatalogsMenuIPad::viewWillAppear(bool) {
  createHeaderBar();
  layoutSubviews();
}

// In portrait the header may stand in the panel's header zone, where it would stay behind after
// the menu is gone.
void CatalogsMenuIPad::viewDidDisappear(bool) { clearHeaderBar(); }

// The header's parent depends on the orientation, so it is taken down before the turn and built
// again in its new parent by didRotateFromInterfaceOrientation. The icon separator is hidden for
// the same stretch.
void CatalogsMenuIPad::willRotateToInterfaceOrientation(ui::InterfaceOrientation, double) {
  synchronizeBehaviors();
  if (iconSeparator_) iconSeparator_->setHidden(true);
  clearHeaderBar();
}

void CatalogsMenuIPad::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
  if (iconSeparator_) iconSeparator_->setHidden(false);
  createHeaderBar();
  layoutSubviews();
}

// Stops the star ticks while the panel changes size; didStopResizing starts them again, so the two
// must stay paired. There is no star field in the minimal layout, hence the test.
void CatalogsMenuIPad::willStartResizing() {
  if (stars_) stars_->pauseAnimation();
  Menu::willStartResizing();
}

void CatalogsMenuIPad::didStopResizing() {
  if (stars_) stars_->restartAnimation();
  Menu::didStopResizing();
}

// --- geometry ------------------------------------------------------------------------------

double CatalogsMenuIPad::availableHeight() const {
  const double screenH = ui::Screen::main().bounds().height(), T = proxy_.topScreenGapSize();
  if (landscape()) return screenH - T;
  // In portrait the icon row also takes its share when shown. With a screen 1024 high, icons 80,
  // top gap 60 and handle 30, this gives 1024 - 80 - 60 + 15 = 899, or 979 without icons.
  return screenH - (layoutHasIcons_ ? proxy_.iconContainerSize() : 0) - T + proxy_.menuHandleHeight() * 0.5;
}

double CatalogsMenuIPad::menuWidthW() const {
  if (landscape()) return ui::Screen::main().bounds().width();
  // The loaded test comes first so that measuring does not ask for a view that is not there yet;
  // the screen's width stands in until then. The cast is needed because view() is not const.
  return isViewLoaded() ? const_cast<CatalogsMenuIPad*>(this)->view()->bounds().width()
                        : ui::Screen::main().bounds().width();
}

void CatalogsMenuIPad::computeLayoutRects() {
  const double M = proxy_.menuWidth(), I = proxy_.iconContainerSize(), T = proxy_.topScreenGapSize();
  const double h = proxy_.menuHandleHeight(), s = proxy_.searchBarHeight(), w = proxy_.searchBarWidth();
  const double H = availableHeight(), W = menuWidthW();
  LayoutRects& r = rects_;
  if (landscape()) {
    r.leftList = {I, T, M, H};
    r.middleList = {I + M, T, M, H};
    r.object = {I + M, T, W - M - I + h, H};
    r.separator0 = {I, T, 1, H};
    r.separator1 = {I + M - 1, T, 1, H};
    r.separator2 = {I + 2 * M, T, 1, H};
    r.landscapeMenuBar = {I, T, W - I, 1};
    r.hologram = r.object;
    r.decorations = {I, T, W - I + h, H};
    r.backButton = {I, 0, T, T};
    r.toggleButton = {W - 84, T + 20, 64, 64};
    r.minimalContent = isViewLoaded() ? view()->bounds() : ui::Rect{0, 0, W, H};
  } else {
    r.leftList = {0, 0, M, H};
    r.middleList = {M, 0, M, H};
    r.object = {M, 0, W - M, H};
    r.separator0 = {0, 0, 1, H};
    r.separator1 = {M - 1, 0, 1, H};
    r.separator2 = {2 * M, 0, 1, H};
    r.landscapeMenuBar = {I, 0, W - I, 1};
    r.hologram = r.object;
    r.decorations = {0, 0, W, H};
    r.backButton = {0, 0, T, T};
    r.toggleButton = {W - 84, 20, 64, 64};
    r.minimalContent = {0, 0, W, H};
  }
  // Both forms end 10 points from the right edge, so the bar grows leftwards. With W = 1024, s =
  // 40 and w = 300, it starts at 974 when closed and at 714 when open, and ends at 1014 either
  // way.
  r.closedSearchBar = {W - s - 10, (T - s) * 0.5, s, s};
  r.openSearchBar = {W - w - 10, (T - s) * 0.5, w, s};
  // layoutSubviews calls this before it sets the new frames, so an object page must cope with
  // being laid out at its former size first.
  if (objectViewContent_) objectViewContent_->layoutSubviews();
}

// --- building the layouts ----------------------------------------------------------------------

void CatalogsMenuIPad::adopt(const std::shared_ptr<CatalogsMenuContent>& page) {
  // The manager is set even on a page that is already a child, so adopting a page twice does no
  // harm and refreshes its menu.
  page->setCatalogsMenuContentManager(this);
  if (page->parentViewController() != this) addChildViewController(page);
}

// Uses up initialObject_ at the first call, whichever layout is built, so a later layout does not
// bring the old object back. If no short page exists for the kind, the view stays empty and only
// the log tells.
void CatalogsMenuIPad::createLayout() {
  if (minimal()) {
    if (initialObject_) {
      const char kind = char(static_cast<unsigned char>(initialObject_->get("Kind").toInteger()));
      if (auto page = objectShortViewForKind(kind, initialObject_->get("Object")))
        createMinimalLayout(page);
      else
        logLine("Warning cannot create ObjectShortView for kind <%c>", kind);
    }
    initialObject_.reset();
    return;
  }
  initialObject_.reset();
  createFullLayout(nullptr);
}

// The line starts with an empty frame; layoutSubviews places it, and the separator images are set
// apart because they change with the orientation.
std::shared_ptr<ColoredImageView> CatalogsMenuIPad::makeLine() {
  auto line = std::make_shared<ColoredImageView>(ui::Rect{});
  line->setColor(proxy_.holo1Color());
  view()->addSubview(line);
  return line;
}

// Starts transparent: showToggles reveals the button if the list page asks for it.
std::shared_ptr<ui::Button> CatalogsMenuIPad::makeToggleButton(std::function<void()> press) {
  auto button = std::make_shared<ui::Button>(ui::Rect{});
  button->addTarget([press = std::move(press)](ui::Control&) { press(); }, ui::kTouchDown);
  button->setAlpha(0);
  button->setBackgroundColor(std::nullopt);
  view()->addSubview(button);
  return button;
}

// Builds the panes around the given page, or around the root list's current choice when the page
// is null. A detailed object page goes to the object pane with its parent as the list, and other
// pages become the list pane. Nothing is framed here, so the caller must see to a layout
// afterwards.
void CatalogsMenuIPad::createFullLayout(std::shared_ptr<CatalogsMenuContent> page) {
  ui::View& root = *view();
  // After clearFullLayout no list pane is set at this point, so the header starts with the empty
  // title and gets the page's own further down.
  createHeaderBar();
  stars_ = CatalogStarsBackground::make({});
  grid_ = std::make_shared<CatalogGridBackground>(ui::Rect{});
  gradient_ = std::make_shared<CatalogGradientBackground>(ui::Rect{});
  hologram_ = std::make_shared<CatalogHologramView>(ui::Rect{});
  // Added from back to front: stars, grid, gradient and hologram have to precede the pages, or
  // they would cover them.
  root.addSubview(stars_);
  root.addSubview(grid_);
  root.addSubview(gradient_);
  root.addSubview(hologram_);
  auto rootPage = std::make_shared<CatalogRootView>();
  catalogRootView_ = rootPage;
  adopt(rootPage);
  root.addSubview(rootPage->view());
  if (!page) page = rootPage->selectedCatalogsMenuContent();
  if (page && page->isObjectDetailedView()) {
    objectViewContent_ = page;
    // The page's way back: its stored parent, else the list it names as its own (a star's
    // page goes back to the main stars); the root list only when it names none.
    std::shared_ptr<CatalogsMenuContent> parent = page->parentViewContent();
    // The list pane is set even when the object page came alone, so that mode() can tell a
    // catalogue's list from the root list and the back arrow has a page to go by.
    listViewContent_ = parent ? parent : catalogRootView_;
    if (listViewContent_ != catalogRootView_) {
      adopt(listViewContent_);
      root.addSubview(listViewContent_->view());
    }
  } else {
    listViewContent_ = page;
  }
  if (page) {
    adopt(page);
    root.addSubview(page->view());
    if (menuTitle_) menuTitle_->setTitle(page->title(), page->subtitle(), false, 1);
  }
  listPaneChanged();
  separator1_ = makeLine();
  separator2_ = makeLine();
  landscapeMenuBar_ = makeLine();
  landscapeMenuBar_->setImage(menuImage("topBarLandscapeIpad.png"));
  defineSeparatorImages();
  visibleButton_ = makeToggleButton([this] { visibleButtonPressed(); });
  idsMagButton_ = makeToggleButton([this] { idsMagButtonPressed(); });
  tonightFilterButton_ = makeToggleButton([this] { tonightFilterButtonPressed(); });
  tonightFilterButton_->setAlpha(1);
  if (listViewContent_) setToggleImages(*listViewContent_);
  // Called once the page is adopted and its view is in the menu, though before its frame is set.
  if (page) page->contentDidAppear();
  createIconSeparator();
}

// Ends the page's downloads before letting it go. The view is touched only if loaded, and the page
// is detached only while it is this menu's child, as it may have moved to another parent
// meanwhile.
void CatalogsMenuIPad::dropPage(const std::shared_ptr<CatalogsMenuContent>& page) {
  if (!page) return;
  page->cancelPendingInternetAccesses();
  if (page->isViewLoaded()) page->view()->removeFromSuperview();
  if (page->parentViewController() == this) page->removeFromParentViewController();
}

void CatalogsMenuIPad::clearFullLayout() {
  clearHeaderBar();
  // Walks a copy of the list, because removing a view changes the subviews being walked.
  for (auto& v : std::vector<std::shared_ptr<ui::View>>(view()->subviews())) v->removeFromSuperview();
  if (catalogRootView_ && catalogRootView_->parentViewController() == this)
    catalogRootView_->removeFromParentViewController();
  // The root list can also be the list pane. It has just been detached, so it is skipped here, and
  // the comparison has to come before the pointers are reset.
  if (listViewContent_ != catalogRootView_) dropPage(listViewContent_);
  dropPage(objectViewContent_);
  catalogRootView_.reset();
  listViewContent_.reset();
  objectViewContent_.reset();
  // The star field's destructor cancels its timer, so releasing the last pointer also ends the
  // ticks.
  stars_.reset();
  grid_.reset();
  gradient_.reset();
  hologram_.reset();
  iconSeparator_.reset();
  separator1_.reset();
  separator2_.reset();
  landscapeMenuBar_.reset();
  visibleButton_.reset();
  idsMagButton_.reset();
  tonightFilterButton_.reset();
}

void CatalogsMenuIPad::dropShortView() {
  if (!shortView_) return;
  dropPage(shortView_);
  shortView_.reset();
}

// Replaces a short page already showing, so it can be called again for another object. It does not
// take down a full layout: the caller does that first.
void CatalogsMenuIPad::createMinimalLayout(std::shared_ptr<CatalogsMenuContent> shortPage) {
  if (!shortPage) return;
  dropShortView();
  shortView_ = shortPage;
  if (shortMenuTitle_) shortMenuTitle_->removeFromSuperview();
  shortMenuTitle_ = std::make_shared<ShortMenuTitle>(ui::Rect{});
  shortMenuTitle_->setTitle(shortPage->title());
  (headerView_ ? *headerView_ : *view()).addSubview(shortMenuTitle_);
  adopt(shortPage);
  view()->addSubview(shortPage->view());
  shortPage->contentDidAppear();
}

// The title goes separately, since it may stand in the panel's header zone and not among the
// view's subviews.
void CatalogsMenuIPad::clearMinimalLayout() {
  if (shortMenuTitle_) shortMenuTitle_->removeFromSuperview();
  shortMenuTitle_.reset();
  for (auto& v : std::vector<std::shared_ptr<ui::View>>(view()->subviews())) v->removeFromSuperview();
  if (shortView_ && shortView_->parentViewController() == this) shortView_->removeFromParentViewController();
  shortView_.reset();
}

// All the tests come before clearFullLayout, so a page without a short form leaves the full layout
// untouched. The short page must also be fetched first, because clearing releases the object page
// that makes it.
void CatalogsMenuIPad::switchToMinimalView() {
  if (!objectViewContent_ || !objectViewContent_->hasMinimalView()) return;
  auto shortPage = objectViewContent_->shortView();
  if (!shortPage) return;
  clearFullLayout();
  createMinimalLayout(shortPage);
  layoutSubviews();
}

// The reverse of switchToMinimalView, with the same order: the detailed page is obtained from
// shortView_ before clearMinimalLayout drops it.
void CatalogsMenuIPad::switchToMaximalView() {
  if (!shortView_) return;
  auto detailed = shortView_->extendedView();
  if (!detailed) return;
  clearMinimalLayout();
  createFullLayout(detailed);
  layoutSubviews();
}

// Meant for a menu already in its minimal layout: a full layout is not cleared here, and
// layoutSubviews frames the short page only when minimal() holds.
void CatalogsMenuIPad::displayObject(const Value& object, char kind, bool useShortView) {
  if (!useShortView) return;
  auto page = objectShortViewForKind(kind, object);
  if (!page) return;
  createMinimalLayout(page);
  layoutSubviews();
}

// --- laying out ------------------------------------------------------------------------------

void CatalogsMenuIPad::defineSeparatorImages() {
  // Chosen again at each full layout, because the picture depends on the orientation.
  const std::string name = landscape() ? "catalogSeparatorLandscapeIpad.png" : "catalogSeparatorPortraitIpad.png";
  for (auto* line : {&separator1_, &separator2_})
    if (*line) (*line)->setImage(menuImage(name));
}

void CatalogsMenuIPad::layoutMenuTitle() {
  const double T = proxy_.topScreenGapSize(), I = proxy_.iconContainerSize(), W = menuWidthW();
  if (menuTitle_) {
    // Equal margins keep the landscape title centred: with T = 60, I = 80 and W = 1024 it runs
    // from 140 to 884, leaving 140 on either side for the back arrow and the closed search bar.
    menuTitle_->setFrame(landscape() ? ui::Rect{T + I, 0, W - 2 * (T + I), T}
                                     : ui::Rect{0, 0, view()->bounds().width(), T});
    menuTitle_->setTextAlignment(1);
  }
  if (shortMenuTitle_) {
    shortMenuTitle_->setHidden(landscape());
    // The short title's lower edge rests on the end of the top gap, whatever its height.
    shortMenuTitle_->setFrame(
        {proxy_.listSideMargin(), T - proxy_.shortTitleHeight(), view()->bounds().width(), proxy_.shortTitleHeight()});
  }
}

// Brings the screen in line with the current panes, so it can be called at any time and any number
// of times. The minimal layout ends early and leaves the full layout's parts, the minimal view
// flags and the help alone.
void CatalogsMenuIPad::layoutSubviews() {
  if (!isViewLoaded()) return;
  // Must precede computeLayoutRects, whose portrait height depends on it.
  layoutHasIcons_ = dynamicBehavior()->iconsAreDisplayed();
  computeLayoutRects();
  const LayoutRects& r = rects_;
  if (minimal()) {
    layoutMenuTitle();
    if (auto v = viewOf(shortView_)) {
      v->setFrame(r.minimalContent);
      shortView_->layoutSubviews();
    }
    return;
  }
  layoutIconSeparator();
  layoutMenuTitle();
  defineSeparatorImages();
  setFrame(stars_, r.decorations);
  setFrame(grid_, r.decorations);
  setFrame(gradient_, r.decorations);
  setFrame(hologram_, r.hologram);
  setFrame(landscapeMenuBar_, r.landscapeMenuBar);
  if (landscapeMenuBar_) landscapeMenuBar_->setHidden(!landscape());
  setFrame(backButton_, r.backButton);
  // The three buttons share one square, so a page that turns on more than one of their flags gets
  // them stacked on each other.
  for (auto* b : {&visibleButton_, &idsMagButton_, &tonightFilterButton_}) setFrame(*b, r.toggleButton);
  setFrame(searchBar_, searchBarIsOpen() ? r.openSearchBar : r.closedSearchBar);

  auto rootView = viewOf(catalogRootView_);
  // Null when the root list is itself the list pane. Otherwise the calls below would act on the
  // root list a second time, and in mode 3 would set its alpha to 0 just after it was shown.
  auto listView = listViewContent_ != catalogRootView_ ? viewOf(listViewContent_) : nullptr;
  auto objectView = viewOf(objectViewContent_);
  const int m = mode();
  setFrame(rootView, r.leftList);
  // In mode 2 the list page takes over the left column, so the root list stays in its place but
  // transparent.
  setAlpha(rootView, m == 2 ? 0 : 1);
  if (m == 1) {
    setFrame(listView, r.middleList);
    setAlpha(listView, 1);
    setFrame(separator1_, r.separator1);
    setAlpha(separator1_, 1);
    setFrame(separator2_, r.separator2);
    setAlpha(separator2_, 0);
    setAlpha(hologram_, 1);
    if (listViewContent_) showHologramOf(*listViewContent_);
    setAlpha(backButton_, hasBackButton() ? 1 : 0);
    showToggles(listViewContent_.get());
    setAlpha(searchBar_, 1);
    if (listViewContent_) setTitleFrom(*listViewContent_, false);
    if (catalogRootView_) catalogRootView_->layoutSubviews();
    if (listView) listViewContent_->layoutSubviews();
  } else {
    setFrame(listView, r.leftList);
    setAlpha(listView, m == 2 ? 1 : 0);
    setFrame(objectView, r.object);
    setAlpha(objectView, 1);
    // The lines move one column left together with the panes. With I = 80 and M = 320 in
    // landscape, mode 2 shows separator2 at 399 and leaves separator1 transparent at 80, while
    // mode 3 shows separator1 at 399 and hides separator2 at 720.
    setFrame(separator1_, m == 2 ? r.separator0 : r.separator1);
    setAlpha(separator1_, m == 2 ? 0 : 1);
    setFrame(separator2_, m == 2 ? r.separator1 : r.separator2);
    setAlpha(separator2_, m == 2 ? 1 : 0);
    setAlpha(hologram_, 0);
    setAlpha(backButton_, backButtonShown() ? 1 : 0);
    showToggles(nullptr);
    setAlpha(searchBar_, m == 2 ? 0 : 1);
    // Modes 2 and 3 imply an object page, so the pointer is not tested.
    setTitleFrom(*objectViewContent_, false);
    if (listView) listViewContent_->layoutSubviews();
    objectViewContent_->layoutSubviews();
    if (catalogRootView_) catalogRootView_->layoutSubviews();
  }
  const bool hasMinimal = objectViewContent_ && objectViewContent_->hasMinimalView();
  setBothMinimalViewFlags(hasMinimal);
  // Comes last because the search help depends on the search bar's alpha set above.
  displayHelp();
}

// Set on both behaviours, so the flag still holds when a rotation brings the other one into use.
void CatalogsMenuIPad::setBothMinimalViewFlags(bool on) {
  dynamicBehaviorPortrait_->setHasMinimalView(on);
  dynamicBehaviorLandscape_->setHasMinimalView(on);
}

// An empty name, which is what the base page returns, becomes nullopt so that the view gets no
// picture name at all.
void CatalogsMenuIPad::showHologramOf(const CatalogsMenuContent& page) {
  if (!hologram_) return;
  std::string name = page.holographicImageName();
  hologram_->setDisplayedImageName(name.empty() ? std::nullopt : std::optional<std::string>(name));
}

void CatalogsMenuIPad::setTitleFrom(const CatalogsMenuContent& page, bool animated) {
  if (menuTitle_) menuTitle_->setTitle(page.title(), page.subtitle(), animated, 1);
}

// --- header ------------------------------------------------------------------------------------

void CatalogsMenuIPad::createHeaderBar() {
  if (!isViewLoaded()) return;
  // Makes the call repeatable: createFullLayout and viewWillAppear may both build the header for
  // one showing, and without this the first set would stay underneath.
  clearHeaderBar();
  // Without the panel's header zone (a menu not shown yet) the header stands in the menu.
  ui::View& header = (landscape() || !headerView_) ? *view() : *headerView_;
  menuTitle_ = std::make_shared<MenuTitle>(ui::Rect{});
  menuTitle_->setTitle(title(), listViewContent_ ? listViewContent_->subtitle() : std::string(), false, 1);
  header.addSubview(menuTitle_);
  searchBar_ = std::make_shared<SearchBar>(ui::Rect{});
  // A touch opens or closes the bar, a changed value starts the search, and each edit is passed to
  // the search page while typing. The handlers capture this, which is why clearHeaderBar removes
  // them.
  searchBar_->addTarget([this](ui::Control&) { searchBarRequiresOpenning(); }, ui::kTouchDown);
  searchBar_->addTarget([this](ui::Control&) { searchBarRequiresSearch(); }, ui::kValueChanged);
  searchBar_->addTarget(
      [this](ui::Control&) {
        if (searchPage_ && searchBar_) searchPage_->searchFieldChanged(searchBar_->text());
      },
      ui::kEditingChanged);
  header.addSubview(searchBar_);
  backButton_ = std::make_shared<ui::Button>(ui::Rect{});
  backButton_->addTarget([this](ui::Control&) { backButtonPressed(); }, ui::kTouchDown);
  backButton_->setBackgroundColor(std::nullopt);
  backButton_->setAlpha(hasBackButton() ? 1 : 0);
  backButton_->setImage(menuImage(artName("backButton")));
  header.addSubview(backButton_);
}

void CatalogsMenuIPad::clearHeaderBar() {
  for (ui::View* v : {static_cast<ui::View*>(menuTitle_.get()), static_cast<ui::View*>(backButton_.get()),
                      static_cast<ui::View*>(searchBar_.get())})
    if (v) v->removeFromSuperview();
  // Someone else may still hold the bar, and its handlers point to this menu, so they are cut
  // before the pointer is dropped.
  if (searchBar_) searchBar_->removeAllTargets();
  searchBar_.reset();
  menuTitle_.reset();
  backButton_.reset();
}

void CatalogsMenuIPad::setTitle(const std::string& title, const std::string& subtitle) {
  if (menuTitle_) menuTitle_->setTitle(title, subtitle, true, 1);
}

void CatalogsMenuIPad::showFullScreenView(std::shared_ptr<ui::ViewController> page) {
  if (!page) return;
  page->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
  // Set before the page is moved away below. Without a manager, the page's own push and pop
  // requests would do nothing.
  if (auto* content = dynamic_cast<CatalogsMenuContent*>(page.get())) content->setCatalogsMenuContentManager(this);
  presentViewController(std::move(page), true);
}

void CatalogsMenuIPad::hideFullScreenView() { dismissViewController(true); }

void CatalogsMenuIPad::requestsMaximalLayout() { dynamicBehavior()->swipeUpDetected(); }

// --- search bar ----------------------------------------------------------------------------------

void CatalogsMenuIPad::openSearchBar() {
  if (!searchBar_) return;
  const ui::Rect open = rects_.openSearchBar;
  // Held weakly because the header can be rebuilt before the animation ends. The completion also
  // checks that the bar is still open, or a quick second touch would bring up the keyboard for a
  // closed bar.
  std::weak_ptr<SearchBar> bar = searchBar_;
  ui::View::animate(
      kSearchBarSeconds,
      [this, open] {
        setFrame(searchBar_, open);
        setAlpha(menuTitle_, 0);
      },
      [bar](bool) {
        if (auto b = bar.lock(); b && !b->isClosed()) b->showKeyboard();
      });
  // The bar counts as open from the touch: the search page must see it so at once.
  searchBar_->setIsClosed(false);
}

void CatalogsMenuIPad::closeSearchBar() {
  if (!searchBar_) return;
  // Marked closed first, so that the completion of an opening still under way sees it and leaves
  // the keyboard down.
  searchBar_->setIsClosed(true);
  searchBar_->hideKeyboard();
  if (searchPage_) searchPage_->searchBarClosed();
  const ui::Rect closed = rects_.closedSearchBar;
  ui::View::animate(kSearchBarSeconds, [this, closed] {
    setFrame(searchBar_, closed);
    setAlpha(menuTitle_, 1);
  });
}

void CatalogsMenuIPad::searchBarRequiresOpenning() {
  if (!searchBar_) return;
  if (searchBarIsOpen())
    closeSearchBar();
  else
    openSearchBar();
  // Comes after the bar has changed state. The test keeps the search page from being pushed onto
  // itself when a second touch closes the bar.
  if (listViewContent_ != searchPage_) pushContentView(searchPage_);
}

void CatalogsMenuIPad::searchBarRequiresSearch() {
  if (!searchBarIsOpen()) return;
  // The page receives the text before closeSearchBar tells it that the bar has closed, so the
  // search is under way by then.
  searchPage_->startSearching(searchBar_->text());
  closeSearchBar();
}

// --- toggle buttons ---------------------------------------------------------------------------

void CatalogsMenuIPad::setVisibleButtonImages(bool visibleOnly) {
  if (visibleButton_) visibleButton_->setImage(menuImage(artName(visibleOnly ? "visibleButton" : "allButton")));
}

void CatalogsMenuIPad::setIdsMagButtonImages(bool magnitudes) {
  if (idsMagButton_) idsMagButton_->setImage(menuImage(artName(magnitudes ? "magnitudeButton" : "idButton")));
}

void CatalogsMenuIPad::setTonightFilterButtonImages() {
  if (tonightFilterButton_) tonightFilterButton_->setImage(menuImage(artName("filterButton")));
}

void CatalogsMenuIPad::setToggleImages(const CatalogsMenuContent& page) {
  if (page.hasVisibleButton()) setVisibleButtonImages(page.showVisibleOnly());
  if (page.hasIdsMagButton()) setIdsMagButtonImages(page.showListAsMagnitudes());
  if (page.hasTonightFilterButton()) setTonightFilterButtonImages();
}

// Null hides all three, as layoutSubviews does whenever an object page is showing.
void CatalogsMenuIPad::showToggles(const CatalogsMenuContent* page) {
  setAlpha(visibleButton_, page && page->hasVisibleButton() ? 1 : 0);
  setAlpha(idsMagButton_, page && page->hasIdsMagButton() ? 1 : 0);
  setAlpha(tonightFilterButton_, page && page->hasTonightFilterButton() ? 1 : 0);
}

void CatalogsMenuIPad::visibleButtonPressed() {
  // The local pointer keeps the page alive through the call below, even if the list pane changes
  // meanwhile. The flag is flipped before toggleVisibility, so the page finds the new state when
  // it updates.
  std::shared_ptr<CatalogsMenuContent> page = listViewContent_;
  if (!page || !page->hasVisibleButton()) return;
  page->setShowVisibleOnly(!page->showVisibleOnly());
  setVisibleButtonImages(page->showVisibleOnly());
  page->toggleVisibility();
}

void CatalogsMenuIPad::idsMagButtonPressed() {
  std::shared_ptr<CatalogsMenuContent> page = listViewContent_;
  if (!page || !page->hasIdsMagButton()) return;
  page->setShowListAsMagnitudes(!page->showListAsMagnitudes());
  // The picture follows the flag just flipped, and the page is told last, as in
  // visibleButtonPressed.
  setIdsMagButtonImages(page->showListAsMagnitudes());
  page->toggleIdsAndMagnitudes();
}

void CatalogsMenuIPad::tonightFilterButtonPressed() {
  if (!listViewContent_ || !listViewContent_->hasTonightFilterButton()) return;
  auto content = CatalogsMenuIPhone::makeTonightFiltersPage();
  if (!content) {
    logLine("CatalogsMenuIPad: no tonight filters page to open");
    return;
  }
  auto panel = std::make_shared<ModalViewController>();
  panel->setModalViewContent(std::move(content));
  // Only a plain pointer is posted, and the local is this function's sole hold on the panel, so an
  // observer that keeps it needs a shared pointer of its own.
  NotificationCenter::defaultCenter().post(kShowModalView, panel.get());
}

// --- help ----------------------------------------------------------------------------------------

void CatalogsMenuIPad::displayHelp() {
  // Shows one message at most, the first still needed in the order below. The last number in each
  // call is the tag that comes back to helpHasBeenAcknownleged.
  if (shortView_) return;
  HelpDisplayManager* help = helpDisplayManager_.get();
  if (!help || help->isDisplayingHelp()) return;
  const ui::Size v = view()->bounds().size;
  const double T = proxy_.topScreenGapSize();
  if (help->helpNeededForKey(kMenuCloseOrangeBarHelp)) {
    if (landscape()) {
      // Placed by the right edge in landscape: in a view of 1024 by 768 the text is at 874, 384
      // and the touch mark at 954, 384. In portrait both are centred near the top.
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
  } else if (help->helpNeededForKey(kCatalogsMenuTextualSearchHelp) && searchBar_ && searchBar_->alpha() != 0) {
    help->displayHelp(localized("helpMessage4", "text"),
                      ui::Point{v.width - proxy_.compassIconSize(), proxy_.compassIconSize()}, 1, this, 2);
  }
}

// Tags 0, 1 and 2 match the messages of displayHelp. Each is recorded as seen before the layout
// below, or the same message would be found needed again.
void CatalogsMenuIPad::helpHasBeenAcknownleged(int tag) {
  HelpDisplayManager* help = helpDisplayManager_.get();
  if (!help) return;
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
  // A full layout ends in displayHelp, so this is what brings up the next message still due.
  layoutSubviews();
}

}  // namespace velmora
