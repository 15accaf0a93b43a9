/*
 * Offers a grid of buttons for making a new optical element, built once from a bundled list of
 * kinds. The file's names are turned into kind numbers, each number becomes a button's tag, and a
 * press turns the tag back into an element and its editor page. The element goes to the optics
 * manager, while the page goes to the pusher that the owner of the grid has set.
 */
#include "telescope/OpticElementKindSelectorView.h"

#include <array>
#include <cmath>

#include "platform/foundation/Localized.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Screen.h"
#include "services/ResourceFiles.h"

namespace velmora {

// The position in the table is the kind number, so "eyePiece" gives 0 and "barlow" gives 5.
// Reordering or inserting names would change which element a button creates. The comparison is
// exact, including case.
int opticElementKindForName(const std::string& name) {
  static const std::array<const char*, 7> names = {"eyePiece",   "camera", "telescope",   "finderScope",
                                                   "binoculars", "barlow", "focalReducer"};
  for (std::size_t i = 0; i < names.size(); ++i)
    if (name == names[i]) return int(i);
  return kOpticsElementReticle;
}

// Returns one kind per entry, in file order. An entry with an unmatched name is kept as a reticle
// rather than dropped, and an empty array gives an empty list, which differs from the nullopt of a
// failed read.
std::optional<std::vector<int>> opticElementKindsFromFile(const std::string& path) {
  Result<Value> file = readPropertyListFile(path, 1u << 20);
  if (!file || !file.value().isArray()) {
    logLine("OpticElementKindSelectorView: %s is not a list of kinds (%s)", path.c_str(),
            file ? "not an array" : file.error().c_str());
    return std::nullopt;
  }
  std::vector<int> kinds;
  for (const Value& entry : file.value().array()) kinds.push_back(opticElementKindForName(entry["kind"].toString()));
  return kinds;
}

// --- button -----------------------------------------------------------------------------

OpticElementKindButton::OpticElementKindButton(const OpticsLook& look) : look_(look) {
  setBackgroundColor(graphics::Color::clear());
  icon_ = std::make_shared<OpticsIconView>();
  icon_->setTintColor(look_.textColor);
  // The icon and the label decline touches so that a press anywhere on them belongs to the button,
  // which holds the action.
  icon_->setUserInteractionEnabled(false);
  addSubview(icon_);
  label_ = std::make_shared<ui::Label>();
  label_->setBackgroundColor(graphics::Color::clear());
  label_->setTextAlignment(graphics::TextAlignment::Center);
  label_->setNumberOfLines(3);
  label_->setFont(look_.listSmallFont);
  label_->setTextColor(look_.altColor);
  label_->setUserInteractionEnabled(false);
  addSubview(label_);
}

void OpticElementKindButton::setText(const std::string& text) {
  label_->setText(text);
  // The label's height is measured from its text during layout, so a new text needs a new pass.
  setNeedsLayout();
}

void OpticElementKindButton::setIconName(const std::string& name) { icon_->setImageName(name); }

// The icon is a square of side shopButtonWidth, centred at the top: with a width of 80 and a side
// of 60 it starts at x = 10. The label begins right below and takes the measured height of its
// text, wrapped to the button's width and limited to the same three lines as the label itself.
void OpticElementKindButton::layoutSubviews() {
  Control::layoutSubviews();
  const double w = bounds().size.width, s = look_.shopButtonWidth;
  icon_->setFrame(ui::Rect((w - s) / 2, 0, s, s));
  graphics::TextAttributes a;
  a.font = label_->font();
  const graphics::Size size = graphics::measureText(graphics::AttributedString(label_->text(), a), w, 3);
  label_->setFrame(ui::Rect(0, s, w, size.height));
}

// --- page -------------------------------------------------------------------------------

OpticElementKindSelectorView::OpticElementKindSelectorView(OpticsManager& manager, OpticsLook look)
    : OpticsPage(ui::Screen::main().bounds()), manager_(manager), look_(look) {
  setClipsToBounds(true);
  setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  setBackgroundColor(graphics::Color::clear());
  // Stays empty when the file is missing or unreadable; the page is then shown without buttons.
  std::vector<int> kinds;
  if (std::optional<std::string> path = ResourceFiles::pathForResource(kOpticElementKindsFile)) {
    if (std::optional<std::vector<int>> read = opticElementKindsFromFile(*path)) kinds = std::move(*read);
  } else {
    logLine("OpticElementKindSelectorView: no %s", kOpticElementKindsFile);
  }
  for (int kind : kinds) {
    auto button = std::make_shared<OpticElementKindButton>(look_);
    button->setText(elementNameForKind(kind));
    button->setIconName(largeIconNameForKind(kind, look_.iPad).value_or(""));
    button->setTag(kind);
    // The action is stored in the button itself, so capturing the shared pointer would make the
    // button own itself and never be freed.
    OpticElementKindButton* raw = button.get();
    button->addTarget([this, raw](ui::Control&) { opticButtonPressed(*raw); }, ui::kTouchDown);
    addSubview(button);
    buttons_.push_back(button);
  }
}

std::string OpticElementKindSelectorView::title() const { return localized("Kind"); }

// The editor is made before the element is added, so a kind without an editor leaves the
// configuration untouched. Otherwise the element is added even if no pusher is set.
void OpticElementKindSelectorView::opticButtonPressed(OpticElementKindButton& button) {
  OpticElementPtr element = newElementOfKind(button.tag());
  std::shared_ptr<OpticElementEditorView> editor = editorForElement(element, manager_, look_);
  if (!editor) return;
  manager_.addOpticElement(element);
  if (pusher_) pusher_(editor);
}

void OpticElementKindSelectorView::layoutSubviews() {
  OpticsPage::layoutSubviews();
  if (buttons_.empty()) return;
  const bool landscape = ui::isLandscape(ui::Screen::main().orientation());
  const int columns = landscape ? 4 : 3;
  // Division rounded up: 7 buttons need (7 + 2) / 3 = 3 rows in portrait and (7 + 3) / 4 = 2 in
  // landscape.
  const int rows = int((buttons_.size() + std::size_t(columns) - 1) / std::size_t(columns));
  const double s = look_.iPad ? 150 : 80, m = look_.menuItemsMargin;
  const double w = bounds().size.width;
  // In portrait the gap is taken off the height before centring, which moves the grid up by half
  // of it.
  const double h = bounds().size.height - (landscape ? 0 : look_.topScreenGapSize);
  const double gridWidth = columns * s + (columns - 1) * m, gridHeight = rows * s + (rows - 1) * m;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    // Cells fill row by row, so with 3 columns button 6 stands in column 0 of row 2. A short last
    // row starts at the left and is not centred.
    const double x = (w - gridWidth) / 2 + (s + m) * double(int(i) % columns);
    const double y = (h - gridHeight) / 2 + (s + m) * double(int(i) / columns);
    buttons_[i]->setFrame(ui::Rect(x, y, s, s));
  }
}

}  // namespace velmora
