#pragma once
// One row of the stories menu: a story's title and cover, its button (download, or
// "Play" once installed), its size and version line, where and when its sky can be seen
// with its difficulty, twelve month letters marking its good months, and its abstract.
//
// Contents
//   StoriesCellMonthIndicator      one month letter: filled when selected, outlined otherwise
//   StoriesCellBestViewIndicator   twelve letters, January first, the last ending at the right
//                                  edge; setVisibilityMonth takes a 12-character mask
//   StoriesCellTableViewCell       setProduct (every text is set or cleared, so a reused
//                                  cell never keeps the previous story's), heightForProduct
//
// Main thread only.
#include <array>
#include <memory>
#include <string>

#include "content/ProductButton.h"
#include "menus/ColoredImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"

namespace velmora {

class MenuAppearanceProxy;

class StoriesCellMonthIndicator : public ui::View {
 public:
  explicit StoriesCellMonthIndicator(ui::Rect frame = {});
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  void setMonthLetter(const std::string& letter) { monthLabel_->setText(letter); }
  const ui::Label& monthLabel() const { return *monthLabel_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> monthLabel_;
  bool selected_ = false;
};

class StoriesCellBestViewIndicator : public ui::View {
 public:
  explicit StoriesCellBestViewIndicator(ui::Rect frame = {});
  // A text other than 12 characters long changes nothing.
  void setVisibilityMonth(const std::string& months);
  const StoriesCellMonthIndicator& month(int i) const { return *months_[std::size_t(i)]; }
  void layoutSubviews() override;

 private:
  std::array<std::shared_ptr<StoriesCellMonthIndicator>, 12> months_;
};

class StoriesCellTableViewCell : public ui::TableViewCell {
 public:
  static std::string reuseIdentifier() { return "StoriesCellTableViewCell_ID"; }
  explicit StoriesCellTableViewCell(std::string reuseIdentifier = StoriesCellTableViewCell::reuseIdentifier());
  ~StoriesCellTableViewCell() override;

  void setProduct(Product* product);
  Product* product() const { return product_; }
  static double heightForProduct(Product* product, double wantedWidth);
  void layoutSubviews() override;

  const ui::Label& titleLabel() const { return *titleLabel_; }
  const ui::Label& infoLabel() const { return *infoLabel_; }
  const ui::Label& visibilityLabel() const { return *visibilityLabel_; }
  const ui::TextView& legendLabel() const { return *legendLabel_; }
  const StoriesCellBestViewIndicator& bestViewIndicator() const { return *storiesCellBestViewIndicator_; }
  StoryProductButton& productButton() { return *productButton_; }
  const NightVisionImageView& productIcon() const { return *productIcon_; }

 private:
  void computeLayoutRects();
  // The size and version text, or why the story's last transfer failed.
  void showInfoText();

  MenuAppearanceProxy& proxy_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::TextView> legendLabel_;
  std::shared_ptr<ui::Label> infoLabel_;
  std::shared_ptr<ui::Label> visibilityLabel_;
  std::shared_ptr<StoryProductButton> productButton_;
  std::shared_ptr<ColoredImageView> topDownloadBar_;
  std::shared_ptr<NightVisionImageView> productIcon_;
  std::shared_ptr<StoriesCellBestViewIndicator> storiesCellBestViewIndicator_;
  std::shared_ptr<ColoredImageView> horizontalGradient_;
  Product* product_ = nullptr;
  // The size part of the info line; the version part follows the product's state.
  std::string sizeText_;
  std::string infoText() const;
  ui::Rect titleLabelRect_, topDownloadBarRect_, infoLabelRect_, productIconRect_, productButtonRect_, legendLabelRect_,
      visibilityLabelRect_, storiesCellBestViewIndicatorRect_, horizontalGradientRect_;
};

}  // namespace velmora
