/*
 * Lets the user choose between live and couch mode and start the story. Two flags hold the state:
 * whether live mode is offered and whether it is chosen. The mode buttons change only the choice
 * and then call layoutSubviews, which derives icons, texts and frames from both flags, so nothing
 * else has to be kept in step. The play button hands the panel to its delegate, once.
 */
#include "reader/BookReaderModeView.h"

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/Localized.h"
#include "platform/ui/Screen.h"

namespace velmora {
namespace {

std::shared_ptr<ui::Label> modeText(const graphics::Font& font, ui::Color color, int lines) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(font);
  label->setTextColor(color);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setNumberOfLines(lines);
  label->setBackgroundColor(std::nullopt);
  label->setOpaque(false);
  return label;
}

constexpr double kTitleSize = 18, kSmallestTitleSize = 12;  // points
constexpr double kTitleHeight = 46;                         // points: two lines of the title

// The title whole in its frame: on two lines, in a smaller face when even two are short.
void fitTitle(ui::Label& label) {
  const double width = label.bounds().width(), height = label.bounds().height();
  // Starts again at 18 on each call, so a shorter text gets the large face back, and tries each
  // whole size down to 12. When not even 12 fits, the label keeps 12.
  for (double size = kTitleSize; size >= kSmallestTitleSize; size -= 1) {
    label.setFont(ui::Font::boldSystemFont(size));
    // A separate label without a line limit measures the full height of the text; the real one is
    // limited to two lines and could not show how much is missing.
    ui::Label measure;
    measure.setFont(label.font());
    measure.setNumberOfLines(0);
    measure.setLineBreakMode(ui::LineBreakMode::WordWrap);
    measure.setText(label.text());
    // The height of 1e6 leaves only the width as a limit, so the answer tells how high the wrapped
    // text would be.
    const graphics::Size need = measure.sizeThatFits({width, 1e6});
    if (need.height <= height && need.width <= width) return;
  }
}

std::shared_ptr<ui::Button> plainButton() {
  auto button = std::make_shared<ui::Button>();
  button->setBackgroundColor(std::nullopt);
  button->setOpaque(false);
  return button;
}

}  // namespace

BookReaderModeView::BookReaderModeView(ui::Rect frame) : ui::View(frame) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  setBackgroundColor(proxy.backgroundColor2());
  topGlow_ = std::make_shared<ColoredImageView>();
  topGlow_->setImage(menuImage("modalGlowIphone.png"));
  topGlow_->setColor(proxy.holo1Color());
  addSubview(topGlow_);

  const double W = frame.width(), H = frame.height();
  content_ = std::make_shared<ui::View>();
  content_->setBackgroundColor(std::nullopt);
  content_->setOpaque(false);
  if (proxy.isIPad()) {
    // A fixed 500 by 660 area, centred: in a panel of 768 by 1024 it starts at (134, 182). The
    // flexible margins keep it centred when the panel is resized.
    content_->setFrame(ui::Rect((W - 500) / 2, (H - 660) / 2, 500, 660));
    content_->setAutoresizingMask(ui::kFlexibleLeftMargin | ui::kFlexibleRightMargin | ui::kFlexibleTopMargin |
                                  ui::kFlexibleBottomMargin);
  } else {
    // On a phone the content covers the panel, which is why layoutSubviews can use the panel's
    // width and height for frames inside it.
    content_->setFrame(ui::Rect(0, 0, W, H));
    content_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  }
  addSubview(content_);

  couchModeIcon_ = plainButton();
  couchModeIcon_->addTarget([this](ui::Control&) { couchModeButtonPressed(); }, ui::kTouchUpInside);
  liveModeIcon_ = plainButton();
  liveModeIcon_->addTarget([this](ui::Control&) { liveModeButtonPressed(); }, ui::kTouchUpInside);
  content_->addSubview(couchModeIcon_);
  content_->addSubview(liveModeIcon_);

  modeLabel_ = modeText(ui::Font::boldSystemFont(kTitleSize), ui::Color::whiteColor(), 2);
  modeLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
  modeExplainLabel_ = modeText(ui::Font::systemFont(12), ui::Color::gray(), 2);
  content_->addSubview(modeLabel_);
  content_->addSubview(modeExplainLabel_);

  buttonContainer_ = std::make_shared<ui::View>();
  buttonContainer_->setBackgroundColor(std::nullopt);
  buttonContainer_->setOpaque(false);
  playButton_ = plainButton();
  playButton_->setImage(menuImage("playIconIpad.png"));
  // Play acts as soon as the finger goes down, while the mode buttons wait for its release inside
  // them.
  playButton_->addTarget([this](ui::Control&) { playButtonPressed(); }, ui::kTouchDown);
  buttonContainer_->addSubview(playButton_);
  content_->addSubview(buttonContainer_);
  layoutSubviews();
}

// Sets both what is offered and what is chosen: with true the live mode is preselected, with false
// only the couch is left. A choice made earlier by the user is overwritten.
void BookReaderModeView::setBookInRealTime(bool inRealTime) {
  bookCanBePlayedInRealTime_ = inRealTime;
  bookInRealTime_ = inRealTime;
  setNeedsLayout();
  layoutSubviews();
}

void BookReaderModeView::couchModeButtonPressed() {
  bookInRealTime_ = false;
  layoutSubviews();
}

void BookReaderModeView::liveModeButtonPressed() {
  if (!bookCanBePlayedInRealTime_) return;  // not offered: the story plays from the couch
  bookInRealTime_ = true;
  layoutSubviews();
}

void BookReaderModeView::playButtonPressed() {
  // The pointer is copied and cleared before the call, so a press arriving during the call finds
  // no delegate either. Nothing of the panel is touched after the call, in which the delegate may
  // let go of it.
  BookReaderModeViewDelegate* delegate = delegate_;
  delegate_ = nullptr;  // a second press reports nothing
  if (delegate) delegate->bookReaderModeViewIsFinished(*this);
}

// Safe to repeat, as everything is derived from the flags and the bounds. It is called directly
// after each change of a flag, so icons and texts follow at once.
void BookReaderModeView::layoutSubviews() {
  const double W = bounds().width(), H = bounds().height();
  topGlow_->setFrame(ui::Rect(0, 0, W, 263));

  const bool both = bookCanBePlayedInRealTime_;
  liveModeIcon_->setHidden(!both);
  // The chosen mode has the normal icon and the other the disabled one. That image only marks the
  // choice: the couch button still takes presses while it shows it.
  if (both && bookInRealTime_) {
    liveModeIcon_->setImage(menuImage("liveModeIcon.png"));
    couchModeIcon_->setImage(menuImage("couchModeIconDisabled.png"));
  } else {
    liveModeIcon_->setImage(menuImage("liveModeIconDisabled.png"));
    couchModeIcon_->setImage(menuImage("couchModeIcon.png"));
  }
  modeLabel_->setText(localized(both && bookInRealTime_ ? "bookInRealTimeHint" : "bookNotInRealTimeHint"));
  // Each title has its own explanation: couch chosen where live was offered too is
  // explained as the couch, not as the live mode.
  modeExplainLabel_->setText(localized(!both             ? "bookNotInRealTimeHintSecond"
                                       : bookInRealTime_ ? "bookInRealTimeHintSecond"
                                                         : "bookCouchHintSecond"));

  // Frames in the content view, whose size is the panel's on a phone.
  if (MenuAppearanceProxy::proxy().isIPad()) {
    // Frames in the 500-point content: two icons of 130 with a gap of 40 leave 100 at each side,
    // and a single one of 200 leaves 150.
    if (both) {
      couchModeIcon_->setFrame(ui::Rect(100, 185, 130, 130));
      liveModeIcon_->setFrame(ui::Rect(270, 185, 130, 130));
    } else {
      couchModeIcon_->setFrame(ui::Rect(150, 150, 200, 200));
    }
    modeLabel_->setFrame(ui::Rect(60, 350, 380, kTitleHeight));
    modeExplainLabel_->setFrame(ui::Rect(60, 400, 380, 40));
    buttonContainer_->setFrame(ui::Rect(215, 460, 70, 70));
  } else if (ui::isLandscape(ui::Screen::main().orientation())) {
    // Icons go in the left half, texts and play button in the right. For 480 by 320, a = (240 -
    // 200) / 2 = 20 and b = (320 - 200) / 2 = 60: a single icon is centred in its half, and the
    // title starts at x = 250, level with that icon's top.
    const double a = (W / 2 - 200) / 2, b = (H - 200) / 2;
    if (both) {
      couchModeIcon_->setFrame(ui::Rect(a, 20, 130, 130));
      liveModeIcon_->setFrame(ui::Rect(a, 170, 130, 130));
    } else {
      couchModeIcon_->setFrame(ui::Rect(a, b, 200, 200));
    }
    modeLabel_->setFrame(ui::Rect(W / 2 + 10, b, W / 2 - 20, kTitleHeight));
    modeExplainLabel_->setFrame(ui::Rect(W / 2 + 10, b + 50, W / 2 - 20, 40));
    buttonContainer_->setFrame(ui::Rect(W / 2 + (W / 2 - 70) / 2, H - 100, 70, 70));
  } else {
    // Everything is stacked. At a width of 320, c is 60: a single icon spans 60 to 260 both ways,
    // the title follows at 265 and the explanation at 315. The pair has fixed x positions that
    // leave 20 points at the sides and between the icons at that width.
    const double c = (W - 200) / 2;
    if (both) {
      couchModeIcon_->setFrame(ui::Rect(20, c, 130, 130));
      liveModeIcon_->setFrame(ui::Rect(170, c, 130, 130));
    } else {
      couchModeIcon_->setFrame(ui::Rect(c, c, 200, 200));
    }
    modeLabel_->setFrame(ui::Rect(10, c + 205, W - 20, kTitleHeight));
    modeExplainLabel_->setFrame(ui::Rect(10, c + 255, W - 20, 40));
    buttonContainer_->setFrame(ui::Rect((W - 70) / 2, H - 100, 70, 70));
  }
  playButton_->setFrame(ui::Rect(10, 10, 50, 50));
  // Must come last: the fitting reads both the text and the frame set above.
  fitTitle(*modeLabel_);
}

}  // namespace velmora
