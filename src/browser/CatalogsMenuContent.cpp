/*
 * Gives the catalogue pages their common ground: a clear holding view, a way back, and requests
 * handed on to the menu showing them. A request goes from the page through manager_ to the menu,
 * so a page needs its manager set before its push and pop calls have any effect. The way back is
 * the stored parent, or else a page made by one function that all pages share.
 */
#include "browser/CatalogsMenuContent.h"

#include "analytics/Analytics.h"
#include "analytics/AnalyticsDictionaryBuilder.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/ui/View.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

// Built at first use and left undestroyed, so a page can still reach it while other static objects
// are torn down at exit.
CatalogsMenuContent::PageMaker& rootPageMaker() {
  static CatalogsMenuContent::PageMaker& maker = *new CatalogsMenuContent::PageMaker();
  return maker;
}

}  // namespace

CatalogsMenuContent::CatalogsMenuContent(std::string className)
    : proxy_(MenuAppearanceProxy::proxy()),
      settingsManager_(SettingsManager::sharedManager()),
      className_(std::move(className)) {
  setTitle("");
  if (auto tracker = Analytics::sharedInstance().defaultTracker()) {
    tracker->set("&cd", className_);
    tracker->send(AnalyticsDictionaryBuilder::createScreenView().build());
  }
}

CatalogsMenuContent::~CatalogsMenuContent() = default;

void CatalogsMenuContent::setRootPageMaker(PageMaker maker) { rootPageMaker() = std::move(maker); }

std::shared_ptr<CatalogsMenuContent> CatalogsMenuContent::defaultParentViewContent() {
  // Calling an empty std::function throws, so an unregistered maker is caught here and means no
  // parent.
  if (proxy_.isIPad() || !rootPageMaker()) return nullptr;
  return rootPageMaker()();
}

std::shared_ptr<CatalogsMenuContent> CatalogsMenuContent::parentViewContent() {
  return parent_ ? parent_ : defaultParentViewContent();
}

void CatalogsMenuContent::pushContentView(std::shared_ptr<CatalogsMenuContent> page) {
  if (manager_ && page) manager_->pushContentView(std::move(page));
}
void CatalogsMenuContent::popContentView(std::shared_ptr<CatalogsMenuContent> page) {
  if (manager_ && page) manager_->popContentView(std::move(page));
}
void CatalogsMenuContent::pushObjectContent(std::shared_ptr<CatalogsMenuContent> page) {
  if (manager_ && page) manager_->pushObjectContent(std::move(page));
}
void CatalogsMenuContent::popObjectContent(std::shared_ptr<CatalogsMenuContent> page) {
  if (manager_ && page) manager_->popObjectContent(std::move(page));
}
void CatalogsMenuContent::pushObjectContentFromRoot(std::shared_ptr<CatalogsMenuContent> page) {
  if (manager_ && page) manager_->pushObjectContentFromRoot(std::move(page));
}

void CatalogsMenuContent::loadView() {
  auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
  root->setAutoresizesSubviews(true);
  root->setBackgroundColor(std::nullopt);
  root->setOpaque(false);
  setView(root);
  // Comes after setView, so that a page's override of layoutSubviews finds the view in place.
  layoutSubviews();
}

void CatalogsMenuContent::viewWillAppear(bool) { layoutSubviews(); }

void CatalogsMenuContent::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) { layoutSubviews(); }

}  // namespace velmora
