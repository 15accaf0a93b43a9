// The phone catalogue menu's page stack: pushes, pops, the back button, the direct
// replacement of the shown page and the switches between the full and minimal layouts.
#include <algorithm>

#include "browser/CatalogRootView.h"
#include "browser/CatalogsMenuIPhone.h"
#include "browser/ObjectShortView.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/ui/Screen.h"

namespace velmora {

namespace {

// Only a page whose parent is this menu is detached, so a page that belongs to another controller
// keeps its place there.
void leaveChildren(CatalogsMenuContent& page, ui::ViewController& menu) {
  if (page.parentViewController() == &menu) page.removeFromParentViewController();
}

}  // namespace

// The flag goes to the behaviours of both orientations, so a rotation finds the same answer
// without asking the page again.
void CatalogsMenuIPhone::setBothMinimalViewFlags(bool on) {
  dynamicBehaviorPortrait_->setHasMinimalView(on);
  dynamicBehaviorLandscape_->setHasMinimalView(on);
}

// Pages of other types leave the remembered root as it was. The reference is weak, so it does not
// keep the root alive.
void CatalogsMenuIPhone::rememberRoot(const std::shared_ptr<CatalogsMenuContent>& page) {
  if (dynamic_cast<CatalogRootView*>(page.get())) catalogRootView_ = page;
}

void CatalogsMenuIPhone::showHologramOf(const CatalogsMenuContent& page) {
  if (!hologram_) return;
  // An empty name is passed on as no name at all, so a page without a hologram also replaces the
  // image of the page before it.
  std::string name = page.holographicImageName();
  hologram_->setDisplayedImageName(name.empty() ? std::nullopt : std::optional<std::string>(name));
}

// --- direct replacement --------------------------------------------------------------------

void CatalogsMenuIPhone::setContentView(std::shared_ptr<CatalogsMenuContent> page) {
  // Sets neither the page's parent nor the hologram, and does not call contentDidAppear: the
  // callers below do that themselves once this returns.
  if (!page) return;
  if (displayed_) {
    // Moving the pointer out keeps the old page alive until its view and controller are detached.
    // Giving the page already shown also works, since it is detached and then added again.
    std::shared_ptr<CatalogsMenuContent> old = std::move(displayed_);
    old->cancelPendingInternetAccesses();
    if (old->isViewLoaded()) old->view()->removeFromSuperview();
    leaveChildren(*old, *this);
  }
  displayed_ = page;
  page->setCatalogsMenuContentManager(this);
  view()->addSubview(page->view());
  if (page->parentViewController() != this) addChildViewController(page);
  if (menuTitle_) menuTitle_->setTitle(title(), page->subtitle());
  if (shortMenuTitle_) shortMenuTitle_->setTitle(title());
  const double W = view()->bounds().width(), I = proxy_.iconContainerSize(), T = proxy_.topScreenGapSize();
  const double H = availableHeight();
  // With W 568, I 60, H 320 and T 20, landscape gives x 60, width 508 and height 300; portrait
  // uses the full W by H.
  page->view()->setFrame(landscape() ? ui::Rect{I, 0, W - I, H - T} : ui::Rect{0, 0, W, H});
  setBothMinimalViewFlags(page->hasMinimalView());
}

// --- transitions ---------------------------------------------------------------------------

CatalogsMenuIPhone::TransitionFrames CatalogsMenuIPhone::transitionFrames(Transition kind,
                                                                          const CatalogsMenuContent& P) {
  // Gives the incoming page's start and end, where the shown page goes, and the separator's x at
  // the end. It moves nothing, so the result can be taken before the animation starts.
  const double W = view()->bounds().width(), S = ui::Screen::main().bounds().width();
  const double I = proxy_.iconContainerSize(), T = proxy_.topScreenGapSize(), m = proxy_.menuItemsMargin();
  const double H = availableHeight();
  const bool left = P.isLeftAligned(), detailed = P.isObjectDetailedView();
  if (!landscape()) {
    switch (kind) {
      case Transition::ListPush: return {{W, 0, W, H}, {0, 0, W, H}, {-W, 0, W, H}, left ? m : W - m};
      // The separator ends beyond the left edge: with W 320 and m 10 it stands at -330.
      case Transition::ObjectPush: return {{W, 0, W, H}, {0, 0, W, H}, {-W, 0, W, H}, -W - m};
      case Transition::ListPop:
      case Transition::ObjectPop: return {{-W, 0, W, H}, {0, 0, W, H}, {W, 0, W, H}, left ? m : W - m};
    }
  }
  switch (kind) {
    case Transition::ListPush:
      return {{S, 0, S - I, H}, {I + 1, 0, S - I - 1, H}, {I - S, 0, S - I, H}, left ? I : S - T};
    case Transition::ObjectPush:
      // A detailed page stops T short of the screen's right edge, where the separator goes: with S
      // 568, I 60 and T 20 it runs from 61 for 487 points and ends at 548, which is S - T.
      return {{W, 0, W - I, H},
              {I + 1, 0, S - I - 1 - (detailed ? T : 0), H},
              {I - W, 0, S - I, H},
              left ? I : (detailed ? S - T : S - 2 * m)};
    case Transition::ListPop:
    case Transition::ObjectPop: break;
  }
  // Both landscape pops share these frames. With S 568 and I 60 the page starts at -508 with width
  // 508, just out of sight, and ends at 61 with width 507, so it is laid out again on the way.
  return {{I - S, 0, S - I, H}, {I + 1, 0, S - I - 1, H}, {S, 0, S - I, H}, left ? 0 : S - T};
}

void CatalogsMenuIPhone::push(std::shared_ptr<CatalogsMenuContent> P, Transition kind) {
  // Without a loaded view the push is dropped whole: the page gets no parent and displayed_ stays.
  if (!P || !isViewLoaded()) return;
  const bool objectPush = kind == Transition::ObjectPush;
  // Only an object push closes an open search bar here; a list push leaves it open.
  if (objectPush && searchBarIsOpen()) {
    searchBar_->hideKeyboard();
    closeSearchBar();
  }
  // The page shown at the request; nothing else may hold it once a pop of it follows.
  std::shared_ptr<CatalogsMenuContent> D = displayed_;
  // This link is what backButtonPressed follows later. With nothing shown, the page keeps the
  // parent it already had.
  if (D) P->setParentViewContent(D);
  if (P->parentViewController() != this) addChildViewController(P);
  const TransitionFrames f = transitionFrames(kind, *P);
  const double H = availableHeight();
  const bool land = landscape();
  view()->insertSubviewBelow(P->view(), verticalSeparator_.get());
  P->view()->setFrame(f.start);
  // Laid out at its start frame before the animation, so the page slides in with its contents
  // already in place.
  P->layoutSubviews();
  setTogglesFrame(true);
  ui::View::animate(
      kTransitionSeconds,
      [this, P, D, f, H, land, objectPush] {
        P->view()->setFrame(f.end);
        // A page whose size changes on the way is laid out for where it lands, not left
        // with its start's layout.
        if (f.end.width() != f.start.width() || f.end.height() != f.start.height()) P->layoutSubviews();
        if (D && D->isViewLoaded()) D->view()->setFrame(f.leaving);
        if (verticalSeparator_) verticalSeparator_->setFrame({f.separatorX, 0, 1, H});
        const bool left = P->isLeftAligned(), detailed = P->isObjectDetailedView();
        if (menuTitle_) {
          menuTitle_->setFrame(menuTitleRectFor(*P));
          // Portrait always shows the title. In landscape it fades for a left-aligned page, and
          // for a detailed page only on an object push.
          menuTitle_->setAlpha(land && (left || (objectPush && detailed)) ? 0 : 1);
        }
        showToggles(*P);
        if (backButton_) backButton_->setFrame(backButtonRect());
        if (objectPush) {
          if (hologram_) hologram_->setAlpha(0);
          if (verticalSeparator_ && (!land || left)) verticalSeparator_->setHidden(true);
          if (grid_) grid_->setHidden(true);
          if (stars_) stars_->setHidden(true);
          P->layoutSubviews();
          // The bar stays only in portrait at full height, over the root or while still open. If
          // the root is gone, lock() gives null, which cannot equal P, as P was checked on entry.
          if (searchBar_)
            searchBar_->setHidden(
                !(!land && !minimal() && (P.get() == catalogRootView_.lock().get() || searchBarIsOpen())));
        } else {
          // Undoes the hiding done by an earlier object push, since a list is drawn over the grid
          // and stars.
          if (grid_) grid_->setHidden(false);
          if (stars_) stars_->setHidden(false);
        }
      },
      [this, alive = std::weak_ptr<ui::ViewController>(weak_from_this()), D, P, land, objectPush](bool) {
        if (alive.expired()) return;
        // Only the view goes. The page stays a child controller of the menu, ready for a pop back
        // to it, whereas a page left by a pop gives that up too.
        if (D && D->isViewLoaded() && D != P) D->view()->removeFromSuperview();
        // The shown page changes only here, at the end. Until then displayed_ is still the old
        // page, and a second request made during the slide starts from that one.
        displayed_ = P;
        P->setCatalogsMenuContentManager(this);
        const bool left = P->isLeftAligned(), detailed = P->isObjectDetailedView();
        if (menuTitle_) {
          if (!objectPush) {
            // After the fade, the hidden flag takes over from alpha, so the next transition can
            // start from an opaque title.
            menuTitle_->setAlpha(1);
            menuTitle_->setHidden(land && (left || detailed));
          }
          menuTitle_->setTitle(P->title(), P->subtitle(), true, 0);
        }
        if (backButton_) backButton_->setHidden(!P->hasBackButton());
        if (!objectPush && verticalSeparator_) verticalSeparator_->setHidden(land && left);
        showHologramOf(*P);
        setToggleImages(*P);
        // Called once displayed_ and the manager are set, so whatever the page asks of the menu
        // from here finds it as the shown page.
        P->contentDidAppear();
        layoutSearchBar();
      });
  // Set as soon as the slide starts, not at its end. A list page is always treated as having no
  // minimal view.
  setBothMinimalViewFlags(objectPush ? P->hasMinimalView() : false);
}

// P is the page to return to, not the one leaving; the leaving page is whatever displayed_ holds.
void CatalogsMenuIPhone::pop(std::shared_ptr<CatalogsMenuContent> P, Transition kind) {
  // A pop to no page (no parent) is dropped.
  if (!P || !isViewLoaded()) return;
  const bool objectPop = kind == Transition::ObjectPop;
  std::shared_ptr<CatalogsMenuContent> D = displayed_;
  // The bar is closed only when the search page itself is being left; other pops leave it alone.
  if (D && D == searchPage_ && searchBarIsOpen()) {
    searchBar_->hideKeyboard();
    closeSearchBar();
  }
  // Must come before the animation, whose block compares P with the remembered root to decide
  // whether the search bar shows.
  rememberRoot(P);
  const TransitionFrames f = transitionFrames(kind, *P);
  const double H = availableHeight();
  const bool land = landscape();
  // A pop dresses the header for P before the slide, where a push waits for the end. The back
  // button is only ever hidden here, not shown again.
  showHologramOf(*P);
  if (backButton_ && !P->hasBackButton()) backButton_->setHidden(true);
  if (verticalSeparator_) verticalSeparator_->setHidden(land && P->isLeftAligned());
  if (menuTitle_) menuTitle_->setTitle(P->title(), P->subtitle(), true, 0);
  view()->insertSubviewBelow(P->view(), verticalSeparator_.get());
  P->view()->setFrame(f.start);
  P->layoutSubviews();
  setTogglesFrame(false);
  if (D) {
    // The leaving page stops its work and leaves the children at once; the completion
    // below holds it until its view has slid out.
    D->cancelPendingInternetAccesses();
    leaveChildren(*D, *this);
  }
  ui::View::animate(
      kTransitionSeconds,
      [this, P, D, f, H, land, objectPop] {
        P->view()->setFrame(f.end);
        if (f.end.width() != f.start.width() || f.end.height() != f.start.height()) P->layoutSubviews();
        if (D && D != P && D->isViewLoaded()) D->view()->setFrame(f.leaving);
        if (verticalSeparator_) verticalSeparator_->setFrame({f.separatorX, 0, 1, H});
        if (menuTitle_) {
          menuTitle_->setAlpha(1);
          menuTitle_->setFrame(menuTitleRectFor(*P));
          if (objectPop) menuTitle_->setHidden(land && (P->isLeftAligned() || P->isObjectDetailedView()));
        }
        showToggles(*P);
        // Restores the alpha that an object push set to 0; a list pop alone would leave the
        // hologram invisible.
        if (objectPop && hologram_) hologram_->setAlpha(1);
        if (backButton_) backButton_->setFrame(backButtonRect());
        if (grid_) grid_->setHidden(false);
        if (stars_) stars_->setHidden(false);
        // Left to the list pop, so leaving an object page through the back button settles the bar
        // in the second of its two pops.
        if (!objectPop && searchBar_)
          searchBar_->setHidden(!(!land && !minimal() && P.get() == catalogRootView_.lock().get()));
      },
      [this, alive = std::weak_ptr<ui::ViewController>(weak_from_this()), D, P, land, objectPop](bool) {
        if (alive.expired()) return;
        if (D && D != P && D->isViewLoaded()) D->view()->removeFromSuperview();
        displayed_ = P;
        P->setCatalogsMenuContentManager(this);
        if (!objectPop && menuTitle_) menuTitle_->setHidden(land && (P->isLeftAligned() || P->isObjectDetailedView()));
        setToggleImages(*P);
        layoutSearchBar();
      });
  // The page returned to counts as a list, whatever its own hasMinimalView says.
  setBothMinimalViewFlags(false);
}

void CatalogsMenuIPhone::pushContentView(std::shared_ptr<CatalogsMenuContent> page) {
  // The comparison has to come before the move, which leaves page empty.
  if (page != searchPage_) openedOnItsSearch_ = false;
  push(std::move(page), Transition::ListPush);
}

void CatalogsMenuIPhone::pushObjectContent(std::shared_ptr<CatalogsMenuContent> page) {
  push(std::move(page), Transition::ObjectPush);
}

// Passes a copy on, because page is still needed for the flags. They are set here even when the
// push was dropped for want of a loaded view.
void CatalogsMenuIPhone::pushObjectContentFromRoot(std::shared_ptr<CatalogsMenuContent> page) {
  if (!page) return;
  openedOnItsSearch_ = false;
  pushObjectContent(page);
  setBothMinimalViewFlags(page->hasMinimalView());
}

void CatalogsMenuIPhone::popContentView(std::shared_ptr<CatalogsMenuContent> page) {
  if (page != searchPage_) openedOnItsSearch_ = false;
  pop(std::move(page), Transition::ListPop);
}

void CatalogsMenuIPhone::popObjectContent(std::shared_ptr<CatalogsMenuContent> page) {
  pop(std::move(page), Transition::ObjectPop);
}

void CatalogsMenuIPhone::backButtonPressed() {
  if (!displayed_) return;
  // This copy keeps the parent alive through the pops, which detach the page that refers to it.
  std::shared_ptr<CatalogsMenuContent> parent = displayed_->parentViewContent();
  if (!parent) return;
  if (displayed_->isObjectDetailedView()) {
    // Both pops see the same shown page and run together: the object pop brings the
    // hologram back, the list pop the list's dressing.
    popObjectContent(parent);
    popContentView(parent);
  } else {
    popContentView(parent);
  }
}

// --- the rest of the manager's operations ------------------------------------------------------

void CatalogsMenuIPhone::setTitle(const std::string& title, const std::string&) {
  // Only the short title changes and the subtitle is ignored; the full title takes its text from
  // the page during transitions and replacements.
  if (shortMenuTitle_) shortMenuTitle_->setTitle(title);
}

void CatalogsMenuIPhone::showFullScreenView(std::shared_ptr<ui::ViewController> page) {
  if (!page) return;
  page->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
  // Any controller may be presented, but only a catalogue page is given this menu as its manager,
  // and that before it appears.
  if (auto* content = dynamic_cast<CatalogsMenuContent*>(page.get())) content->setCatalogsMenuContentManager(this);
  presentViewController(std::move(page), true);
}

void CatalogsMenuIPhone::hideFullScreenView() { dismissViewController(true); }

// Goes through the layout behaviour like a swipe up by the user, instead of swapping the page
// directly.
void CatalogsMenuIPhone::requestsMaximalLayout() { dynamicBehavior()->swipeUpDetected(); }

// --- full and minimal layouts ---------------------------------------------------------------

void CatalogsMenuIPhone::switchToMinimalView() {
  // A page that offers no short form stays on display, and nothing is laid out again.
  if (!displayed_ || !displayed_->hasMinimalView()) return;
  if (auto page = displayed_->shortView()) {
    setContentView(page);
    page->contentDidAppear();
    layoutSubviews();
  }
}

// The behaviour tells the new layout after its own resizing has laid the menu out for the
// old one: the titles, back button and page frame follow the new layout here, at once.
void CatalogsMenuIPhone::switchToMaximalView() {
  // Unlike the way down, no flag is tested: a page without an extended form returns none and
  // stays.
  if (!displayed_) return;
  if (auto page = displayed_->extendedView()) {
    setContentView(page);
    page->contentDidAppear();
    layoutSubviews();
  }
}

void CatalogsMenuIPhone::displayObject(const Value& object, char kind, bool useShortView) {
  // Without the short view the request does nothing at all. With it, a kind that has no short page
  // keeps the current page but still gets the layout pass below.
  if (!useShortView) return;
  if (auto page = objectShortViewForKind(kind, object)) {
    setContentView(page);
    page->contentDidAppear();
  }
  layoutSubviews();
}

}  // namespace velmora
