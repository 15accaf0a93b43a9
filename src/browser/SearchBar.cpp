/*
 * Builds a search field between two buttons and turns their touches and the field's edits into
 * control events for the owner, which does the opening, closing and searching. The closed flag is
 * only stored here; the layout always assumes the open width, and clipping hides what a narrower
 * frame leaves out. While the bar is in a window it is also the target for letters typed before
 * the field has focus.
 */
#include "browser/SearchBar.h"

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/Localized.h"
#include "platform/ui/Window.h"
#include "services/SettingsManager.h"

namespace velmora {

namespace {

// The parts join as stem, night part, device part: "searchButton" at night on an iPad gives
// searchButtonNightvisionIpad.png.
std::string barImage(const std::string& stem) {
  const bool night = SettingsManager::sharedManager().boolForKey("NightVision");
  return stem + (night ? "Nightvision" : "") + (MenuAppearanceProxy::proxy().isIPad() ? "Ipad.png" : "Iphone.png");
}

}  // namespace

SearchBar::SearchBar(ui::Rect frame) : ui::Control(frame) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  setBackgroundColor(std::nullopt);
  setBorderWidth(1);
  setBorderColor(proxy.actuatorColor());
  setCornerRadius(proxy.searchBarHeight() / 2);
  setClipsToBounds(true);
  magnifierButton_ = std::make_shared<ui::Button>();
  magnifierButton_->setImage(menuImage(barImage("searchButton")));
  magnifierButton_->addTarget([this](ui::Control&) { magnifierButtonPressed(); }, ui::kTouchDown);
  addSubview(magnifierButton_);
  deleteButton_ = std::make_shared<ui::Button>();
  deleteButton_->setImage(menuImage(barImage("deleteButton")));
  deleteButton_->addTarget([this](ui::Control&) { deleteButtonPressed(); }, ui::kTouchDown);
  addSubview(deleteButton_);
  searchedText_ = std::make_shared<ui::TextField>();
  searchedText_->setAttributedPlaceholder(
      graphics::AttributedString(localized("Object name"), proxy.searchBarPlaceholderFontAttributes()));
  searchedText_->setFont(graphics::Font::named("HelveticaNeue-UltraLight", proxy.isIPad() ? 30 : 25));
  searchedText_->setTextColor(proxy.actuatorColor());
  searchedText_->setTintColor(proxy.actuatorColor());
  searchedText_->setAutocorrects(false);
  searchedText_->setAutocapitalizes(false);
  searchedText_->setKeyboardAppearance(ui::KeyboardAppearance::Dark);
  searchedText_->setReturnKeyType(ui::ReturnKeyType::Search);
  searchedText_->setDelegate(this);
  // What is typed reaches the owner as the bar's own editing change.
  searchedText_->addTarget([this](ui::Control&) { sendActionsForControlEvents(ui::kEditingChanged); },
                           ui::kEditingChanged);
  addSubview(searchedText_);
}

// searchedText() hands out shared ownership, so the field can outlive the bar and must not keep a
// delegate pointer to it.
SearchBar::~SearchBar() { searchedText_->setDelegate(nullptr); }

void SearchBar::setIsClosed(bool closed) {
  isClosed_ = closed;
  setNeedsLayout();
}

void SearchBar::showKeyboard() {
  // Typing began before the bar finished opening (a computer's keyboard): what is being
  // typed stays, unselected.
  if (searchedText_->isEditing()) return;
  searchedText_->becomeFirstResponder();
  // A text kept from the last search is selected: typing replaces it.
  searchedText_->selectAll();
}
void SearchBar::hideKeyboard() { searchedText_->resignFirstResponder(); }

void SearchBar::magnifierButtonPressed() { sendActionsForControlEvents(ui::kTouchDown); }

void SearchBar::deleteButtonPressed() {
  // With text in the field the first press only empties it; a second press finds it empty and asks
  // the owner to close.
  if (searchedText_->text().empty()) {
    sendActionsForControlEvents(ui::kTouchDown);
    return;
  }
  searchedText_->setText("");
  sendActionsForControlEvents(ui::kEditingChanged);
}

bool SearchBar::textFieldShouldReturn(ui::TextField&) {
  sendActionsForControlEvents(ui::kValueChanged);
  return true;
}

void SearchBar::didMoveToWindow() {
  ui::Control::didMoveToWindow();
  if (!window()) return;
  // The callback holds the bar weakly: once the bar is gone it answers null.
  std::weak_ptr<SearchBar> self = std::static_pointer_cast<SearchBar>(shared_from_this());
  ui::Application::shared().setTypingTarget(shared_from_this(), [self]() -> ui::View* {
    auto bar = self.lock();
    return bar ? bar->beginTyping() : nullptr;
  });
}

ui::View* SearchBar::beginTyping() {
  if (isClosed_) sendActionsForControlEvents(ui::kTouchDown);  // the owner opens the bar
  // The flag is read again because the owner's handler may have called setIsClosed(false) during
  // the event; if the bar is still closed, the typing is refused.
  if (isClosed_) return nullptr;
  searchedText_->setText("");
  if (!searchedText_->becomeFirstResponder()) return nullptr;
  return searchedText_.get();
}

void SearchBar::layoutSubviews() {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  const double h = bounds().height(), s = proxy.searchBarHeight(), w = proxy.searchBarWidth();
  const double y = (h - s) / 2;
  magnifierButton_->setFrame({0, y, s, s});
  // Measured from the open width, not the bounds: with width 300 and height 40 the button starts
  // at 260 and the text spans 40 to 260, both outside a closed bar 40 wide.
  deleteButton_->setFrame({w - s, y, s, s});
  searchedText_->setFrame({s, y, w - 2 * s, s});
}

}  // namespace velmora
