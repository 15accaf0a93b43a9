#pragma once
// The small elements of the object pages' sections.
//
// Contents
//   DetailedViewPlusButton     the plus / minus picture button of a section header: a press
//                              asks the holder to open or close its section (with both set);
//                              night vision is read once, at creation; 15 / 17 points square
//   DetailedViewSectionHeader  a section's 20-point title bar: legend, plus button at the
//                              right, a 205-point bar at the bottom in the look's base colour
//   DetailedViewActionButton   a bordered text or picture button, right-aligned
//   ShortViewMoreButton        the short page's centred plus button asking for the full page
//   sectionAsksForExtension    what a section does with a touch: asks its holder to open or
//                              close it, only while its header shows the plus button
// Main thread only.
#include <memory>
#include <string>

#include "detailviews/DetailedViewElement.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

namespace velmora {

class ColoredImageView;

class DetailedViewPlusButton : public DetailedViewElement {
 public:
  explicit DetailedViewPlusButton(bool mini = false);
  void setButtonIsOpen(bool open);
  bool buttonIsOpen() const { return buttonIsOpen_; }
  void setSection(DetailedViewElement* section) { section_ = section; }
  DetailedViewElement* section() const { return section_; }
  // The picture of a state: "plus" / "minus", "Nightvision", then the device.
  static std::string imageName(bool open, bool nightVision, bool pad);
  const std::shared_ptr<ui::Button>& button() const { return button_; }
  float neededHeight() const override { return 30; }
  void layoutSubviews() override;
  void buttonPressed();

 private:
  void setButtonImage();
  std::shared_ptr<ui::Button> button_;
  bool buttonIsOpen_ = false;
  bool isNightVision_ = false;
  DetailedViewElement* section_ = nullptr;
};

class DetailedViewSectionHeader : public DetailedViewElement {
 public:
  DetailedViewSectionHeader();
  void setLegend(const std::string& legend);
  const std::string& legend() const { return legend_; }
  void setHeaderIsOpen(bool open);
  bool headerIsOpen() const { return headerIsOpen_; }
  void setHeaderHasPlusButton(bool has);
  bool headerHasPlusButton() const { return headerHasPlusButton_; }
  void setSection(DetailedViewElement* section);
  DetailedViewElement* section() const { return section_; }
  void setDetailedViewElementHolder(DetailedViewElementHolder* holder) override;
  const std::shared_ptr<DetailedViewPlusButton>& plusButton() const { return plusButton_; }
  const std::shared_ptr<ColoredImageView>& sectionBar() const { return sectionBar_; }
  float neededHeight() const override { return 20; }
  void layoutSubviews() override;

 private:
  std::string legend_;
  std::shared_ptr<ui::Label> legendLabel_;
  std::shared_ptr<DetailedViewPlusButton> plusButton_;
  std::shared_ptr<ColoredImageView> sectionBar_;
  bool headerIsOpen_ = false;
  bool headerHasPlusButton_ = true;
  DetailedViewElement* section_ = nullptr;
};

class DetailedViewActionButton : public DetailedViewElement {
 public:
  explicit DetailedViewActionButton(bool mini = false);
  void setLegend(const std::string& legend);
  void setImage(std::shared_ptr<graphics::Image> image);
  bool isTextMode() const { return isTextMode_; }
  ui::Size neededSize() const { return neededSize_; }
  float neededHeight() const override { return static_cast<float>(neededSize_.height); }
  void layoutSubviews() override;
  const std::shared_ptr<ui::Button>& button() const { return button_; }

 private:
  std::shared_ptr<ui::Button> button_;
  bool isTextMode_ = true;
  ui::Size neededSize_;
};

class ShortViewMoreButton : public DetailedViewElement {
 public:
  explicit ShortViewMoreButton(bool mini = false);
  void setLegend(const std::string& legend);
  float neededHeight() const override;
  void layoutSubviews() override;
  void buttonPressed();
  const std::shared_ptr<ui::Button>& button() const { return button_; }

 private:
  std::shared_ptr<ui::Button> button_;
};

// A touch on a section opens or closes it through its holder, while its header offers it.
void sectionAsksForExtension(DetailedViewElement& section, const DetailedViewSectionHeader& header);

}  // namespace velmora
