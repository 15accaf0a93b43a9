/*
 * Runs a full-screen panel around a stack of pages. The first page is stored by
 * setModalViewContent, loadView builds the frame around it, and viewWillAppear puts the top page's
 * view into the container. Push and pop then slide two page views past each other. displayed_ is a
 * bare pointer to a page that stack_ owns, and it changes only when a slide has ended, so during a
 * slide it can differ from the top of the stack.
 */
#include "menus/ModalViewController.h"

#include <set>

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Screen.h"

namespace velmora {

namespace {
// The panels alive now: a notification's object is only used as a panel when it is one.
std::set<const void*>& livePanels() {
  // Allocated once and never deleted, so a panel destroyed late in the program's exit can still
  // take itself out of the set.
  static std::set<const void*>& s = *new std::set<const void*>();
  return s;
}
const std::string& emptyTitle() {
  static const std::string& s = *new std::string();
  return s;
}
// In this case the title and the top separator are hidden and the page gets their height as well.
bool phoneLandscape() {
  auto& screen = ui::Screen::main();
  return screen.idiom() != ui::UserInterfaceIdiom::Pad && ui::isLandscape(screen.orientation());
}
}  // namespace

ModalViewController::ModalViewController() { livePanels().insert(this); }

ModalViewController::~ModalViewController() { livePanels().erase(this); }

// The address is looked up before it is used as a panel, so a foreign or stale pointer is not
// dereferenced. The poster must pass the ModalViewController pointer itself: the class has several
// bases, and a pointer to one of them may hold another address.
ModalViewController* ModalViewController::fromNotificationObject(const void* object) {
  if (!object || !livePanels().count(object)) return nullptr;
  return static_cast<ModalViewController*>(const_cast<void*>(object));
}

const std::string& ModalViewController::title() const { return displayed_ ? displayed_->title() : emptyTitle(); }

void ModalViewController::setModalViewContent(std::shared_ptr<ModalViewContent> page) {
  // Must precede stack_.clear(), which may destroy the page that displayed_ points to.
  if (displayed_ && displayed_->isViewLoaded()) displayed_->view()->removeFromSuperview();
  stack_.clear();
  displayed_ = page.get();
  if (page) {
    page->setModalViewContentManager(this);
    stack_.push_back(std::move(page));
  }
}

void ModalViewController::loadView() {
  auto& proxy = MenuAppearanceProxy::proxy();
  const double T = proxy.topScreenGapSize();
  const bool pad = proxy.isIPad(), night = proxy.nightVision();
  auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
  root->setAutoresizesSubviews(true);
  root->setBackgroundColor(proxy.backgroundColor2());
  setView(root);

  topGlow_ = std::make_shared<ColoredImageView>();
  topGlow_->setImage(menuImage("modalGlowIphone.png"));
  topGlow_->setColor(proxy.holo1Color());
  topGlow_->setUserInteractionEnabled(false);

  menuTitle_ = std::make_shared<MenuTitle>();
  menuTitle_->setTitle(title(), "");
  menuTitle_->setTextAlignment(1);

  auto band = [](graphics::Color c) {
    auto v = std::make_shared<ui::View>();
    v->setBackgroundColor(c);
    return v;
  };
  bottomMarginView_ = band(proxy.backgroundColor());
  topSeparator_ = band(proxy.baseColor());
  bottomSeparator_ = band(proxy.baseColor());
  container_ = std::make_shared<ui::View>();
  container_->setBackgroundColor(std::nullopt);
  container_->setOpaque(false);
  container_->setClipsToBounds(true);

  // The close button shows the crossed idiom's picture, as every close button does.
  closeButton_ = std::make_shared<ui::Button>();
  closeButton_->setImage(menuImage(pad ? (night ? "closeButtonNightvisionIphone.png" : "closeButtonIphone.png")
                                       : (night ? "closeButtonNightvisionIpad.png" : "closeButtonIpad.png")));
  closeButton_->addTarget([this](ui::Control&) { closedButtonPressed(); }, ui::kTouchDown);
  // The state comes from the page set so far; without a page both buttons stay hidden.
  closeButton_->setHidden(!hasCloseButton());
  // The picture sits in the part of the square the insets leave (near the screen's edge).
  closeButton_->setContentEdgeInsets({0, T - 30, 0, 10});
  closeButton_->setBackgroundColor(std::nullopt);

  backButton_ = std::make_shared<ui::Button>();
  backButton_->setImage(menuImage(pad ? (night ? "backButtonNightvisionIpad.png" : "backButtonIpad.png")
                                      : (night ? "backIconNightvisionIphone.png" : "backIconIphone.png")));
  backButton_->addTarget([this](ui::Control&) { popModalViewContent(); }, ui::kTouchDown);
  backButton_->setHidden(!hasBackButton());
  // Mirrors the close button's insets: with T = 64 the picture gets 64 - 10 - 34 = 20 points of
  // width, close to the left edge.
  backButton_->setContentEdgeInsets({0, 10, 0, T - 30});
  backButton_->setBackgroundColor(std::nullopt);

  // The order is the stacking order. In phone landscape the container reaches the top of the
  // screen, so the buttons must come after it to stay visible and touchable.
  for (auto v :
       std::initializer_list<std::shared_ptr<ui::View>>{topGlow_, menuTitle_, bottomMarginView_, topSeparator_,
                                                        bottomSeparator_, container_, closeButton_, backButton_})
    root->addSubview(v);
  layoutSubviews();
}

void ModalViewController::viewWillAppear(bool) {
  // Sizes the container first, because the page takes its bounds below.
  layoutSubviews();
  displayed_ = stack_.empty() ? nullptr : stack_.back().get();
  if (displayed_) {
    auto& page = displayed_->view();
    page->setFrame(container_->bounds());
    container_->addSubview(page);
  }
}

void ModalViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) { layoutSubviews(); }

void ModalViewController::layoutSubviews() {
  // The subviews used below are created in loadView, so a call before that has nothing to place.
  if (!isViewLoaded()) return;
  auto& proxy = MenuAppearanceProxy::proxy();
  const double T = proxy.topScreenGapSize(), G = proxy.menuItemsMargin();
  const ui::Rect screen = ui::Screen::main().bounds();
  const double W = screen.width(), H = screen.height();
  const bool compact = phoneLandscape();
  topSeparator_->setHidden(compact);
  topSeparator_->setFrame({0, T, W, 2});
  bottomSeparator_->setFrame({0, H - G, W, 2});
  bottomMarginView_->setFrame({0, H - G, W, G});
  closeButton_->setFrame({W - T, 0, T, T});
  backButton_->setFrame({0, 0, T, T});
  // On a 768 by 1024 screen with T = 64 and G = 50 the page area starts at 64 and is 1024 - 64 -
  // 50 = 910 high. The page's frame is set after this, as it copies the container's bounds.
  container_->setFrame(compact ? ui::Rect{0, 0, W, H - G} : ui::Rect{0, T, W, H - T - G});
  if (displayed_ && displayed_->isViewLoaded()) displayed_->view()->setFrame(container_->bounds());
  topGlow_->setFrame({0, 0, W, kTopGlowHeight});
  // This can run before the page's own view is loaded, for instance from the panel's loadView, so
  // an override must not count on its controls being there.
  if (displayed_) displayed_->layoutSubviews();
  layoutMenuTitle();
}

void ModalViewController::layoutMenuTitle() {
  const ui::Rect screen = ui::Screen::main().bounds();
  menuTitle_->setFrame({0, 0, screen.width(), MenuAppearanceProxy::proxy().topScreenGapSize()});
  menuTitle_->setHidden(phoneLandscape());
}

void ModalViewController::pushModalViewContent(std::shared_ptr<ModalViewContent> page) {
  if (!page || !isViewLoaded()) return;
  const ui::Rect F = container_->frame();
  ModalViewContent* shown = displayed_;
  ModalViewContent* coming = page.get();
  // The stack grows at once, while displayed_ and the page's manager follow when the slide ends.
  // Until then, a newly pushed page's own push and pop requests do nothing.
  stack_.push_back(page);
  auto& comingView = coming->view();
  comingView->setFrame({F.width(), 0, F.width(), F.height()});
  container_->addSubview(comingView);
  menuTitle_->setTitle(coming->title(), "", true);
  // The first block captures locals by reference, so it must run before this function returns. The
  // completion runs later and therefore holds both pages by shared pointer, and checks that the
  // panel is still alive before touching it.
  ui::View::animate(
      kPageSlideDuration,
      [&] {
        comingView->setFrame({0, 0, F.width(), F.height()});
        if (shown && shown->isViewLoaded()) shown->view()->setFrame({-F.width(), 0, F.width(), F.height()});
        backButton_->setHidden(!coming->hasBackButton());
      },
      [this, alive = weak_from_this(), page,
       shownRef = shown ? std::static_pointer_cast<ModalViewContent>(shown->shared_from_this()) : nullptr](bool) {
        if (alive.expired()) return;
        // If the page already on display is pushed again, its view must stay in the container.
        if (shownRef && shownRef->isViewLoaded() && shownRef.get() != page.get())
          shownRef->view()->removeFromSuperview();
        displayed_ = page.get();
        page->setModalViewContentManager(this);
      });
}

void ModalViewController::popModalViewContent() {
  // The bottom page cannot be popped; the panel is left by closing it.
  if (stack_.size() < 2 || !isViewLoaded()) return;
  const ui::Rect F = container_->frame();
  std::shared_ptr<ModalViewContent> top = stack_.back();
  std::shared_ptr<ModalViewContent> under = stack_[stack_.size() - 2];
  auto& underView = under->view();
  underView->setFrame({-F.width(), 0, F.width(), F.height()});
  container_->addSubview(underView);
  menuTitle_->setTitle(under->title(), "", true);
  ui::View::animate(
      kPageSlideDuration,
      [&] {
        underView->setFrame({0, 0, F.width(), F.height()});
        if (top->isViewLoaded()) top->view()->setFrame({F.width(), 0, F.width(), F.height()});
        backButton_->setHidden(!under->hasBackButton());
      },
      [this, alive = weak_from_this(), top, under](bool) {
        if (alive.expired()) return;
        if (top->isViewLoaded()) top->view()->removeFromSuperview();
        displayed_ = under.get();
        // The page leaves the stack only now, so a second pop during the slide picks the same top
        // page. With A, B, C and two quick presses, the first completion drops C; the second finds
        // B on top and leaves it.
        if (!stack_.empty() && stack_.back() == top) stack_.pop_back();
      });
}

void ModalViewController::closedButtonPressed() { NotificationCenter::defaultCenter().post(kHideModalView, nullptr); }

}  // namespace velmora
