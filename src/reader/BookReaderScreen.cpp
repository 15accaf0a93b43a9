// The reader's screen: its views and icons, the pictures and the movie the story's media
// ask it to show, the actions that wait for the user's OK, the map settings of each
// paragraph, and which touches it takes.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "menus/Icon.h"
#include "menus/IconContainer.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/TargetButton.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Screen.h"
#include "projection/ProjectionManager.h"
#include "reader/BookMessageView.h"
#include "reader/BookReader.h"
#include "stories/ActionMedia.h"
#include "stories/Book.h"
#include "stories/BookSettingsManager.h"
#include "stories/Media.h"
#include "stories/Paragraph.h"
#include "stories/VideoMedia.h"

namespace velmora {
namespace {

constexpr double kMovieWidth = 480, kMovieHeight = 320;  // points: the movie's frame at most
constexpr double kMovieMargin = 10;                      // points around it when room is short

bool pad() { return MenuAppearanceProxy::proxy().isIPad(); }
// Completes an image name for the device: "pauseIcon" becomes "pauseIconIpad.png" or
// "pauseIconIphone.png".
std::string idiom(const std::string& stem) { return stem + (pad() ? "Ipad.png" : "Iphone.png"); }

// Keeps an absent text apart from an empty one: anything that is not a string becomes nullopt.
std::optional<std::string> textOf(const Value& v) {
  return v.isString() ? std::optional<std::string>(v.string()) : std::nullopt;
}

// A picture of the book folder; nullptr (the slot stays empty) when it cannot be read.
std::shared_ptr<graphics::Image> storyImage(const Value& info) {
  const Value& folder = info["bookFolder"];
  const Value& file = info["fileRef"];
  if (!folder.isString() || !file.isString()) return nullptr;
  // A story's picture is shown within the screen.
  auto image = graphics::Image::load(folder.string() + "/" + file.string(), 1, ui::Screen::main().largestPixelSide());
  if (!image) logLine("Book reader: cannot read the picture %s", file.string().c_str());
  return image;
}

}  // namespace

// Runs once, from the constructor. The order of addSubview() is the stacking order: pictures and
// movie lowest, then thumbnails, messages and the two OK buttons, with the icon bar on top so that
// nothing of the story covers it.
void BookReader::buildScreen() {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  const ui::Rect f = frame();
  const double W = f.width(), H = f.height(), iconSize = proxy.iconSize(), bar = proxy.iconContainerSize();
  setBackgroundColor(std::nullopt);
  setOpaque(false);

  mediaContainer_ = std::make_shared<MediaDisplayContainer>(f);
  mediaContainer_->setHidden(true);
  addSubview(mediaContainer_);
  thumbnailDisplayContainer_ = std::make_shared<ThumbnailDisplayContainer>(f);
  thumbnailDisplayContainer_->setHidden(true);
  thumbnailDisplayContainer_->setBackgroundColor(std::nullopt);
  thumbnailDisplayContainer_->setOpaque(false);
  addSubview(thumbnailDisplayContainer_);

  bookMessageView_ = std::make_shared<BookMessageView>(ui::Rect(0, 0, W, H));
  bookMessageView_->setTargetButtonDelegate([this] { userPressedTargetOkButton(); });
  addSubview(bookMessageView_);

  // Makes one of the two side buttons, centred vertically: with a height of 1024 and an icon size
  // of 64, y is 480. The flexible top and bottom margins keep it centred when the height changes;
  // anchor keeps it at its own edge. It starts hidden, since no action is waiting.
  const auto okButton = [&](double x, unsigned anchor) {
    auto button = std::make_shared<TargetButton>(ui::Rect(x, (H - iconSize) / 2, iconSize, iconSize));
    button->setIconName("storiesTargetColoredIpad.png");
    button->addTarget([this](ui::Control&) { userPressedTargetOkButton(); }, ui::kTouchDown);
    button->setAutoresizingMask(anchor | ui::kFlexibleTopMargin | ui::kFlexibleBottomMargin);
    button->setHidden(true);
    addSubview(button);
    return button;
  };
  leftOkButton_ = okButton(0, ui::kFlexibleRightMargin);
  rightOkButton_ = okButton(W - iconSize, ui::kFlexibleLeftMargin);

  iconContainer_ = std::make_shared<IconContainer>(ui::Rect(0, H - bar, W, bar));
  addSubview(iconContainer_);

  auto& center = NotificationCenter::defaultCenter();
  // The handlers capture this and live as long as their entries in observers_, which the
  // destructor clears before anything else is taken down.
  const auto on = [&](const char* name, std::function<void(const Notification&)> f) {
    observers_.push_back(center.addObserver(name, nullptr, std::move(f)));
  };
  on(SHOW_IMAGE_MEDIA, [this](const Notification& n) { showImageMedia(n); });
  on(HIDE_IMAGE_MEDIA, [this](const Notification&) { hideImageMedia(); });
  on(SHOW_BOOK_THUMBNAIL_MEDIA, [this](const Notification& n) { showBookThumbnailMedia(n); });
  on(HIDE_BOOK_THUMBNAIL_MEDIA, [this](const Notification&) { hideBookThumbnailMedia(); });
  on(SHOW_VIDEO_MEDIA, [this](const Notification& n) { showVideoMedia(n); });
  on(HIDE_VIDEO_MEDIA, [this](const Notification&) { hideVideoMedia(); });
  on(MODIFY_MAP_SETTINGS, [this](const Notification& n) { modifyMapSettings(n); });
  on(REGISTER_ACTION_TO_BOOKREADER, [this](const Notification& n) { registerMediaAction(n); });

  leftIcon_ = std::make_shared<Icon>(this, idiom("prevIcon"), idiom("prevIconBorder"), kPreviousTag);
  // The middle icon begins as pause; updateIconsAppearance() later changes its picture and tag
  // together, so that a press does what the icon shows.
  midIcon_ = std::make_shared<Icon>(this, idiom("pauseIcon"), idiom("pauseIconBorder"), kPauseTag);
  rightIcon_ = std::make_shared<Icon>(this, idiom("nextIcon"), idiom("nextIconBorder"), kNextTag);
  iconContainer_->setIcons({{leftIcon_, midIcon_, rightIcon_}}, false);
}

void BookReader::layoutSubviews() {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  const ui::Rect b = bounds();
  const double W = b.width(), H = b.height(), bar = proxy.iconContainerSize();
  // The bar runs down the left edge in landscape and along the bottom in portrait; the room left
  // for the movie below follows the same rule.
  iconContainer_->setFrame(ui::mainScreenIsLandscape() ? ui::Rect(0, 0, bar, H) : ui::Rect(0, H - bar, W, bar));
  const ui::Rect all(0, 0, W, H);
  if (imageMediaView_) imageMediaView_->setFrame(all);
  if (bookThumbnailView_) bookThumbnailView_->setFrame(all);
  if (bookContentView_) bookContentView_->setFrame(all);
  if (bookReaderModeView_) bookReaderModeView_->setFrame(all);
  mediaContainer_->setFrame(all);
  if (movieMediaView_) {
    // The window turns with the device, and the picture with it: the movie is never
    // turned, only made small enough for the room beside or above the icon bar, with
    // the shape of its 480 x 320 frame.
    const ui::Rect room = ui::mainScreenIsLandscape() ? ui::Rect(bar, 0, std::max(W - bar, 0.0), H)
                                                      : ui::Rect(0, 0, W, std::max(H - bar, 0.0));
    // The smallest of three widths: the full 480, the room's width less margins, and the width
    // that the room's height allows at 3:2. In portrait at 320 x 568 with a bar of 50, these are
    // 480, 300 and 747, so the movie is 300 x 200, centred at (160, 259). The outer max keeps a
    // tiny room from giving a negative size.
    const double width = std::max(0.0, std::min({kMovieWidth, room.width() - 2 * kMovieMargin,
                                                 (room.height() - 2 * kMovieMargin) * kMovieWidth / kMovieHeight}));
    // Any transform left on the player's view is removed first, and the size and place are set
    // through bounds and centre, which a transform does not distort.
    movieMediaView_->setTransform(ui::AffineTransform::identity());
    movieMediaView_->setBounds(ui::Rect(0, 0, std::round(width), std::round(width * kMovieHeight / kMovieWidth)));
    movieMediaView_->setCenter(ui::Point{room.midX(), room.midY()});
  }
  // Turning the device changes whether the left button is wanted, so it is decided again here. The
  // right one does not depend on orientation.
  if (pad()) leftOkButton_->setHidden(!(requiresUserAction_ && !ui::mainScreenIsLandscape()));
}

// Decides which touches the reader keeps; the rest fall through to whatever lies beneath it. The
// icon bar always takes its touches, and an open panel, contents, picture or movie takes them over
// the whole screen. Otherwise only a visible OK button or the thumbnail itself does.
bool BookReader::pointInside(ui::Point p, const ui::Event*) const {
  if (iconContainer_->frame().contains(p)) return true;
  if (bookReaderModeView_ || bookContentView_ || imageMediaView_ || movieMediaView_) return true;
  for (const TargetButton* button : {leftOkButton_.get(), rightOkButton_.get()})
    if (!button->isHidden() && button->frame().contains(p)) return true;
  // The thumbnail's frame is in its container's coordinates, so it is converted to the reader's
  // before the point is tested.
  if (bookThumbnailView_ && thumbnailDisplayContainer_->convertRectTo(bookThumbnailView_->frame(), this).contains(p))
    return true;
  return false;
}

// ------------------------------------------------------------------ icons and OK

void BookReader::iconPressed(Icon& icon) {
  switch (icon.tag()) {
    case kPlayTag: play(); break;
    case kPauseTag: pause(); break;
    case kNextTag: fastForward(); break;
    case kPreviousTag: fastRewind(); break;
    case kTargetTag: userPressedTargetOkButton(); break;
    default: break;
  }
}

void BookReader::updateIconsAppearance() {
  if (!midIcon_) return;  // reports of the book before the screen is built
  std::string stem;
  int tag;
  // A waiting action comes before play and pause: until it is answered or dropped, the middle icon
  // is the OK button.
  if (requiresUserAction_) {
    stem = "storiesTargetColored";
    tag = kTargetTag;
  } else if (isPlaying()) {
    stem = "pauseIcon";
    tag = kPauseTag;
  } else {
    stem = "playIcon";
    tag = kPlayTag;
  }
  midIcon_->setIconName(idiom(stem));
  midIcon_->setBlackBorderName(idiom(stem + "Border"));
  midIcon_->setTag(tag);
  // On a phone the middle icon alone serves as OK, so the side buttons stay hidden.
  if (!pad()) {
    leftOkButton_->setHidden(true);
    rightOkButton_->setHidden(true);
  } else {
    rightOkButton_->setHidden(!requiresUserAction_);
    // While the story plays, the left button joins the right one only in portrait; when it does
    // not play, both show as long as an action waits.
    leftOkButton_->setHidden(isPlaying() ? !(requiresUserAction_ && !ui::mainScreenIsLandscape())
                                         : !requiresUserAction_);
  }
  leftOkButton_->setNeedsDisplay();
  rightOkButton_->setNeedsDisplay();
}

// Finds the registered action among the media of the paragraph now current. The stored pointer is
// only compared, never followed, since its media may have been released when the story moved on.
// nullptr means that there is nothing left to answer.
ActionMedia* BookReader::liveRegisteredAction() const {
  if (!registeredActionMedia_ || !book_) return nullptr;
  Chapter* chapter = book_->chapter();
  Section* section = chapter ? chapter->section() : nullptr;
  Paragraph* paragraph = section ? section->paragraph() : nullptr;
  if (!paragraph) return nullptr;
  for (const auto& media : paragraph->medias())
    if (auto* action = dynamic_cast<ActionMedia*>(media.get()); action && action == registeredActionMedia_)
      return action;
  return nullptr;
}

void BookReader::registerMediaAction(const Notification& n) {
  requiresUserAction_ = n.userInfo["requiresUserAction"].toBool(false);
  // The sender must be the ActionMedia itself, because the cast is unchecked. Only the address is
  // kept, without a share in the object's lifetime.
  registeredActionMedia_ = static_cast<const ActionMedia*>(n.object);
  bookMessageView_->showMessage(textOf(n.userInfo["actionMessage"]), 0, BookMessageView::kAction);
  // In real time the reader stops here: the message and the OK button stay until the user answers
  // or a skip drops the action.
  if (bookIsReadInRealTime_) {
    updateIconsAppearance();
    return;
  }
  // In couch mode nobody has to find anything in the sky, so the button is never offered and the
  // action is answered on the user's behalf below.
  requiresUserAction_ = false;
  updateIconsAppearance();
  // Looked up before the pointer is cleared, since the search compares against it.
  ActionMedia* action = liveRegisteredAction();
  registeredActionMedia_ = nullptr;
  // A timer left from an earlier action would hide this action's message too soon.
  if (actionMessageTimer_) actionMessageTimer_->invalidate();
  // The timer holds the message view weakly and the reader not at all, so it neither prolongs
  // their lives nor fails if it fires after the reader has closed.
  std::weak_ptr<BookMessageView> messages = bookMessageView_;
  actionMessageTimer_ = Timer::schedule(
      kCouchActionMessageTime, false,
      [messages](Timer&) {
        if (auto view = messages.lock()) view->hideMessage();
      },
      RunLoop::main());
  // Answered last: the action's end may move the story on to its next paragraph.
  if (action) action->simulatePressedTargetOkButton();
}

// Reached from the middle icon, the side buttons and the message's own button. Without a
// registered action it does nothing, so a second tap is harmless.
void BookReader::userPressedTargetOkButton() {
  if (!registeredActionMedia_) return;
  requiresUserAction_ = false;
  updateIconsAppearance();
  ActionMedia* action = liveRegisteredAction();
  // Cleared before the action is told: its answer may move the story on and register another
  // action, which must not be wiped out afterwards.
  registeredActionMedia_ = nullptr;
  bookMessageView_->hideMessage();
  if (action) action->userPressedTargetOkButton();
}

// Used by the skips: the action is forgotten without being answered, so that it cannot move the
// story on while the book is being stopped.
void BookReader::killPendingUserAction() {
  if (!registeredActionMedia_) return;
  requiresUserAction_ = false;
  updateIconsAppearance();
  registeredActionMedia_ = nullptr;
  bookMessageView_->hideMessage();
}

// ------------------------------------------------------------------ pictures and the movie

void BookReader::showImageMedia(const Notification& n) {
  // A hide still waiting for its delay is called off, so that pictures in quick succession reuse
  // one view without the screen flashing empty between them.
  if (imageMediaHidingTimer_) imageMediaHidingTimer_->invalidate();
  imageMediaHidingTimer_.reset();
  if (!imageMediaView_) {
    imageMediaView_ = std::make_shared<ImageMediaDisplayView>(ui::Rect(0, 0, bounds().width(), bounds().height()));
    mediaContainer_->addSubview(imageMediaView_);
  }
  mediaContainer_->setHidden(false);
  disableCompass();
  updateIconsAppearance();
  const Value& info = n.userInfo;
  // Only an animated picture gets a duration; any other is given 0.
  imageMediaView_->setDuration(info["isAnimated"].toBool(false) ? float(info["duration"].toDouble(0)) : 0.0f);
  std::shared_ptr<graphics::Image> picture = storyImage(info);
  // The user is told only when a picture was named and could not be read. Without a "fileRef" the
  // slot simply stays empty, and the caption is shown in both cases.
  if (!picture && info["fileRef"].isString())
    NotificationCenter::defaultCenter().post(
        STORY_CANNOT_BE_PLAYED, this,
        Value(Value::Dictionary{{"message", unreadableStoryFileMessage("picture", info["fileRef"].string())}}));
  imageMediaView_->setImage(std::move(picture));
  // Counts shows not yet matched by a hide. If picture B is shown before A is hidden, the count
  // goes 1, 2, then 1, and the hide meant for A leaves B on screen.
  ++nbSuccessiveCallsOfShowImageMedia_;
  imageMediaView_->showImageCaption(textOf(info["caption"]), textOf(info["subTitle"]));
}

// Lowers the count, never below zero, and leaves the removal to a delayed timer. While one timer
// is waiting, no second is started; it refers to the reader weakly.
void BookReader::hideImageMedia() {
  if (nbSuccessiveCallsOfShowImageMedia_ > 0) --nbSuccessiveCallsOfShowImageMedia_;
  if (imageMediaHidingTimer_) return;
  imageMediaHidingTimer_ =
      Timer::schedule(kImageHidingDelay, false, weakSelf(), &BookReader::hideImageMediaTimerAction, RunLoop::main());
}

void BookReader::hideImageMediaTimerAction(Timer&) {
  imageMediaHidingTimer_.reset();
  // Another picture is still up, so the view stays.
  if (nbSuccessiveCallsOfShowImageMedia_ > 0) return;
  if (imageMediaView_) imageMediaView_->removeFromSuperview();
  imageMediaView_.reset();
  // The movie shares the container with the pictures: while it is there, the container stays
  // visible and the compass off.
  if (movieMediaView_) return;
  mediaContainer_->setHidden(true);
  enableCompass();
  updateIconsAppearance();
}

// Thumbnails have a container of their own and leave the compass alone. An existing view is
// reused, with new picture and texts.
void BookReader::showBookThumbnailMedia(const Notification& n) {
  if (!bookThumbnailView_) {
    bookThumbnailView_ =
        std::make_shared<BookThumbnailMediaDisplayView>(ui::Rect(0, 0, frame().width(), frame().height()));
    bookThumbnailView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
    bookThumbnailView_->setDelegate(this);
    thumbnailDisplayContainer_->addSubview(bookThumbnailView_);
  }
  thumbnailDisplayContainer_->setHidden(false);
  updateIconsAppearance();
  const Value& info = n.userInfo;
  bookThumbnailView_->setDuration(0);
  bookThumbnailView_->setImage(storyImage(info));
  bookThumbnailView_->showThumbnail(info["bookReference"].toString(), textOf(info["caption"]),
                                    textOf(info["subTitle"]));
}

// Goes at once, without the delay and the count used for pictures.
void BookReader::hideBookThumbnailMedia() {
  if (!bookThumbnailView_) return;
  thumbnailDisplayContainer_->setHidden(true);
  bookThumbnailView_->setDelegate(nullptr);
  bookThumbnailView_->removeFromSuperview();
  bookThumbnailView_.reset();
}

void BookReader::showVideoMedia(const Notification& n) {
  const auto* media = static_cast<const VideoMedia*>(n.object);
  // The notification carries the player's address as a number. It must match the player that the
  // media holds now; otherwise the request is about another player and is ignored.
  const Value& identity = n.userInfo["moviePlayer"];
  if (!media || !identity.isNumber() || !media->moviePlayer() ||
      std::uintptr_t(identity.toInteger()) != reinterpret_cast<std::uintptr_t>(media->moviePlayer()))
    return;
  mediaContainer_->setHidden(false);
  disableCompass();
  updateIconsAppearance();
  // The view of an earlier movie is taken off first, since only the latest one is kept in
  // movieMediaView_.
  if (movieMediaView_) movieMediaView_->removeFromSuperview();
  movieMediaView_ = media->moviePlayer()->view();
  movieMediaView_->setAutoresizingMask(pad() ? ui::kFlexibleLeftMargin | ui::kFlexibleRightMargin |
                                                   ui::kFlexibleTopMargin | ui::kFlexibleBottomMargin
                                             : ui::kAutoresizingNone);
  // Called directly, once movieMediaView_ is set, so that the movie has its size and place before
  // it is added to the screen.
  layoutSubviews();
  mediaContainer_->addSubview(movieMediaView_);
  movieMediaView_->setBorderWidth(1.0);
  movieMediaView_->setBorderColor(MenuAppearanceProxy::proxy().baseColor());
}

void BookReader::hideVideoMedia() {
  if (movieMediaView_) movieMediaView_->removeFromSuperview();
  movieMediaView_.reset();
  mediaContainer_->setHidden(true);
  enableCompass();
  updateIconsAppearance();
}

// Leaves the story for the shop. The reader closes before the shop is asked for, and after
// HIDE_BOOK_READER only locals and the notification centre are used, since the reader may be gone
// by then.
void BookReader::BookThumbail(BookThumbnailMediaDisplayView&, const std::string& bookReference) {
  const std::string reference = bookReference;  // kept in hand: the reader closes below
  state_ = kPausing;
  book_->pause();
  auto& center = NotificationCenter::defaultCenter();
  center.post(THEATER_REQUESTS_ALL_ANIMATION_STOP);
  center.post(HIDE_BOOK_READER, this);
  center.post(STORY_SHOP_DISPLAY_REQUEST, nullptr, Value(Value::Dictionary{{"reference", reference}}));
}

// ------------------------------------------------------------------ map settings

void BookReader::modifyMapSettings(const Notification& n) {
  // Each notification replaces the previous one's settings instead of adding to them: if one
  // paragraph sets A and B and the next only B, A no longer counts as modified.
  BookSettingsManager::clearModifiedSettings();
  for (const auto& [key, value] : n.userInfo.dictionary()) BookSettingsManager::setValue(value, key);
}

}  // namespace velmora
