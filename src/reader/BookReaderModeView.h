#pragma once
// The panel laid over the reader before a story (other than the tutorial) starts: live
// mode (the story at the present time and place), offered when the story's sky can be
// seen now, and couch mode (the story's best, fixed date), always offered. Live mode is
// preselected whenever it is offered; the play button hands the choice back once.
//
//   BookReaderModeView(frame)     the reader's bounds
//   setBookInRealTime(b)          offers live mode (and selects it) or not; lays out again
//   bookInRealTime                the choice
//   couchModeButtonPressed / liveModeButtonPressed / playButtonPressed   the buttons (live
//                                 does nothing where live mode is not offered)
// Texts are the strings "bookInRealTimeHint", "bookNotInRealTimeHint",
// "bookInRealTimeHintSecond" (live chosen), "bookCouchHintSecond" (couch chosen where
// live is offered too), "bookNotInRealTimeHintSecond" (couch only). Main thread only.
#include <memory>

#include "menus/ColoredImageView.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace velmora {

class BookReaderModeView;

class BookReaderModeViewDelegate {
 public:
  virtual void bookReaderModeViewIsFinished(BookReaderModeView& view) = 0;

 protected:
  ~BookReaderModeViewDelegate() = default;
};

class BookReaderModeView : public ui::View {
 public:
  explicit BookReaderModeView(ui::Rect frame);

  void setBookInRealTime(bool inRealTime);
  bool bookInRealTime() const { return bookInRealTime_; }
  bool bookCanBePlayedInRealTime() const { return bookCanBePlayedInRealTime_; }
  void setDelegate(BookReaderModeViewDelegate* delegate) { delegate_ = delegate; }
  BookReaderModeViewDelegate* delegate() const { return delegate_; }

  void couchModeButtonPressed();
  void liveModeButtonPressed();
  void playButtonPressed();

  ui::Button& couchModeIcon() const { return *couchModeIcon_; }
  ui::Button& liveModeIcon() const { return *liveModeIcon_; }
  ui::Button& playButton() const { return *playButton_; }
  const ui::Label& modeLabel() const { return *modeLabel_; }
  const ui::Label& modeExplainLabel() const { return *modeExplainLabel_; }
  ui::View& buttonContainer() const { return *buttonContainer_; }
  ui::View& contentView() const { return *content_; }

  void layoutSubviews() override;

 private:
  BookReaderModeViewDelegate* delegate_ = nullptr;
  bool bookCanBePlayedInRealTime_ = true;
  bool bookInRealTime_ = true;
  std::shared_ptr<ColoredImageView> topGlow_;
  std::shared_ptr<ui::View> content_;
  std::shared_ptr<ui::Button> couchModeIcon_, liveModeIcon_, playButton_;
  std::shared_ptr<ui::Label> modeLabel_, modeExplainLabel_;
  std::shared_ptr<ui::View> buttonContainer_;
};

}  // namespace velmora
