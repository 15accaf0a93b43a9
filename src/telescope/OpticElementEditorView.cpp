/*
 * Builds an editing page from a list of field specifications and carries values between the
 * optical element and its entries. The constructor creates one entry per specification and fills
 * it from the element; when the page is about to disappear, the entries are written back and the
 * manager recomputes. specs_ and fields_ run in parallel, so an index means the same row in both.
 * The classes for each instrument supply only their list of rows, and editorForElement picks the
 * class from the element's kind.
 */
#include "telescope/OpticElementEditorView.h"

#include "platform/foundation/Localized.h"
#include "platform/ui/Screen.h"

namespace velmora {

namespace {

constexpr const char* kDegrees = "\u00b0";
constexpr const char* kTimes = "\u00d7";

}  // namespace

// The element may be null: the title is then empty and no values are loaded or stored. The manager
// is kept by reference and must outlive the page. The title is taken from element_ because the
// parameter has already been moved from.
OpticElementEditorView::OpticElementEditorView(OpticElementPtr element, OpticsManager& manager,
                                               std::vector<FieldSpec> specs, OpticsLook look)
    : OpticsPage(ui::Screen::main().bounds()),
      element_(std::move(element)),
      manager_(manager),
      specs_(std::move(specs)),
      look_(look),
      title_(elementNameForKind(element_ ? element_->kind() : -1)) {
  setClipsToBounds(true);
  setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  setBackgroundColor(graphics::Color::clear());
  for (const FieldSpec& entry : specs_) {
    auto field = std::make_shared<OpticElementEditorField>(ui::Rect(), look_);
    field->setType(entry.type);
    field->setLegendText(localized(entry.legend));
    // The units go in before dispatchValues shows the numbers, so that the suffix is part of the
    // text from the start.
    field->setUnits(entry.units);
    if (entry.type == kEditorFieldNumber && element_)
      field->setMaximum(OpticsManager::maximumValue(element_->kind(), entry.key));
    // The handler uses message_, which is created only after this loop. Nothing before that may
    // trigger a clean-up of the entries, and the setters called here do not.
    field->setRefusalHandler([this](const std::string& message) { message_->setText(message); });
    addSubview(field);
    fields_.push_back(field);
  }
  // Says why a typed value was refused; emptied when the page is shown again.
  message_ = std::make_shared<ui::Label>();
  message_->setBackgroundColor(std::nullopt);
  message_->setTextColor(look_.actuatorColor);
  message_->setFont(look_.listSmallFont);
  message_->setTextAlignment(graphics::TextAlignment::Center);
  message_->setNumberOfLines(2);
  addSubview(message_);
  // Comes last because it needs both the finished entries and the message label.
  dispatchValues();
}

// The page keeps ownership of the returned entry. A key that has no row gives null, such as
// "aperture" on the eyepiece page.
OpticElementEditorField* OpticElementEditorView::fieldForKey(const std::string& key) const {
  for (std::size_t i = 0; i < specs_.size(); ++i)
    if (specs_[i].key == key) return fields_[i].get();
  return nullptr;
}

// Loading a value also makes it the initial one, so a later refusal returns to what the element
// holds now.
void OpticElementEditorView::dispatchValues() {
  if (message_) message_->setText("");
  if (!element_) return;
  for (std::size_t i = 0; i < specs_.size(); ++i) {
    if (specs_[i].type == kEditorFieldNumber)
      fields_[i]->setFloatValue(element_->number(specs_[i].key));
    else
      fields_[i]->setStringValue(element_->values().get(specs_[i].key).toString());
  }
}

// Reading an entry cleans it up first, so the element receives the number as displayed: a focal
// length typed as 12.346 is stored as 12.35. Among text rows only "name" is written back; another
// text key would need its own branch here.
void OpticElementEditorView::gatherValues() {
  if (!element_) return;
  for (std::size_t i = 0; i < specs_.size(); ++i) {
    if (specs_[i].type == kEditorFieldNumber)
      element_->setNumber(specs_[i].key, fields_[i]->floatValue());
    else if (specs_[i].key == "name")
      element_->setName(fields_[i]->stringValue());
  }
}

// The values must be stored before the refresh, or the manager would compute from the old ones.
// The refresh runs even without an element.
void OpticElementEditorView::pageWillDisappear() {
  gatherValues();
  manager_.refreshOpticalCharacteristics();
}

// In each layout, l is the height left after a fixed allowance and all the rows; starting at l / 2
// centres the block in the remaining space.
void OpticElementEditorView::layoutSubviews() {
  OpticsPage::layoutSubviews();
  const double w = bounds().size.width, h = bounds().size.height, m = look_.menuItemsMargin;
  const double n = double(fields_.size());
  const bool landscape = ui::isLandscape(ui::Screen::main().orientation());
  double rowHeight, x, width, l;
  if (look_.iPad) {
    rowHeight = 50;
    x = w / 4;
    width = w / 2;
    // A tablet page 1024 high in portrait with two rows gives 1024 - 252 - 100 = 672, so the first
    // row starts at 336.
    l = (landscape ? h - 350 : h - 252) - 50 * n;
  } else if (!landscape) {
    rowHeight = 40;
    x = m;
    width = w - 2 * m;
    // A phone page 667 high with three rows gives 667 - 211 - 120 = 336: the rows start at 168,
    // 208 and 248, and the message at 288.
    l = h - 211 - 40 * n;
  } else {
    rowHeight = 35;
    x = m;
    width = w - 2 * m - look_.topScreenGapSize;
    l = h - 162 - 35 * n;
  }
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    fields_[i]->setFrame(ui::Rect(x, l / 2 + rowHeight * double(i), width, rowHeight));
    // Each entry places its legend and text from its new bounds at once, not in a later layout
    // pass.
    fields_[i]->layoutIfNeeded();
  }
  // The message takes the row below the last entry. It is not counted in l, so the entries are
  // centred without it.
  message_->setFrame(ui::Rect(x, l / 2 + rowHeight * n, width, rowHeight));
}

// There is no name row, since eyepieces are labelled by their focal length.
EyePieceEditorView::EyePieceEditorView(OpticElementPtr element, OpticsManager& manager, OpticsLook look)
    : OpticElementEditorView(
          std::move(element), manager,
          {{"focal", "Focal", kEditorFieldNumber, "mm"}, {"field", "Field", kEditorFieldNumber, kDegrees}}, look) {}

CameraEditorView::CameraEditorView(OpticElementPtr element, OpticsManager& manager, OpticsLook look)
    : OpticElementEditorView(std::move(element), manager,
                             {{"name", "Name", kEditorFieldText, ""},
                              {"ccdWidth", "CCD width (mm)", kEditorFieldNumber, "mm"},
                              {"ccdHeight", "CCD height (mm)", kEditorFieldNumber, "mm"}},
                             look) {}

TelescopeEditorView::TelescopeEditorView(OpticElementPtr element, OpticsManager& manager, OpticsLook look)
    : OpticElementEditorView(std::move(element), manager,
                             {{"name", "Name", kEditorFieldText, ""},
                              {"focal", "Focal", kEditorFieldNumber, "mm"},
                              {"aperture", "Aperture", kEditorFieldNumber, "mm"}},
                             look) {}

// Binoculars use this page too, as they hold the same keys; the title still follows the element's
// own kind.
FinderScopeEditorView::FinderScopeEditorView(OpticElementPtr element, OpticsManager& manager, OpticsLook look)
    : OpticElementEditorView(std::move(element), manager,
                             {{"name", "Name", kEditorFieldText, ""},
                              {"magnification", "Magnification", kEditorFieldNumber, kTimes},
                              {"aperture", "Aperture", kEditorFieldNumber, "mm"},
                              {"field", "Field", kEditorFieldNumber, kDegrees}},
                             look) {}

// The finder page uses the same key, but the maximum is looked up by kind as well as key, so each
// kind can have its own limit.
BarlowEditorView::BarlowEditorView(OpticElementPtr element, OpticsManager& manager, OpticsLook look)
    : OpticElementEditorView(std::move(element), manager,
                             {{"magnification", "Magnification", kEditorFieldNumber, kTimes}}, look) {}

// The ratio is typed as a bare number; the legend says it is the "f/" figure.
FocalReducerView::FocalReducerView(OpticElementPtr element, OpticsManager& manager, OpticsLook look)
    : OpticElementEditorView(std::move(element), manager, {{"factor", "Factor (f/..)", kEditorFieldNumber, ""}}, look) {
}

// The page shares the element it is given, so edits reach the caller's object without being copied
// back.
std::shared_ptr<OpticElementEditorView> editorForElement(const OpticElementPtr& element, OpticsManager& manager,
                                                         OpticsLook look) {
  if (!element) return nullptr;
  switch (element->kind()) {
    case kOpticsElementEyePiece: return std::make_shared<EyePieceEditorView>(element, manager, look);
    case kOpticsElementCamera: return std::make_shared<CameraEditorView>(element, manager, look);
    case kOpticsElementTelescope: return std::make_shared<TelescopeEditorView>(element, manager, look);
    case kOpticsElementFinderScope:
    case kOpticsElementBinoculars: return std::make_shared<FinderScopeEditorView>(element, manager, look);
    case kOpticsElementBarlow: return std::make_shared<BarlowEditorView>(element, manager, look);
    case kOpticsElementFocalReducer: return std::make_shared<FocalReducerView>(element, manager, look);
    // Reticles and image flips have no typed values and so no editor, which matches their
    // "editable" preset of false. Unreadable kinds end here too, so callers must expect null.
    default: return nullptr;
  }
}

}  // namespace velmora
