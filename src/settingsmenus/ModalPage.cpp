#include "settingsmenus/ModalPage.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace velmora {

namespace {

// Calls back into its page to lay out; the page clears the callback when it goes, so a view
// kept longer by someone else lays out nothing.
class PageView : public ui::View {
 public:
  PageView(ui::Rect frame, std::weak_ptr<std::function<void()>> layout) : View(frame), layout_(std::move(layout)) {}
  void layoutSubviews() override {
    if (auto layout = layout_.lock(); layout && *layout) (*layout)();
  }

 private:
  std::weak_ptr<std::function<void()>> layout_;
};

}  // namespace

ModalPage::~ModalPage() {
  if (layout_) *layout_ = nullptr;
}

void ModalPage::pushContentView(std::shared_ptr<ModalPage> page) {
  if (!page) return;
  if (!pushHandler_) {
    logLine("modal page: no panel takes the page \"%s\"", page->title().c_str());
    return;
  }
  pushHandler_(std::move(page));
}

std::shared_ptr<ui::View> ModalPage::makePageView() {
  layout_ = std::make_shared<std::function<void()>>([this] { layoutSubviews(); });
  auto view = std::make_shared<PageView>(ui::Screen::main().bounds(), layout_);
  view->setClipsToBounds(true);
  view->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  view->setOpaque(false);
  view->setBackgroundColor(graphics::Color::clear());
  return view;
}

}  // namespace velmora
