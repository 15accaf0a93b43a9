// The tablet catalogue menu's answers to its pages and the animated transitions between its
// three modes. A transition is a chain of 0.2 s phases; the panes change between phases,
// once the outgoing page has faded out, so from the first completion on they describe the
// target mode. Requests are not queued: one arriving mid-way reads the panes as they are.
#include "browser/CatalogRootView.h"
#include "browser/CatalogsMenuIPad.h"

namespace velmora {

namespace {

// Only x changes, so a page laid out at a shifted frame already has the size it keeps at its
// resting place.
ui::Rect shiftedBy(ui::Rect r, double dx) { return {r.x() + dx, r.y(), r.width(), r.height()}; }

}  // namespace

// Runs step as one animation of kPhaseSeconds and next from its completion; the transitions nest
// these calls to form a chain. The finished flag is ignored, so the chain goes on even after an
// animation that was cut short. Closures passed as next may hold a bare this, hence the weak
// pointer: if the menu has gone by then, the rest of the chain is dropped. An empty next ends the
// chain.
void CatalogsMenuIPad::phase(std::function<void()> step, std::function<void()> next) {
  std::weak_ptr<ui::ViewController> alive = weak_from_this();
  ui::View::animate(kPhaseSeconds, step, [alive, next = std::move(next)](bool) {
    if (next && !alive.expired()) next();
  });
}

// Fills a pane given by reference, which has to be one of the menu's own pane members. The
// previous page is not handled here: callers drop it beforehand, because after the assignment the
// pane no longer names it. The root page's view is not inserted, and frame and alpha are left to
// the caller.
void CatalogsMenuIPad::bringIn(std::shared_ptr<CatalogsMenuContent>& pane,
                               const std::shared_ptr<CatalogsMenuContent>& page) {
  pane = page;
  adopt(page);
  if (page != catalogRootView_) view()->insertSubviewBelow(page->view(), separator2_.get());
  // The address of the reference tells which pane was filled; only the list pane has a change to
  // report.
  if (&pane == &listViewContent_) listPaneChanged();
}

// --- what the pages ask ------------------------------------------------------------------------

void CatalogsMenuIPad::pushContentView(std::shared_ptr<CatalogsMenuContent> page) {
  // A request without a page would leave a pane empty: ignored, as the page base does.
  if (!page || !isViewLoaded() || minimal()) return;
  // The flag outlives only a request for the search page itself; a request for another page ends
  // that state.
  if (page != searchPage_) openedOnItsSearch_ = false;
  if (listViewContent_ == searchPage_ && searchBarIsOpen()) closeSearchBar();
  // The panes choose the transition. No list means an object stands alone (mode 3), and no object
  // means a list alone (mode 1). The root page beside an object is also treated as mode 3, so the
  // object gives way to the new list; another list beside an object is mode 2, where the object
  // stays.
  if (!listViewContent_)
    animateMode3toMode1WithNewList(page);
  else if (!objectViewContent_)
    animateMode1toMode1WithNewList(page, false);
  else if (listViewContent_ == catalogRootView_)
    animateMode3toMode1WithNewList(page);
  else
    animateMode2toMode2WithNewList(page, false);
  setBothMinimalViewFlags(false);
}

// Works like pushContentView, but the page comes in from the left. When there is no list, the
// object on show is replaced by the page, as in a push.
void CatalogsMenuIPad::popContentView(std::shared_ptr<CatalogsMenuContent> page) {
  if (!page || !isViewLoaded() || minimal()) return;
  if (page != searchPage_) openedOnItsSearch_ = false;
  if (listViewContent_) {
    if (listViewContent_ == searchPage_ && searchBarIsOpen()) closeSearchBar();
    if (objectViewContent_)
      animateMode2toMode2WithNewList(page, true);
    else
      animateMode1toMode1WithNewList(page, true);
  } else {
    animateMode3toMode1WithNewList(page);
  }
  setBothMinimalViewFlags(false);
}

// Despite the name, the object pane is kept when a list stands beside it, because popContentView
// then only swaps the list. The flags are cleared here as well because popContentView returns
// before doing so when its guard fails, for example in the minimal layout.
void CatalogsMenuIPad::popObjectContent(std::shared_ptr<CatalogsMenuContent> page) {
  popContentView(std::move(page));
  setBothMinimalViewFlags(false);
}

void CatalogsMenuIPad::pushObjectContent(std::shared_ptr<CatalogsMenuContent> page) {
  if (!page || !isViewLoaded() || minimal()) return;
  // A result chosen with the bar still open: the bar closes without searching again, which
  // would empty the list the user is choosing from.
  if (searchBarIsOpen()) closeSearchBar();
  // A root page in the list pane counts as no list. From a real list the object opens beside it
  // (mode 2); from the root page it opens alone (mode 3). With an object already showing, the same
  // test decides between swapping it in mode 2 or in mode 3.
  if (!objectViewContent_ && listViewContent_ && listViewContent_ != catalogRootView_)
    animateMode1toMode2WithNewObject(page);
  else if (!objectViewContent_)
    animateMode1toMode3WithNewObject(page);
  else if (listViewContent_ && listViewContent_ != catalogRootView_)
    animateMode2toMode2WithNewObject(page);
  else
    animateMode3toMode3WithNewObject(page);
  // Unlike the list requests, which clear both flags, an object page decides for itself whether a
  // minimal view is offered.
  setBothMinimalViewFlags(page->hasMinimalView());
}

// Unlike pushObjectContent, this has no route to mode 2: when no object is showing, the list gives
// way to the new page even if it is not the root page.
void CatalogsMenuIPad::pushObjectContentFromRoot(std::shared_ptr<CatalogsMenuContent> page) {
  if (!page || !isViewLoaded() || minimal()) return;
  openedOnItsSearch_ = false;
  if (listViewContent_ == searchPage_ && searchBarIsOpen()) closeSearchBar();
  if (!objectViewContent_)
    animateMode1toMode3WithNewObject(page);
  else
    animateMode3toMode3WithNewObject(page);
  setBothMinimalViewFlags(page->hasMinimalView());
}

// Back undoes one step according to the mode: with both panes filled the object closes, a lone
// list goes to its parent, and a lone object gives way to the list selected in the root page. If
// the root page has no selected list, the press does nothing.
void CatalogsMenuIPad::backButtonPressed() {
  if (!isViewLoaded() || minimal()) return;
  if (listViewContent_ && objectViewContent_) {
    animateMode2toMode1();
  } else if (listViewContent_) {
    // A list without a way back stays: the pane is never left empty.
    if (auto parent = listViewContent_->parentViewContent()) animateMode1toMode1WithNewList(parent, false);
  } else if (objectViewContent_) {
    if (auto* root = dynamic_cast<CatalogRootView*>(catalogRootView_.get()))
      if (auto list = root->selectedCatalogsMenuContent()) animateMode3toMode1WithNewList(list);
  }
}

// --- the eight transitions ---------------------------------------------------------------------

void CatalogsMenuIPad::animateMode1toMode1WithNewList(std::shared_ptr<CatalogsMenuContent> page, bool fromLeft) {
  if (!page) return;
  // The new page starts at offset d from its resting place and the old one leaves towards -d, so
  // both travel the same way. If kListShift were 40 and fromLeft true, d would be -40: the new
  // page starts 40 to the left and the old one ends 40 to the right.
  const double d = fromLeft ? -kListShift : kListShift;
  std::shared_ptr<CatalogsMenuContent> old = listViewContent_;
  // The root page is neither slid nor faded, so no view is kept for it here.
  auto oldView = old != catalogRootView_ ? viewOf(old) : nullptr;
  phase(
      [this, oldView, d] {
        setFrame(oldView, shiftedBy(rects_.middleList, -d));
        setAlpha(oldView, 0);
      },
      [this, old, page, d] {
        // A request for the page already shown makes old and page the same; dropping it would
        // remove the page that is about to be brought in. The root page is not dropped either.
        if (old != catalogRootView_ && old != page) dropPage(old);
        bringIn(listViewContent_, page);
        // Frame and alpha are set outside an animation, so the page jumps unseen to its starting
        // point and is laid out there; the next phase animates from these values.
        page->view()->setFrame(shiftedBy(rects_.middleList, d));
        page->view()->setAlpha(0);
        page->layoutSubviews();
        setTitleFrom(*page);
        setAlpha(backButton_, page->hasBackButton() ? 1 : 0);
        setAlpha(searchBar_, 1);
        phase(
            [this, page] {
              page->view()->setFrame(rects_.middleList);
              page->view()->setAlpha(1);
              showToggles(page.get());
              setAlpha(hologram_, 1);
            },
            [this, page] {
              setToggleImages(*page);
              showHologramOf(*page);
              // The page hears that it has appeared only once it stands in its final frame at full
              // alpha.
              page->contentDidAppear();
            });
      });
}

// Same two phases as in mode 1, but in the left column and with the object left in place. The back
// button shows whatever the new list says, because in mode 2 it closes the object. The title goes
// on naming the object.
void CatalogsMenuIPad::animateMode2toMode2WithNewList(std::shared_ptr<CatalogsMenuContent> page, bool fromLeft) {
  if (!page) return;
  const double d = fromLeft ? -kListShift : kListShift;
  std::shared_ptr<CatalogsMenuContent> old = listViewContent_;
  auto oldView = old != catalogRootView_ ? viewOf(old) : nullptr;
  phase(
      [this, oldView, d] {
        setFrame(oldView, shiftedBy(rects_.leftList, -d));
        setAlpha(oldView, 0);
      },
      [this, old, page, d] {
        if (old != catalogRootView_ && old != page) dropPage(old);
        bringIn(listViewContent_, page);
        page->view()->setFrame(shiftedBy(rects_.leftList, d));
        page->view()->setAlpha(0);
        page->layoutSubviews();
        showToggles(nullptr);
        setAlpha(backButton_, 1);
        setAlpha(searchBar_, 0);
        // This runs a phase after the request, so the object pane is tested again rather than
        // taken as filled.
        if (objectViewContent_) setTitleFrom(*objectViewContent_);
        phase(
            [this, page] {
              page->view()->setFrame(rects_.leftList);
              page->view()->setAlpha(1);
            },
            [page] { page->contentDidAppear(); });
      });
}

// Swaps the object without sliding: the old one fades out, the new one fades in at the same frame,
// and the list pane is untouched.
void CatalogsMenuIPad::animateMode2toMode2WithNewObject(std::shared_ptr<CatalogsMenuContent> page) {
  if (!page) return;
  std::shared_ptr<CatalogsMenuContent> old = objectViewContent_;
  phase([oldView = viewOf(old)] { setAlpha(oldView, 0); },
        [this, old, page] {
          if (old != page) dropPage(old);
          bringIn(objectViewContent_, page);
          page->view()->setFrame(rects_.object);
          page->layoutSubviews();
          page->view()->setAlpha(0);
          showToggles(nullptr);
          setAlpha(backButton_, 1);
          setAlpha(searchBar_, 0);
          setTitleFrom(*page);
          phase([page] { page->view()->setAlpha(1); }, [page] { page->contentDidAppear(); });
        });
}

// Differs from the mode 2 swap in the header: the back button follows the page and the search bar
// stays visible, as no list occupies the left column.
void CatalogsMenuIPad::animateMode3toMode3WithNewObject(std::shared_ptr<CatalogsMenuContent> page) {
  if (!page) return;
  std::shared_ptr<CatalogsMenuContent> old = objectViewContent_;
  phase([oldView = viewOf(old)] { setAlpha(oldView, 0); },
        [this, old, page] {
          if (old != page) dropPage(old);
          bringIn(objectViewContent_, page);
          page->view()->setFrame(rects_.object);
          page->layoutSubviews();
          page->view()->setAlpha(0);
          showToggles(nullptr);
          setAlpha(backButton_, page->hasBackButton() ? 1 : 0);
          setAlpha(searchBar_, 1);
          setTitleFrom(*page);
          phase([page] { page->view()->setAlpha(1); }, [page] { page->contentDidAppear(); });
        });
}

// Three phases: the root page fades out, the list slides to the left column while the separators
// move, and then the object fades in. The object is in its pane from the first completion but
// stays transparent until the last phase.
void CatalogsMenuIPad::animateMode1toMode2WithNewObject(std::shared_ptr<CatalogsMenuContent> page) {
  if (!page) return;
  phase([rootView = viewOf(catalogRootView_)] { setAlpha(rootView, 0); },
        [this, page] {
          // The second separator is hidden before it is moved, so its jump is not seen; the next
          // phase fades it in at the new place.
          setAlpha(separator2_, 0);
          setFrame(separator2_, rects_.separator1);
          // The object pane is the page's from here on: the panes describe mode 2.
          bringIn(objectViewContent_, page);
          page->view()->setFrame(rects_.object);
          page->view()->setAlpha(0);
          // The list view is read here, after the first phase, so it is whichever list the pane
          // holds by now.
          phase(
              [this, listView = viewOf(listViewContent_)] {
                setFrame(listView, rects_.leftList);
                setAlpha(separator2_, 1);
                setFrame(separator1_, rects_.separator0);
              },
              [this, page] {
                page->view()->setFrame(rects_.object);
                page->layoutSubviews();
                showToggles(nullptr);
                setAlpha(backButton_, 1);
                setAlpha(searchBar_, 0);
                setTitleFrom(*page);
                phase(
                    [this, page] {
                      page->view()->setAlpha(1);
                      setAlpha(separator1_, 0);
                    },
                    [page] {
                      page->layoutSubviews();
                      page->contentDidAppear();
                    });
              });
        });
}

// Reverses the move into mode 2: the object fades out, then the list slides back to the middle as
// the root page fades in.
void CatalogsMenuIPad::animateMode2toMode1() {
  std::shared_ptr<CatalogsMenuContent> old = objectViewContent_;
  phase([oldView = viewOf(old)] { setAlpha(oldView, 0); },
        [this, old] {
          // Another request may have filled the pane during the fade; only the object that was
          // faded out is removed from it.
          if (old == objectViewContent_) {
            dropPage(old);
            objectViewContent_.reset();
          }
          // Puts the separators where mode 2 leaves them, with the first one transparent, so the
          // next phase starts from known positions.
          setAlpha(separator2_, 1);
          setFrame(separator2_, rects_.separator1);
          setAlpha(separator1_, 0);
          setFrame(separator1_, rects_.separator0);
          std::shared_ptr<CatalogsMenuContent> list = listViewContent_;
          phase(
              [this, list] {
                // A null view is passed for the root page so that it is not moved into the middle
                // column.
                setFrame(viewOf(list != catalogRootView_ ? list : nullptr), rects_.middleList);
                setAlpha(viewOf(catalogRootView_), 1);
                setFrame(separator2_, rects_.separator2);
                setAlpha(separator2_, 0);
                setFrame(separator1_, rects_.separator1);
                setAlpha(separator1_, 1);
                showToggles(list.get());
                setAlpha(backButton_, list && list->hasBackButton() ? 1 : 0);
                setAlpha(hologram_, 1);
                setAlpha(searchBar_, 1);
              },
              [this, list] {
                if (!list) return;
                setToggleImages(*list);
                showHologramOf(*list);
                setTitleFrom(*list);
                list->contentDidAppear();
              });
        });
}

void CatalogsMenuIPad::animateMode1toMode3WithNewObject(std::shared_ptr<CatalogsMenuContent> page) {
  if (!page) return;
  std::shared_ptr<CatalogsMenuContent> oldList = listViewContent_;
  auto oldView = oldList != catalogRootView_ ? viewOf(oldList) : nullptr;
  phase([oldView] { setAlpha(oldView, 0); },
        [this, oldList, page] {
          if (oldList != catalogRootView_) dropPage(oldList);
          // The root page is not dropped, yet it leaves the list pane like any other list. The
          // test spares a list that arrived during the fade. As bringIn is not what empties the
          // pane, the change is reported by hand.
          if (listViewContent_ == oldList) {
            listViewContent_.reset();
            listPaneChanged();
          }
          bringIn(objectViewContent_, page);
          page->view()->setFrame(rects_.object);
          page->layoutSubviews();
          page->view()->setAlpha(0);
          setFrame(separator2_, rects_.separator2);
          showToggles(nullptr);
          setAlpha(backButton_, page->hasBackButton() ? 1 : 0);
          setAlpha(searchBar_, 1);
          setTitleFrom(*page);
          phase([page] { page->view()->setAlpha(1); },
                [page] {
                  page->layoutSubviews();
                  page->contentDidAppear();
                });
        });
}

// Closes the lone object and shows a list in the middle column. The list fades in where it stands,
// without the sideways slide used between lists.
void CatalogsMenuIPad::animateMode3toMode1WithNewList(std::shared_ptr<CatalogsMenuContent> page) {
  if (!page) return;
  std::shared_ptr<CatalogsMenuContent> old = objectViewContent_;
  phase([oldView = viewOf(old)] { setAlpha(oldView, 0); },
        [this, old, page] {
          if (old == objectViewContent_) {
            dropPage(old);
            objectViewContent_.reset();
          }
          // The root page takes the pane without bringIn and without a new frame or alpha, so the
          // last phase has nothing to fade in for it.
          if (page == catalogRootView_) {
            listViewContent_ = page;
            listPaneChanged();
          } else {
            // A list can still be in the pane at this point; it is dropped before the assignment
            // in bringIn overwrites the only reference to it here.
            if (listViewContent_ && listViewContent_ != catalogRootView_ && listViewContent_ != page)
              dropPage(listViewContent_);
            bringIn(listViewContent_, page);
            page->view()->setAlpha(0);
            page->view()->setFrame(rects_.middleList);
            page->layoutSubviews();
          }
          setFrame(separator2_, rects_.separator2);
          showToggles(page.get());
          setAlpha(backButton_, page->hasBackButton() ? 1 : 0);
          setAlpha(hologram_, 1);
          setToggleImages(*page);
          showHologramOf(*page);
          setTitleFrom(*page);
          setAlpha(searchBar_, 1);
          phase(
              [this, page] {
                if (page != catalogRootView_) page->view()->setAlpha(1);
              },
              [page] { page->contentDidAppear(); });
        });
}

}  // namespace velmora
