#pragma once
// The overlay of first-use help over the whole interface: a text, alone at a point or
// with an arrow aimed at a control, and a pictogram of the gesture to make. Each help
// has a key, a boolean setting that stays NO until the user has acknowledged the help
// once. While it shows something the overlay takes every touch; a touch that begins on
// it tells the delegate (with the help's tag), which decides what comes next. A mouse
// wheel turned over it scrolls (or zooms) what lies under it; the help stays. It hides
// itself at layout when it shows nothing.
//
// Contents
//   HelpContentProvider              helpHasBeenAcknownleged(tag)
//   HelpDisplayManager::sharedManager   the one overlay (zero frame until its holder sizes it)
//   helpNeededForKey                 YES while the key is not stored YES; a key holding
//                                    something other than a number or boolean (a damaged
//                                    settings file) counts as never acknowledged
//   helpHasBeenDisplayedForKey       stores YES under the key
//   displayHelp(text, arrowTarget, orientation ...)   text and arrow around the target;
//                                    orientations 0..7 (below 3: text under or over the
//                                    target with the arrow mirrored; 4, 5: centred; 6, 7:
//                                    beside); an unknown one shows as 2 (text above), logged
//   displayHelp(text, textPosition, alignment, verticalAlignment ...)   text at a point
//   displayTouchDescriptor(type ...)  gesture pictogram 1..8 (others: none)
//   clearHelpScreen / closeHelpSession   remove everything and hide
//   acknowledgeShownHelp             as a touch on the shown help
//   isDisplayingHelp
//   makeBacking                      the dark rounded backing of a help's text, for other
//                                    words shown over the sky (the photo strip's, the time
//                                    slider's) to stand on
//
// The delegate is not owned. Main thread only.
#include <memory>
#include <string>

#include "platform/graphics/Text.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace velmora {

class SettingsManager;

class HelpContentProvider {
 public:
  virtual void helpHasBeenAcknownleged(int helpTag) = 0;

 protected:
  ~HelpContentProvider() = default;
};

class HelpDisplayManager : public ui::View {
 public:
  // Pictograms of the gestures.
  enum TouchDescriptor {
    kSlideFingerHorizontally = 1,
    kSlideFingerVertically = 2,
    kSlideDownFinger = 3,
    kSlideLeftFinger = 4,
    kDoubleTap = 5,
    kSingleTouch = 6,
    kGoPortrait = 7,
    kPinchAndZoom = 8,
  };
  static constexpr double kTextSize = 30;  // points, the marker face
  // A help wraps within the screen less this margin, and keeps inside it; a text still
  // too tall shrinks, down to kSmallestTextSize.
  static constexpr double kMargin = 10;
  static constexpr double kSmallestTextSize = 16;
  // Behind the text and the pictogram, a dark rounded backing this far around them keeps
  // them readable over lists and star names.
  static constexpr double kBackingPadding = 8;

  static const std::shared_ptr<HelpDisplayManager>& sharedManager();
  explicit HelpDisplayManager(SettingsManager& settings);

  bool helpNeededForKey(const std::string& key) const;
  void helpHasBeenDisplayedForKey(const std::string& key);

  void displayHelp(const std::string& text, ui::Point arrowTarget, int arrowOrientation, HelpContentProvider* delegate,
                   int helpTag);
  // alignment 0 left, 1 centre, 2 right of the anchor; vertical 0 top, 1 centre, 2 bottom.
  void displayHelp(const std::string& text, ui::Point textPosition, int textAlignment, int verticalTextAlignment,
                   HelpContentProvider* delegate, int helpTag);
  void displayTouchDescriptor(int type, ui::Point center, HelpContentProvider* delegate, int helpTag);
  void clearHelpScreen();
  void closeHelpSession() { clearHelpScreen(); }
  // Acknowledges the help on screen as a touch on it does (Esc on a computer); false when
  // none shows.
  bool acknowledgeShownHelp();
  bool isDisplayingHelp() const { return textLabel_ || helpArrow_ || touchDescriptor_; }

  // A backing as the help's text stands on: place it kBackingPadding around the words,
  // behind them. It takes no touch. Words that stay on screen over the sky's own labels
  // (a slider's) take the denser kSolidBackingAlpha, through which those barely show.
  static constexpr double kBackingAlpha = 0.6, kSolidBackingAlpha = 0.85;
  static std::shared_ptr<ui::View> makeBacking(double alpha = kBackingAlpha);

  // The picture of a pictogram type ("" outside 1..8) and its frame around a centre.
  static std::string touchDescriptorImageName(int type);
  static ui::Rect touchDescriptorFrame(int type, ui::Point center);

  const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }
  const std::shared_ptr<ui::ImageView>& helpArrow() const { return helpArrow_; }
  const std::shared_ptr<ui::ImageView>& touchDescriptor() const { return touchDescriptor_; }
  // The backings of the text and of the pictogram (hidden without them).
  const std::shared_ptr<ui::View>& textBacking() const { return textBacking_; }
  const std::shared_ptr<ui::View>& touchDescriptorBacking() const { return touchDescriptorBacking_; }
  int helpTextArrowOrientation() const { return helpTextArrowOrientation_; }
  HelpContentProvider* delegate() const { return delegate_; }
  int helpTag() const { return helpTag_; }

  void layoutSubviews() override;
  ui::View* hitTest(ui::Point p, const ui::Event* event) override;
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet&, const ui::Event&) override {}
  void touchesEnded(const ui::TouchSet&, const ui::Event&) override {}
  void touchesCancelled(const ui::TouchSet&, const ui::Event&) override {}
  // The wheel is no touch: it reaches what the help covers, as it would without it.
  bool scrollWheel(const ui::WheelInput& wheel) override;

 private:
  void replaceLabel(const std::string& text);
  // A help of another delegate or tag takes the screen: the pieces of the last one go.
  void forgetOtherHelp(HelpContentProvider* delegate, int helpTag);
  graphics::AttributedString attributedText() const;
  ui::Size measuredText() const;
  double wrapWidth() const;
  ui::Size fittedText();
  ui::Rect keptOnScreen(ui::Rect frame) const;

  SettingsManager& settings_;
  HelpContentProvider* delegate_ = nullptr;
  std::shared_ptr<ui::Label> textLabel_;
  std::shared_ptr<ui::ImageView> helpArrow_, touchDescriptor_;
  std::shared_ptr<ui::View> textBacking_, touchDescriptorBacking_;
  std::string text_;
  graphics::ParagraphStyle paragraphStyle_;
  double textSize_ = kTextSize;
  ui::Point textPosition_, arrowTarget_, touchDescriptorCenter_;
  int helpTextVerticalAlignment_ = 0, helpTextArrowOrientation_ = 0, touchDescriptorType_ = 0, helpTag_ = 0;
};

}  // namespace velmora
