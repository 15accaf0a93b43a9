/*
 * Shows the optical train as a row of icons followed by a text. The view observes the manager from
 * constructor to destructor, so the manager must outlive it. Each configuration report rebuilds
 * icons and text from nothing, and layoutSubviews places them afterwards.
 */
#include "telescope/OpticsSummaryView.h"

#include <cmath>
#include <string>

namespace velmora {

OpticsSummaryView::OpticsSummaryView(ui::Rect frame, OpticsManager& manager, OpticsLook look)
    : View(frame), manager_(manager), look_(look) {
  label_ = std::make_shared<ui::Label>();
  label_->setNumberOfLines(1);
  label_->setTextColor(look_.textColor);
  label_->setFont(look_.summaryFont);
  label_->setBackgroundColor(graphics::Color::clear());
  addSubview(label_);
  manager_.addObserver(this);
  // Comes last because it writes into label_, which has to exist by then.
  updateConfiguration();
}

OpticsSummaryView::~OpticsSummaryView() { manager_.removeObserver(this); }

void OpticsSummaryView::updateConfiguration() {
  for (const auto& icon : icons_) icon->removeFromSuperview();
  icons_.clear();
  auto addIcon = [this](const std::optional<std::string>& name) {
    auto icon = std::make_shared<OpticsIconView>();
    // An element without an icon name still gets an icon view, and so keeps its slot in the row.
    if (name) icon->setImageName(*name);
    icon->setTintColor(look_.textColor);
    addSubview(icon);
    icons_.push_back(icon);
  };
  for (const OpticElementPtr& e : manager_.selectedOpticsElements()) addIcon(elementMiniIconName(*e));
  const OpticElementPtr& selected = manager_.selectedOpticsElement();
  std::string text;
  if (selected) {
    if (int flip = selected->integer("imageFlip"); flip != 0) addIcon(flipKindMiniIconName(flip));
    // The magnification with its fraction cut off, as a whole number.
    const float m = selected->number("magnification");
    // Converting a float outside the integer's range is undefined, so a non-finite or huge value
    // counts as 0. A magnification of 133.9 gives "x133".
    const long long whole = std::isfinite(m) && std::fabs(m) < 1e15f ? static_cast<long long>(m) : 0;
    text = " x" + std::to_string(whole) + " " + elementLabel(*selected) + " ";
  }
  label_->setText(text);
  setNeedsLayout();
}

void OpticsSummaryView::layoutSubviews() {
  View::layoutSubviews();
  for (std::size_t k = 0; k < icons_.size(); ++k) icons_[k]->setFrame(ui::Rect(25.0 * double(k), 0, 20, 20));
  const double start = 25.0 * double(icons_.size());
  label_->setFrame(ui::Rect(start, 0, bounds().size.width - start, 20));
}

}  // namespace velmora
