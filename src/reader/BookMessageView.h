#pragma once
// The reader's three messages over the sky map: a chapter heading (a box in the middle
// that fades in, stays 3.0 s and fades out), a section heading (a box at the top right
// that slides down, stays 3.0 s and slides back up) and an action message (the same
// corner, with an OK pointer; it stays until hideMessage). Each box animates in and out
// in 0.4 s; a box counts as shown until its disappearing animation ends.
//
//   BookMessageView(frame)          as large as the reader; clips, so the corner boxes
//                                   slide in from above the top edge
//   setTargetButtonDelegate(action) what a touch down on the action box's OK button calls
//   showMessage(text, duration, type)   0 chapter, 1 section, 2 action; the duration is
//                                   not used. A message whose box is shown is dropped, so is
//                                   a section heading while any box is shown; an action
//                                   message sends a shown section heading away at once
//   hideMessage                     hides whatever is shown
//   stopTimers                      cancels the two 3.0 s timers (the reader's closing)
//   hitTest                         only the boxes' content takes touches
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace velmora {

class BookMessageView : public ui::View {
 public:
  enum Type : int { kChapter = 0, kSection = 1, kAction = 2 };
  static constexpr double kAnimationDuration = 0.4;  // seconds
  static constexpr double kShowingDuration = 3.0;    // seconds a heading stays

  explicit BookMessageView(ui::Rect frame);
  ~BookMessageView() override;

  void setTargetButtonDelegate(std::function<void()> action);
  void showMessage(const std::optional<std::string>& text, float duration, int type);
  void hideMessage();
  void stopTimers();

  bool chapterIsShown() const { return !chapterMessageContainer_->isHidden(); }
  bool sectionIsShown() const { return !sectionMessageContainer_->isHidden(); }
  bool actionIsShown() const { return !actionMessageContainer_->isHidden(); }
  const ui::Label& chapterLabel() const { return *chapterLabel_; }
  const ui::Label& sectionLabel() const { return *sectionLabel_; }
  const ui::Label& actionLabel() const { return *actionLabel_; }
  ui::View& chapterMessageContainer() const { return *chapterMessageContainer_; }
  ui::View& sectionMessageContainer() const { return *sectionMessageContainer_; }
  ui::View& actionMessageContainer() const { return *actionMessageContainer_; }
  ui::Button& targetButton() const { return *targetButton_; }

  void layoutSubviews() override;
  ui::View* hitTest(ui::Point p, const ui::Event* event) override;

 private:
  void displayChapterTitle(const std::string& text);
  void hideChapterTitle();
  void displaySectionTitle(const std::string& text);
  void hideSectionTitle();
  void displayActionTitle(const std::string& text);
  void hideActionTitle();
  void startChapterTimer();
  void startSectionTimer();
  void chapterTimerAction(Timer&);
  void sectionTimerAction(Timer&);
  // Slides a corner box from one top edge to another; `then` runs when it ends.
  void slide(ui::View& box, double fromY, double toY, ui::AnimationCurve curve, std::function<void()> then);
  std::weak_ptr<BookMessageView> weakSelf();

  std::shared_ptr<ui::View> chapterMessageContainer_, sectionMessageContainer_, actionMessageContainer_;
  std::shared_ptr<ui::Label> chapterLabel_, sectionLabel_, actionLabel_;
  std::shared_ptr<ui::ImageView> pointer_;
  std::shared_ptr<ui::Button> targetButton_;
  std::function<void()> targetAction_;
  std::shared_ptr<Timer> chapterTimer_, sectionTimer_;
  // Bumped whenever a box is sent away without animation, so that the end of an
  // animation started before does not hide a box shown since.
  unsigned sectionGeneration_ = 0, chapterGeneration_ = 0, actionGeneration_ = 0;
};

}  // namespace velmora
