#pragma once
// The small round views that show downloadable content.
//
// Contents
//   CircleProgressView    a ring with a centred percentage, or a warning sign
//   ProductButton         the state button of one product: check mark, arrow, ring
//                         with the transfer's percentage, "Get" while only listed; a
//                         touch starts the download
//   StoryProductButton    the same for a story: "Play" once installed, a touch opens it
//   productPercentText    "%d%%" of a transfer: progress x 99, so a transfer shows 99% at most
//
// Each is one square of the look's shop button width. The colours are the shared look's
// (red twins in night vision), read at every update. A button is not owned by its
// product: it binds itself (setProduct) and unbinds when either goes away. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "content/Product.h"
#include "menus/ColoredImageView.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

namespace velmora {

std::string productPercentText(float downloadProgress);

class CircleProgressView : public ui::View {
 public:
  explicit CircleProgressView(ui::Rect frame = {});
  // "137%" for 137, with the ring closed above 100.
  void setPercent(float percent);
  // The label shows the warning sign (whatever the flag); with the flag the arc is hidden.
  void setShowError(bool showError);
  bool showError() const { return showError_; }
  float progress() const { return progress_; }
  const ui::Label& label() const { return *label_; }

  void layoutSubviews() override;
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;

 private:
  std::shared_ptr<ui::Label> label_;
  float progress_ = 0;
  bool showError_ = false;
};

class ProductButton : public ui::Control, public ProductAppearance {
 public:
  explicit ProductButton(ui::Rect frame = {});
  ~ProductButton() override;

  // Binds the product (unbinding the one before) and shows its state.
  void setProduct(Product* product);
  Product* product() const { return product_; }

  void updateAppearance() override;
  void productGoesAway(Product& product) override;
  // Run after every update of the look, so that the view holding the button can show
  // more of the product's state (why its last transfer failed).
  void setAppearanceHandler(std::function<void()> handler) { appearanceHandler_ = std::move(handler); }

  const ui::Label& label() const { return *label_; }
  bool checkShown() const { return !successDownloadCheck_->isHidden(); }
  bool arrowShown() const { return !neededDownloadArrow_->isHidden(); }

  void layoutSubviews() override;
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet&, const ui::Event&) override {}

 protected:
  // Whether a touch now starts the product's action.
  virtual bool touchCounts() const;
  double side() const;
  void drawProgressRing(graphics::Context& context, graphics::Color outline) const;

  std::shared_ptr<ui::Label> label_;
  std::shared_ptr<ColoredImageView> successDownloadCheck_;
  std::shared_ptr<ColoredImageView> neededDownloadArrow_;
  graphics::Size successDownloadCheckSize_{};
  graphics::Size neededDownloadArrowSize_{};
  Product* product_ = nullptr;
  std::function<void()> appearanceHandler_;
};

class StoryProductButton : public ProductButton {
 public:
  explicit StoryProductButton(ui::Rect frame = {}) : ProductButton(frame) {}
  void updateAppearance() override;
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;

 protected:
  bool touchCounts() const override;
};

}  // namespace velmora
