#pragma once
// The name field of the catalogue menus' header: closed, a round magnifier button; open,
// a pill-shaped text field between the magnifier and a delete button. It tells its owner
// through three control events: touch-down (open or close me), value-changed (search for
// my text, sent by the keyboard's search key) and editing-changed (my text changed).
//
//   setIsClosed        stores the state and lays the bar out again (a closed bar is one
//                      searchBarHeight wide, so only the magnifier shows)
//   show / hideKeyboard   the field becomes or resigns the first responder; shown, its
//                      text (the last search's) is selected, so typing replaces it
//   deleteButtonPressed   an empty field: touch-down (as the magnifier); otherwise the text
//                      is emptied (editing-changed)
//   beginTyping        letters typed on a computer's keyboard while the bar is shown: a closed
//                      bar asks to be opened (touch-down), and the emptied field edits; the
//                      bar is the application's typing target while it is in a window
// Main thread only.
#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/TextField.h"

namespace velmora {

class SearchBar : public ui::Control, public ui::TextFieldDelegate {
 public:
  explicit SearchBar(ui::Rect frame = {});
  ~SearchBar() override;

  bool isClosed() const { return isClosed_; }
  void setIsClosed(bool closed);
  void showKeyboard();
  void hideKeyboard();
  const std::string& text() const { return searchedText_->text(); }

  void magnifierButtonPressed();
  void deleteButtonPressed();
  bool textFieldShouldReturn(ui::TextField&) override;
  void layoutSubviews() override;
  ui::View* beginTyping();
  void didMoveToWindow() override;

  const std::shared_ptr<ui::Button>& magnifierButton() const { return magnifierButton_; }
  const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }
  const std::shared_ptr<ui::TextField>& searchedText() const { return searchedText_; }

 private:
  bool isClosed_ = true;
  std::shared_ptr<ui::Button> magnifierButton_, deleteButton_;
  std::shared_ptr<ui::TextField> searchedText_;
};

}  // namespace velmora
