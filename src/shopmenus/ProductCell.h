#pragma once
// One row of the downloads list: a product's title, its size and version line, its
// thumbnail with a fade at the bottom, its abstract (as high as the thumbnail, or whole
// once expanded), its state button, a plus/minus button that asks the list to expand or
// collapse the row, and for the photo-sharing package a "More..." button that opens the
// credentials page.
//
// Contents
//   reuseIdentifier        "ProductCellTableViewCell_ID"
//   setProduct(p, extended)  shows a product; every text is set (or cleared) each time, so a
//                          reused cell never keeps the previous product's texts
//   heightForProduct       the row height: 194 / 249 collapsed, the measured abstract expanded
//   setPlusButtonAction    what a touch on the plus/minus button or on the row asks
//
// The night-vision choice of the pictures is fixed when the cell is made. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "content/ProductButton.h"
#include "menus/ColoredImageView.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"

namespace velmora {

class MenuAppearanceProxy;

class ProductCellTableViewCell : public ui::TableViewCell {
 public:
  static std::string reuseIdentifier() { return "ProductCellTableViewCell_ID"; }
  explicit ProductCellTableViewCell(std::string reuseIdentifier = ProductCellTableViewCell::reuseIdentifier());
  ~ProductCellTableViewCell() override;

  void setProduct(Product* product, bool extended);
  Product* product() const { return product_; }
  static double heightForProduct(Product* product, bool extended, double wantedWidth, bool narrowDisplay);

  void setPlusButtonAction(std::function<void(Product*)> action) { plusButtonAction_ = std::move(action); }

  void layoutSubviews() override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesBegan(const ui::TouchSet&, const ui::Event&) override {}

  const ui::Label& titleLabel() const { return *titleLabel_; }
  const ui::Label& infoLabel() const { return *infoLabel_; }
  const ui::TextView& legendLabel() const { return *legendLabel_; }
  ui::Button& plusButton() { return *button_; }
  ui::Button& credentialButton() { return *velmoraShareCredentialButton_; }
  ProductButton& productButton() { return *productButton_; }
  const NightVisionImageView& productIcon() const { return *productIcon_; }

 private:
  void setButtonImage();
  // The size and version text, or why the product's last transfer failed.
  void showInfoText();
  void buttonPressed();
  void velmoraShareCredentialButtonPressed();

  MenuAppearanceProxy& proxy_;
  std::shared_ptr<ui::Button> button_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::TextView> legendLabel_;
  std::shared_ptr<ui::Label> infoLabel_;
  std::shared_ptr<ui::Button> velmoraShareCredentialButton_;
  std::shared_ptr<ProductButton> productButton_;
  std::shared_ptr<ColoredImageView> topDownloadBar_, bottomDownloadBar_;
  std::shared_ptr<NightVisionImageView> productIcon_;
  std::shared_ptr<ColoredImageView> horizontalGradient_;
  Product* product_ = nullptr;
  bool isExtented_ = false;
  bool isNightVision_ = false;
  std::function<void(Product*)> plusButtonAction_;
  std::string locale_;
  // The size part of the info line; the version part follows the product's state.
  std::string sizeText_;
  std::string infoText() const;
};

}  // namespace velmora
