/*
 * Turns touches on small section controls into extension requests and lays those controls out. A
 * plus button's touch goes through buttonPressed to the holder and names the section it was given,
 * while the more button names itself. The header owns one plus button and hands its own section,
 * holder and open state on to it, so the two must be changed together through the header's
 * setters. buttonPressed leaves the picture alone: plus turns to minus only when setHeaderIsOpen
 * or setButtonIsOpen is called.
 */
#include "detailviews/DetailedViewSectionHeader.h"

#include <cmath>

#include "menus/ColoredImageView.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Screen.h"

namespace velmora {

// --- plus button --------------------------------------------------------------------------

DetailedViewPlusButton::DetailedViewPlusButton(bool mini)
    : DetailedViewElement(mini), button_(std::make_shared<ui::Button>()), isNightVision_(proxy_.nightVision()) {
  button_->setBackgroundColor(std::nullopt);
  button_->addTarget([this](ui::Control&) { buttonPressed(); }, ui::kTouchUpInside);
  addSubview(button_);
  // Needs isNightVision_ and buttonIsOpen_, both set before the body runs; the latter starts
  // false, so the first picture is the plus.
  setButtonImage();
}

// For example (true, true, false) gives "minusButtonNightvisionIphone.png". It is static so that
// ShortViewMoreButton can take its plus picture from the same names.
std::string DetailedViewPlusButton::imageName(bool open, bool nightVision, bool pad) {
  return std::string(open ? "minusButton" : "plusButton") + (nightVision ? "Nightvision" : "") +
         (pad ? "Ipad.png" : "Iphone.png");
}

void DetailedViewPlusButton::setButtonImage() {
  button_->setImage(menuImage(imageName(buttonIsOpen_, isNightVision_, proxy_.isIPad())));
}

void DetailedViewPlusButton::setButtonIsOpen(bool open) {
  buttonIsOpen_ = open;
  setButtonImage();
}

void DetailedViewPlusButton::layoutSubviews() {
  // The picture fills only the top left corner of the 30-point square the section header gives
  // this element.
  const double side = proxy_.isIPad() ? 17 : 15;
  button_->setFrame({0, 0, side, side});
}

void DetailedViewPlusButton::buttonPressed() {
  // Both pointers are borrowed and may be null, in which case a press does nothing.
  if (detailedViewElementHolder() && section_)
    detailedViewElementHolder()->detailedViewElementRequestsExtension(*section_);
}

// --- section header -------------------------------------------------------------------------

DetailedViewSectionHeader::DetailedViewSectionHeader()
    : legendLabel_(std::make_shared<ui::Label>()),
      plusButton_(std::make_shared<DetailedViewPlusButton>()),
      sectionBar_(std::make_shared<ColoredImageView>()) {
  legendLabel_->setBackgroundColor(std::nullopt);
  legendLabel_->setTextAlignment(graphics::TextAlignment::Left);
  addSubview(legendLabel_);
  plusButton_->setDetailedViewElementHolder(detailedViewElementHolder());
  // section_ is still null here; setSection and setDetailedViewElementHolder pass the later values
  // on.
  plusButton_->setSection(section_);
  addSubview(plusButton_);
  sectionBar_->setImage(menuImage(idiomImageName("catalogFileSectionBar")));
  sectionBar_->setColor(proxy_.baseColor());
  addSubview(sectionBar_);
}

void DetailedViewSectionHeader::setLegend(const std::string& legend) {
  legend_ = legend;
  // layoutSubviews measures the legend with these same attributes; if the two differed, the
  // label's width would not fit its text.
  legendLabel_->setAttributedText(graphics::AttributedString(legend, proxy_.detailedViewSectionHeaderFontAttributes()));
  setNeedsLayout();
}

void DetailedViewSectionHeader::setHeaderIsOpen(bool open) {
  headerIsOpen_ = open;
  plusButton_->setButtonIsOpen(open);
}

void DetailedViewSectionHeader::setHeaderHasPlusButton(bool has) {
  headerHasPlusButton_ = has;
  // The flag does more than hide the picture: sectionAsksForExtension reads it too and drops the
  // touch when it is false.
  plusButton_->setHidden(!has);
}

void DetailedViewSectionHeader::setSection(DetailedViewElement* section) {
  section_ = section;
  plusButton_->setSection(section);
}

void DetailedViewSectionHeader::setDetailedViewElementHolder(DetailedViewElementHolder* holder) {
  // The button keeps a holder pointer of its own, so without the second call its presses would
  // still go to the former holder.
  DetailedViewElement::setDetailedViewElementHolder(holder);
  plusButton_->setDetailedViewElementHolder(holder);
}

void DetailedViewSectionHeader::layoutSubviews() {
  DetailedViewElement::layoutSubviews();
  const double w = bounds().size.width, h = bounds().size.height;
  const graphics::Size text =
      graphics::measureText(graphics::AttributedString(legend_, proxy_.detailedViewSectionHeaderFontAttributes()));
  // Rounded up, so a text 80.2 points wide gets 81 and its last letter is not cut.
  legendLabel_->setFrame({0, 0, std::ceil(text.width), h});
  const double p = plusButton_->neededHeight();
  // With a width of 320 and a margin of 10, p = 30 puts the button at x = 280, ending at 310.
  plusButton_->setFrame({w - margin() - p, 0, p, p});
  sectionBar_->setFrame({0, h - 1, 205, 1});
}

void sectionAsksForExtension(DetailedViewElement& section, const DetailedViewSectionHeader& header) {
  if (section.detailedViewElementHolder() && header.headerHasPlusButton())
    section.detailedViewElementHolder()->detailedViewElementRequestsExtension(section);
}

// --- action button --------------------------------------------------------------------------

DetailedViewActionButton::DetailedViewActionButton(bool mini)
    : DetailedViewElement(mini), button_(std::make_shared<ui::Button>()) {
  button_->setBackgroundColor(std::nullopt);
  button_->setBorderColor(proxy_.actuatorColor());
  button_->setBorderWidth(1);
  addSubview(button_);
}

void DetailedViewActionButton::setLegend(const std::string& legend) {
  const graphics::TextAttributes attributes = proxy_.detailedViewActionButtonFontAttributes();
  button_->setTitle(legend);
  if (attributes.font) button_->setFont(*attributes.font);
  if (attributes.foregroundColor) button_->setTitleColor(*attributes.foregroundColor);
  // An empty legend gives a zero size, so neededHeight() becomes 0 as well.
  neededSize_ = legend.empty() ? ui::Size{} : graphics::measureText(graphics::AttributedString(legend, attributes));
  isTextMode_ = true;
  setNeedsLayout();
}

void DetailedViewActionButton::setImage(std::shared_ptr<graphics::Image> image) {
  // The size has to be read before std::move below empties the pointer.
  neededSize_ = image ? image->size() : ui::Size{};
  button_->setImage(std::move(image));
  isTextMode_ = false;
  setNeedsLayout();
}

void DetailedViewActionButton::layoutSubviews() {
  const double w = bounds().size.width, h = bounds().size.height;
  // The button is 20 points wider than its content and ends at the right edge: a 60-point title in
  // a 300-point element gives x = 220 and width 80.
  button_->setFrame({w - neededSize_.width - 20, 0, neededSize_.width + 20, h});
  // Only a text gets the border; setImage clears isTextMode_, and the next layout removes it.
  button_->setBorderWidth(isTextMode_ ? 1 : 0);
}

// --- more button ----------------------------------------------------------------------------

ShortViewMoreButton::ShortViewMoreButton(bool mini)
    : DetailedViewElement(mini), button_(std::make_shared<ui::Button>()) {
  button_->setBackgroundColor(std::nullopt);
  button_->addTarget([this](ui::Control&) { buttonPressed(); }, ui::kTouchUpInside);
  button_->setImage(menuImage(DetailedViewPlusButton::imageName(false, proxy_.nightVision(), proxy_.isIPad())));
  addSubview(button_);
}

void ShortViewMoreButton::setLegend(const std::string& legend) {
  const graphics::TextAttributes attributes = proxy_.detailedViewActionButtonFontAttributes();
  button_->setTitle(legend);
  if (attributes.font) button_->setFont(*attributes.font);
  if (attributes.foregroundColor) button_->setTitleColor(*attributes.foregroundColor);
}

float ShortViewMoreButton::neededHeight() const {
  // Asked afresh on each call, so turning the device changes both the height and the square that
  // layoutSubviews centres.
  if (!ui::isLandscape(ui::Screen::main().orientation())) return 20;
  return proxy_.isIPad() ? 80 : 40;
}

void ShortViewMoreButton::layoutSubviews() {
  const double side = neededHeight();
  const double w = bounds().size.width, h = bounds().size.height;
  button_->setFrame({(w - side) / 2, (h - side) / 2, side, side});
}

void ShortViewMoreButton::buttonPressed() {
  if (detailedViewElementHolder()) detailedViewElementHolder()->detailedViewElementRequestsExtension(*this);
}

}  // namespace velmora
