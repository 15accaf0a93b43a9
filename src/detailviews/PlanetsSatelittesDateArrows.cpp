/*
 * Steps a shown date forwards and backwards and reports each step to the delegate. The shown date
 * is derived from a reference date plus one signed offset in seconds, and taps, repeats and the
 * reset change only that offset before processDateChange applies it. A touch down starts a
 * one-shot delay timer; a release before it fires counts as a tap, otherwise the delay starts a
 * repeating timer that runs until the release.
 */
#include "detailviews/PlanetsSatelittesDateArrows.h"

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"

namespace velmora {

namespace {

constexpr double kArrowHoldDelay = 0.5;   // seconds before a held arrow repeats
constexpr double kArrowRepeatStep = 0.1;  // seconds between repeats

std::shared_ptr<ui::Button> arrowLabelButton(bool pad) {
  auto button = std::make_shared<ui::Button>();
  button->setFont(graphics::Font::named("HelveticaNeue-UltraLight", pad ? 15 : 14));
  button->setBackgroundColor(std::nullopt);
  return button;
}

}  // namespace

// In the time pattern the quoted letters are literal and the minutes are not padded, so five past
// two in the afternoon reads "14h 5m". The fixed POSIX locale keeps that form whatever the
// device's language, while the date follows the device's locale.
PlanetsSatelittesDateArrows::PlanetsSatelittesDateArrows()
    : dateLabel_(arrowLabelButton(proxy_.isIPad())),
      timeLabel_(arrowLabelButton(proxy_.isIPad())),
      nextButton_(std::make_shared<ui::Button>()),
      previousButton_(std::make_shared<ui::Button>()),
      dateFormatter_(std::make_unique<DateFormatter>(DateFormatter::mediumDatePattern(Locale::identifier()),
                                                     TimeZone::device(), Locale::identifier())),
      timeFormatter_(std::make_unique<DateFormatter>("H'h' m'm'", TimeZone::device(), "en_US_POSIX")) {
  setBackgroundColor(std::nullopt);
  const std::string night = proxy_.nightVision() ? "Nightvision" : "";
  nextButton_->setImage(menuImage(idiomImageName("catalogMeteorRightButton" + night)));
  previousButton_->setImage(menuImage(idiomImageName("catalogMeteorLeftButton" + night)));
  // The arrows sit 35 points in from the buttons' outer ends, near the date.
  nextButton_->setContentEdgeInsets({0, 0, 0, 35});
  previousButton_->setContentEdgeInsets({0, 35, 0, 0});
  for (const auto& b : {nextButton_, previousButton_}) b->setBackgroundColor(std::nullopt);

  // Both kinds of touch up are needed: a finger that slides off the arrow before lifting must end
  // the repeat too.
  nextButton_->addTarget([this](ui::Control&) { nextButtonPressed(); }, ui::kTouchDown);
  nextButton_->addTarget([this](ui::Control&) { nextButtonPressedEnd(); }, ui::kTouchUpInside | ui::kTouchUpOutside);
  previousButton_->addTarget([this](ui::Control&) { previousButtonPressed(); }, ui::kTouchDown);
  previousButton_->addTarget([this](ui::Control&) { previousButtonPressedEnd(); },
                             ui::kTouchUpInside | ui::kTouchUpOutside);
  dateLabel_->addTarget([this](ui::Control&) { datePressed(); }, ui::kTouchDown);
  timeLabel_->addTarget([this](ui::Control&) { datePressed(); }, ui::kTouchDown);
  for (const auto& b : {dateLabel_, timeLabel_, nextButton_, previousButton_}) addSubview(b);
  refreshLabels();
}

// The timer blocks hold a plain pointer to this object, so none may stay scheduled after it is
// gone.
PlanetsSatelittesDateArrows::~PlanetsSatelittesDateArrows() { stopTimers(); }

// Unlike the arrows, this does not tell the delegate; an owner that sets the date has to start its
// own update.
void PlanetsSatelittesDateArrows::setDate(Date date) {
  originalDate_ = date;
  date_ = date;
  refreshLabels();
}

void PlanetsSatelittesDateArrows::nextButtonPressed() { pressed(true); }
void PlanetsSatelittesDateArrows::previousButtonPressed() { pressed(false); }
void PlanetsSatelittesDateArrows::nextButtonPressedEnd() { released(true); }
void PlanetsSatelittesDateArrows::previousButtonPressedEnd() { released(false); }

void PlanetsSatelittesDateArrows::pressed(bool next) {
  std::shared_ptr<Timer>& delay = next ? touchNextDelayTimer_ : touchPreviousDelayTimer_;
  if (delay) delay->invalidate();
  // When the delay fires it empties its own slot before starting the repeat. released() takes a
  // filled slot as the sign of a tap, so a slot left filled would add a tap's 1200 seconds at the
  // end of a hold.
  delay = Timer::schedule(
      kArrowHoldDelay, false,
      [this, next](Timer&) {
        (next ? touchNextDelayTimer_ : touchPreviousDelayTimer_).reset();
        std::shared_ptr<Timer>& repeat = next ? nextRepeatTimer_ : previousRepeatTimer_;
        if (repeat) repeat->invalidate();
        repeat = Timer::schedule(
            kArrowRepeatStep, true,
            [this, next](Timer&) {
              // A hold of 1.5 s leaves about one second of repeats: some ten steps of 300, or 50
              // minutes.
              timeLapseInSeconds_ += next ? kSlowTimeDelta : -kSlowTimeDelta;
              processDateChange();
            },
            RunLoop::main());
      },
      RunLoop::main());
  // Either arrow: the touch itself gives one second.
  timeLapseInSeconds_ += 1;
  processDateChange();
}

void PlanetsSatelittesDateArrows::released(bool next) {
  std::shared_ptr<Timer>& delay = next ? touchNextDelayTimer_ : touchPreviousDelayTimer_;
  if (delay) {
    // Lifted before the hold began: a tap.
    delay->invalidate();
    delay.reset();
    // With the second given at the touch, a tap from offset 0 ends at 1201 for next and at -1199
    // for previous.
    timeLapseInSeconds_ += next ? kFastTimeDelta : -kFastTimeDelta;
    processDateChange();
  }
  // This ends the timers of both arrows, so lifting one finger also stops a hold on the other
  // arrow.
  stopTimers();
}

void PlanetsSatelittesDateArrows::stopTimers() {
  // Going through pointers to the members lets the loop empty the slots themselves, so a second
  // call finds nothing to do.
  for (std::shared_ptr<Timer>* t :
       {&touchNextDelayTimer_, &touchPreviousDelayTimer_, &nextRepeatTimer_, &previousRepeatTimer_}) {
    if (*t) (*t)->invalidate();
    t->reset();
  }
}

void PlanetsSatelittesDateArrows::datePressed() {
  timeLapseInSeconds_ = 0;
  processDateChange();
}

void PlanetsSatelittesDateArrows::processDateChange() {
  // The date is stored before the delegate is called because the satellites section ignores the
  // argument and reads date() back.
  date_ = originalDate_ + timeLapseInSeconds_;
  refreshLabels();
  if (delegate_) delegate_->planetsSatelittesDateArrows(*this, date_);
}

void PlanetsSatelittesDateArrows::refreshLabels() {
  // The actuator colour marks an offset other than zero, that is, one that a touch on the labels
  // would clear.
  const graphics::Color colour = timeLapseInSeconds_ != 0 ? proxy_.actuatorColor() : proxy_.titleColor();
  dateLabel_->setTitle(dateFormatter_->string(date_));
  timeLabel_->setTitle(timeFormatter_->string(date_));
  dateLabel_->setTitleColor(colour);
  timeLabel_->setTitleColor(colour);
}

float PlanetsSatelittesDateArrows::neededHeight() const { return proxy_.calendarHeaderSize(); }

void PlanetsSatelittesDateArrows::layoutSubviews() {
  DetailedViewElement::layoutSubviews();
  // In a width of 400 the labels span 125 to 275, the previous arrow 0 to 100 and the next arrow
  // 300 to 400. The date ends at mid-height, where the time begins.
  const double w = bounds().size.width, h = proxy_.calendarHeaderSize();
  dateLabel_->setFrame({(w - 150) / 2, h / 2 - 20, 150, 20});
  timeLabel_->setFrame({(w - 150) / 2, h / 2, 150, 20});
  nextButton_->setFrame({(w - 200) / 2 + 200, (h - 30) / 2, 100, 30});
  previousButton_->setFrame({(w - 200) / 2 - 100, (h - 30) / 2, 100, 30});
}

}  // namespace velmora
