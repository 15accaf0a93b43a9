/*
 * Draws one centred name over a clear background, with a label that fills the content view.
 */
#include "settingsmenus/TimeZoneListCell.h"

#include "settingsmenus/InputLook.h"

namespace velmora {

TimeZoneListCell::TimeZoneListCell(std::string reuseIdentifier)
    : TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  label_ = std::make_shared<ui::Label>();
  label_->setOpaque(false);
  label_->setBackgroundColor(graphics::Color::clear());
  label_->setTextAlignment(graphics::TextAlignment::Center);
  contentView().addSubview(label_);
  setOpaque(false);
  setBackgroundColor(graphics::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void TimeZoneListCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // Runs after the base class has laid out the cell, so that the label takes the content view's
  // current bounds.
  label_->setFrame(contentView().bounds());
}

// The colour is read from the current look at each call, so a cell already filled needs another
// setText after the look changes.
void TimeZoneListCell::setText(const std::string& text) {
  graphics::TextAttributes attributes;
  attributes.font = graphics::Font::named("HelveticaNeue-UltraLight", kFontSize);
  attributes.foregroundColor = InputLook::current().textColor;
  label_->setTextColor(*attributes.foregroundColor);
  label_->setAttributedText(graphics::AttributedString(text, attributes));
}

}  // namespace velmora
