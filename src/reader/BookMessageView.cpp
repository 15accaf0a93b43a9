/*
 * Shows, times and hides three message boxes laid over the reader, each with its own container
 * view. A box's hidden flag is the only record of whether it is up, so the flag is set at the end
 * of a disappearing animation, not at its start. A heading goes through appearing animation,
 * timer, disappearing animation, each step started by the end of the one before. A generation
 * counter per box lets a step's end recognise that a later show or hide has replaced it.
 */
#include "reader/BookMessageView.h"

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"

namespace velmora {
namespace {

// The corner boxes are 60 points high, so a top of -60 puts the bottom edge exactly at 0; a taller
// box would need a smaller value here.
constexpr double kHiddenTop = -60;  // points: above the top edge, out of the clipped view
constexpr double kShownTop = 10;

std::shared_ptr<ui::Label> messageLabel(ui::Rect frame, double fontSize) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setBackgroundColor(std::nullopt);
  label->setOpaque(false);
  label->setTextColor(ui::Color::whiteColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setNumberOfLines(3);
  label->setLineBreakMode(ui::LineBreakMode::WordWrap);
  label->setFont(ui::Font::boldSystemFont(fontSize));
  return label;
}

// Boxes start hidden because the shown checks read only the hidden flag; a visible one would make
// showMessage drop the first message.
std::shared_ptr<ui::View> messageBox(unsigned autoresizing) {
  auto box = std::make_shared<ui::View>();
  box->setBackgroundColor(MenuAppearanceProxy::proxy().backgroundColor());
  box->setAutoresizingMask(autoresizing);
  box->setHidden(true);
  return box;
}

}  // namespace

BookMessageView::BookMessageView(ui::Rect frame) : ui::View(frame) {
  const bool pad = MenuAppearanceProxy::proxy().isIPad();
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  setClipsToBounds(true);

  chapterMessageContainer_ = messageBox(ui::kFlexibleLeftMargin | ui::kFlexibleRightMargin | ui::kFlexibleTopMargin |
                                        ui::kFlexibleBottomMargin);
  chapterLabel_ = messageLabel(pad ? ui::Rect(10, 10, 330, 130) : ui::Rect(5, 5, 310, 50), pad ? 24 : 16);
  chapterMessageContainer_->addSubview(chapterLabel_);
  addSubview(chapterMessageContainer_);

  sectionMessageContainer_ = messageBox(ui::kFlexibleLeftMargin | ui::kFlexibleBottomMargin);
  sectionLabel_ = messageLabel(ui::Rect(5, 5, 310, 50), 12);
  sectionMessageContainer_->addSubview(sectionLabel_);
  addSubview(sectionMessageContainer_);

  actionMessageContainer_ = messageBox(ui::kFlexibleLeftMargin | ui::kFlexibleBottomMargin);
  actionLabel_ = messageLabel(ui::Rect(60, 5, 235, 50), 12);
  actionMessageContainer_->addSubview(actionLabel_);
  pointer_ = std::make_shared<ui::ImageView>(ui::Rect(17, 17, 25, 25));
  pointer_->setImage(menuImage("OKPointerButton.png"));
  actionMessageContainer_->addSubview(pointer_);
  // Added after the label and the pointer and sized to the whole box in layoutSubviews, so a touch
  // anywhere on the box reaches it, not just one on the pointer image.
  targetButton_ = std::make_shared<ui::Button>();
  targetButton_->setBackgroundColor(std::nullopt);
  targetButton_->setOpaque(false);
  targetButton_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  targetButton_->addTarget(
      [this](ui::Control&) {
        // The action is looked up at the press, so it may be set or replaced after construction;
        // an empty one is skipped.
        if (targetAction_) targetAction_();
      },
      ui::kTouchDown);
  actionMessageContainer_->addSubview(targetButton_);
  addSubview(actionMessageContainer_);
  layoutSubviews();
}

BookMessageView::~BookMessageView() { stopTimers(); }

// Works only once a shared_ptr owns the view. Before that, and during destruction, the result is
// expired, and the animation ends that check it do nothing.
std::weak_ptr<BookMessageView> BookMessageView::weakSelf() {
  return std::static_pointer_cast<BookMessageView>(weak_from_this().lock());
}

void BookMessageView::setTargetButtonDelegate(std::function<void()> action) { targetAction_ = std::move(action); }

void BookMessageView::layoutSubviews() {
  const ui::Rect b = bounds();
  const bool pad = MenuAppearanceProxy::proxy().isIPad();
  // The box is 10 points larger than its label on each side on a pad (330 + 2 * 10 = 350) and 5 on
  // a phone (310 + 2 * 5 = 320), so these sizes change together with the label frames in the
  // constructor.
  const double w = pad ? 350 : 320, h = pad ? 150 : 60;
  chapterMessageContainer_->setFrame(ui::Rect((b.width() - w) / 2, (b.height() - h) / 2, w, h));
  // A corner box keeps its top edge: it may be in the middle of a slide.
  for (ui::View* box : {sectionMessageContainer_.get(), actionMessageContainer_.get()}) {
    const double top = box->isHidden() ? kShownTop : box->frame().y();
    // 300 points wide with 10 left at the right edge: in a view 400 wide the box starts at x = 90.
    box->setFrame(ui::Rect(b.width() - 310, top, 300, 60));
  }
  targetButton_->setFrame(actionMessageContainer_->bounds());
}

// Nothing is queued: a message that may not appear now is lost. A chapter heading looks only at
// its own box, so it can appear while a corner box is up. A null text changes nothing.
void BookMessageView::showMessage(const std::optional<std::string>& text, float, int type) {
  if (!text) return;
  if (type == kChapter && !chapterIsShown()) displayChapterTitle(*text);
  if (type == kAction && !actionIsShown()) {
    if (sectionIsShown()) {
      if (sectionTimer_) sectionTimer_->invalidate();
      sectionTimer_.reset();
      // Makes the end of any running slide stale before the animations are removed, so it can
      // neither start the section timer nor act on a box shown later.
      ++sectionGeneration_;
      sectionMessageContainer_->removeAllAnimations();
      sectionMessageContainer_->setHidden(true);
    }
    displayActionTitle(*text);
  }
  if (type == kSection && !chapterIsShown() && !sectionIsShown() && !actionIsShown()) displaySectionTitle(*text);
}

// The timers are cancelled first, so none fires during the disappearing animation and starts it a
// second time. The action box has no timer to cancel.
void BookMessageView::hideMessage() {
  if (chapterIsShown()) {
    if (chapterTimer_) chapterTimer_->invalidate();
    chapterTimer_.reset();
    hideChapterTitle();
  }
  if (sectionIsShown()) {
    if (sectionTimer_) sectionTimer_->invalidate();
    sectionTimer_.reset();
    hideSectionTitle();
  }
  if (actionIsShown()) hideActionTitle();
}

// Leaves the boxes as they are: a heading whose timer is cancelled here stays up until
// hideMessage.
void BookMessageView::stopTimers() {
  if (chapterTimer_) chapterTimer_->invalidate();
  if (sectionTimer_) sectionTimer_->invalidate();
  chapterTimer_.reset();
  sectionTimer_.reset();
}

// ------------------------------------------------------------------ the three boxes

void BookMessageView::displayChapterTitle(const std::string& text) {
  if (text.empty()) return;
  chapterLabel_->setText(text);
  chapterMessageContainer_->removeAllAnimations();
  chapterMessageContainer_->setAlpha(0);
  chapterMessageContainer_->setHidden(false);
  // The end of the fade compares this number with the current one. If a hide comes 0.2 s into the
  // fade, it raises the counter from, say, 1 to 2; the fade's end still holds 1 and starts no
  // timer.
  const unsigned generation = ++chapterGeneration_;
  std::weak_ptr<BookMessageView> self = weakSelf();
  ui::View::animate(
      kAnimationDuration, [this] { chapterMessageContainer_->setAlpha(1); },
      [this, self, generation](bool) {
        // The 3.0 s start when the fade-in has ended, so an undisturbed heading is up for about
        // 0.4 + 3.0 + 0.4 = 3.8 s. The expiry check comes first because reading the counter needs
        // a living view.
        if (!self.expired() && generation == chapterGeneration_) startChapterTimer();
      },
      0, ui::AnimationOptions{ui::AnimationCurve::EaseIn});
}

void BookMessageView::hideChapterTitle() {
  chapterMessageContainer_->setAlpha(1);
  const unsigned generation = ++chapterGeneration_;
  std::weak_ptr<BookMessageView> self = weakSelf();
  ui::View::animate(
      kAnimationDuration, [this] { chapterMessageContainer_->setAlpha(0); },
      [this, self, generation](bool) {
        // Only now does the box count as gone and a new chapter heading get through.
        if (!self.expired() && generation == chapterGeneration_) chapterMessageContainer_->setHidden(true);
      },
      0, ui::AnimationOptions{ui::AnimationCurve::EaseOut});
}

// Changes only the y of the frame, keeping the x and size from layoutSubviews. The start position
// is set without animation after older animations are removed; from -60 to 10 the box travels 70
// points. The end handler ignores the finished flag, so callers check their generation inside
// `then`.
void BookMessageView::slide(ui::View& box, double fromY, double toY, ui::AnimationCurve curve,
                            std::function<void()> then) {
  ui::Rect f = box.frame();
  f.origin.y = fromY;
  box.removeAllAnimations();
  box.setFrame(f);
  box.setHidden(false);
  f.origin.y = toY;
  std::weak_ptr<BookMessageView> self = weakSelf();
  ui::View::animate(
      kAnimationDuration, [&box, f] { box.setFrame(f); },
      [self, then = std::move(then)](bool) {
        // `then` captures the bare view pointer, so it may run only while the view is alive.
        if (!self.expired() && then) then();
      },
      0, ui::AnimationOptions{curve});
}

void BookMessageView::displaySectionTitle(const std::string& text) {
  if (text.empty()) return;
  sectionLabel_->setText(text);
  const unsigned generation = ++sectionGeneration_;
  slide(*sectionMessageContainer_, kHiddenTop, kShownTop, ui::AnimationCurve::EaseOut, [this, generation] {
    if (generation == sectionGeneration_) startSectionTimer();
  });
}

void BookMessageView::hideSectionTitle() {
  const unsigned generation = ++sectionGeneration_;
  slide(*sectionMessageContainer_, kShownTop, kHiddenTop, ui::AnimationCurve::EaseIn, [this, generation] {
    if (generation == sectionGeneration_) sectionMessageContainer_->setHidden(true);
  });
}

void BookMessageView::displayActionTitle(const std::string& text) {
  if (text.empty()) return;
  actionLabel_->setText(text);
  // Makes the end of an earlier hide stale, so it cannot hide this message. No end step is passed
  // to the slide: without a timer the box waits for hideMessage.
  ++actionGeneration_;
  slide(*actionMessageContainer_, kHiddenTop, kShownTop, ui::AnimationCurve::EaseOut, {});
}

void BookMessageView::hideActionTitle() {
  const unsigned generation = ++actionGeneration_;
  slide(*actionMessageContainer_, kShownTop, kHiddenTop, ui::AnimationCurve::EaseIn, [this, generation] {
    if (generation == actionGeneration_) actionMessageContainer_->setHidden(true);
  });
}

// Cancels a timer still pending before replacing it, so at most one runs for the chapter box. The
// timer is given a weak reference and does not keep the view alive.
void BookMessageView::startChapterTimer() {
  if (chapterTimer_) chapterTimer_->invalidate();
  chapterTimer_ =
      Timer::schedule(kShowingDuration, false, weakSelf(), &BookMessageView::chapterTimerAction, RunLoop::main());
}

void BookMessageView::startSectionTimer() {
  if (sectionTimer_) sectionTimer_->invalidate();
  sectionTimer_ =
      Timer::schedule(kShowingDuration, false, weakSelf(), &BookMessageView::sectionTimerAction, RunLoop::main());
}

void BookMessageView::chapterTimerAction(Timer&) {
  chapterTimer_.reset();
  hideChapterTitle();
}

void BookMessageView::sectionTimerAction(Timer&) {
  sectionTimer_.reset();
  hideSectionTitle();
}

// The usual search runs first; its result is dropped only when it is this full-size view itself,
// which would otherwise claim touches on the empty area around the boxes.
ui::View* BookMessageView::hitTest(ui::Point p, const ui::Event* event) {
  ui::View* hit = ui::View::hitTest(p, event);
  return hit == this ? nullptr : hit;
}

}  // namespace velmora
