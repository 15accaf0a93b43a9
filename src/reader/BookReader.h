#pragma once
// The story player over the sky map. The map overlay makes one for the folder that
// SHOW_BOOK_READER names, lays it over its bounds, starts it with playFirstTime and
// removes it on HIDE_BOOK_READER, which ends it (the closing is the destruction).
//
// Playback (BookReaderPlayback.cpp). The reader walks the story paragraph by paragraph
// through the book's media tree, whose delegate it is. The start panel lets the user
// choose live mode (the present time and place) or couch mode (the story's best date);
// the tutorial starts at once. The left icon rewinds (a second rewind within 3.0 s, or
// one within 3.0 s of a skip or of the opening, goes back a paragraph), the right one
// skips, the middle one pauses (showing the table of contents) and plays. The bookmark
// "playedParagraphIndex_book<id>" is written only by a rewind and by a choice in the
// table of contents. The user's settings are saved at the opening and put back at the
// closing, with the compass setting, real time and the user's place (which couch mode and
// the tutorial move to the story's latitude). While a story plays the idle timer
// is held off; it is let go when the story ends, pauses with AllowSleepMode, or closes.
//
// The screen (BookReaderScreen.cpp): from bottom to top the media backdrop (images and
// the movie), the thumbnail box, the messages, the two OK buttons, the table of contents
// while shown, the icon bar, the start panel while shown. It shows what the media ask
// (SHOW_/HIDE_ IMAGE, BOOK_THUMBNAIL and VIDEO MEDIA), keeps the action a paragraph
// registers (REGISTER_ACTION_TO_BOOKREADER) until the user's OK (live mode) or answers
// it at once (couch mode), and relays each paragraph's map settings (MODIFY_MAP_SETTINGS)
// through the book settings manager. It takes a touch only on its controls, or anywhere
// while the panel, the contents, an image or a movie is up; the rest goes to the map.
//
//   BookReader::create(frame, folder)   the reader, or nullptr when the folder holds no book
//   playFirstTime / play / pause / fastForward / fastRewind / isPlaying
//   state                               the playback state (States below)
//   shown                               the reader open now, or nullptr
// Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menus/IconTarget.h"
#include "menus/MapOverlay.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ApplicationSwitches.h"
#include "reader/BookContentView.h"
#include "reader/BookReaderModeView.h"
#include "reader/MediaDisplayViews.h"
#include "stories/MediaController.h"

namespace velmora {

class ActionMedia;
class Book;
class BookMessageView;
class Icon;
class IconContainer;
class TargetButton;

inline constexpr char BOOK_READER_IS_ACTIVE[] = "BOOK_READER_IS_ACTIVE";
inline constexpr char BOOK_READER_IS_INACTIVE[] = "BOOK_READER_IS_INACTIVE";
inline constexpr char STORY_SHOP_DISPLAY_REQUEST[] = "STORY_SHOP_DISPLAY_REQUEST";
inline constexpr char kAllowSleepMode[] = "AllowSleepMode";
inline constexpr char THEATER_REQUESTS_ALL_ANIMATION_STOP[] = "THEATER_REQUESTS_ALL_ANIMATION_STOP";

class BookReader : public BookReaderView,
                   public MediaControllerDelegate,
                   public BookContentViewControllerDelegate,
                   public BookReaderModeViewDelegate,
                   public BookThumbnailMediaDisplayDelegate,
                   public IconTarget {
 public:
  enum State : int {
    kIdle = 0,
    kStarting = 1,
    kPlaying = 2,
    kPausing = 3,
    kPaused = 4,
    kResuming = 5,
    kSkippingForward = 6,
    kStartingNext = 7,
    kRewinding = 8,
    kStartingRewound = 9,
  };
  static constexpr double kRewindInterval = 3.0;          // seconds: a second rewind goes back a paragraph
  static constexpr double kTitleDuration = 2.0;           // seconds, as told to the message view
  static constexpr double kImageHidingDelay = 0.5;        // seconds before a hidden image's backdrop goes
  static constexpr double kCouchActionMessageTime = 4.0;  // seconds an answered action's message stays
  // Icon tags: what a press of the middle icon (or any icon) does.
  enum IconTag : int { kPlayTag = 0, kPauseTag = 1, kNextTag = 2, kPreviousTag = 3, kTargetTag = 4 };

  static std::shared_ptr<BookReader> create(ui::Rect frame, const std::string& bookFolder);
  ~BookReader() override;
  // The reader open now (the overlay holds one at a time), or nullptr.
  static BookReader* shown();

  // ---- playback ------------------------------------------------------------------
  void playFirstTime() override;
  void play();
  void pause();
  void fastForward();
  void fastRewind();
  bool isPlaying() const { return state_ != kIdle && state_ != kPaused; }
  int state() const { return state_; }
  int playedParagraphIndex() const { return playedParagraphIndex_; }
  std::size_t paragraphCount() const { return paragraphList_.size(); }
  bool bookIsReadInRealTime() const { return bookIsReadInRealTime_; }
  Book* book() const { return book_.get(); }
  // The entry of "ToC" of paragraph i, with the heading it shows ("displayedTitle").
  const Value& paragraphEntry(std::size_t i) const { return toc_.at(paragraphList_.at(i)); }

  // MediaControllerDelegate
  void didStartPlaying(MediaController&) override;
  void didFinishedPlaying(MediaController&) override;
  void didPausePlaying(MediaController&) override;
  void didUnpausePlaying(MediaController&) override;
  void cannotPlay(MediaController&) override { updateIconsAppearance(); }
  void cannotStop(MediaController&) override { updateIconsAppearance(); }
  void cannotPause(MediaController&) override { updateIconsAppearance(); }
  void cannotUnpause(MediaController&) override { updateIconsAppearance(); }
  std::string description() const override { return "[BookReader]"; }

  // BookReaderModeViewDelegate, BookContentViewControllerDelegate
  void bookReaderModeViewIsFinished(BookReaderModeView& view) override;
  void bookContentViewHasChangedBookPlayedPosition(int tocIndex) override;
  void bookContentViewRequestsQuittingStories(BookContentView& view) override;

  // ---- screen --------------------------------------------------------------------
  void iconPressed(Icon& icon) override;
  void userPressedTargetOkButton();
  void BookThumbail(BookThumbnailMediaDisplayView& view, const std::string& bookReference) override;
  void layoutSubviews() override;
  bool pointInside(ui::Point p, const ui::Event* event) const override;

  bool requiresUserAction() const { return requiresUserAction_; }
  bool hasRegisteredAction() const { return registeredActionMedia_ != nullptr; }
  BookMessageView& bookMessageView() const { return *bookMessageView_; }
  BookReaderModeView* bookReaderModeView() const { return bookReaderModeView_.get(); }
  BookContentView* bookContentView() const { return bookContentView_.get(); }
  MediaDisplayContainer& mediaContainer() const { return *mediaContainer_; }
  ThumbnailDisplayContainer& thumbnailDisplayContainer() const { return *thumbnailDisplayContainer_; }
  ImageMediaDisplayView* imageMediaView() const { return imageMediaView_.get(); }
  ui::View* movieMediaView() const { return movieMediaView_.get(); }
  BookThumbnailMediaDisplayView* bookThumbnailMediaDisplayView() const { return bookThumbnailView_.get(); }
  TargetButton& leftOkButton() const { return *leftOkButton_; }
  TargetButton& rightOkButton() const { return *rightOkButton_; }
  IconContainer& iconContainer() const { return *iconContainer_; }
  Icon& leftIcon() const { return *leftIcon_; }
  Icon& midIcon() const { return *midIcon_; }
  Icon& rightIcon() const { return *rightIcon_; }
  unsigned nbSuccessiveCallsOfShowImageMedia() const { return nbSuccessiveCallsOfShowImageMedia_; }
  bool imageHidingIsPending() const { return imageMediaHidingTimer_ != nullptr; }

 private:
  BookReader(ui::Rect frame, const std::string& bookFolder, std::unique_ptr<Book> book);
  std::weak_ptr<BookReader> weakSelf();

  // playback steps
  void prepareBookForPlay();
  // Couch mode and the tutorial: the story's latitude, the user's place kept.
  void moveToBestLatitude();
  void loadStep();
  void setPlayedParagraphIndex(int index);
  int storedPlayedParagraphIndex() const;
  void setPlayedBookPlayedPosition(int tocIndex);
  void displayBookContent();
  void hideBookContent();
  void disableCompass();
  void enableCompass();
  // The idle timer: held off while a story plays.
  void keepScreenAwake(bool on);
  // The book is over (or skipped past its end): idle, and the screen may sleep again.
  void becomeIdle();

  // screen steps
  void buildScreen();
  void updateIconsAppearance();
  void killPendingUserAction();
  void showImageMedia(const Notification& n);
  void hideImageMedia();
  void hideImageMediaTimerAction(Timer&);
  void showBookThumbnailMedia(const Notification& n);
  void hideBookThumbnailMedia();
  void showVideoMedia(const Notification& n);
  void hideVideoMedia();
  void registerMediaAction(const Notification& n);
  void modifyMapSettings(const Notification& n);
  // The registered action, when it is still an item of the paragraph in play (an item
  // ends with its paragraph, and the reader must not answer a destroyed one).
  ActionMedia* liveRegisteredAction() const;

  std::unique_ptr<Book> book_;
  Value::Array toc_;                        // the story's "ToC", with the headings written in
  std::vector<std::size_t> paragraphList_;  // indexes in toc_ of the paragraphs
  int playedParagraphIndex_ = 0;
  int state_ = kIdle;
  bool bookIsReadInRealTime_ = false;
  double lastFastRewindTime_ = 0;  // monotonic seconds
  bool previousCompassState_ = false;
  bool readerWantedCompassState_ = false;
  // The user's place (GeolocationManager's present location) before the story moved it;
  // null while it has not. Put back at the closing.
  Value placeBeforeStory_;
  // A pause asked while a paragraph was starting or resuming: done once it has.
  bool pauseIsPending_ = false;
  ui::SwitchHold idleTimerHold_;

  std::shared_ptr<MediaDisplayContainer> mediaContainer_;
  std::shared_ptr<ThumbnailDisplayContainer> thumbnailDisplayContainer_;
  std::shared_ptr<ImageMediaDisplayView> imageMediaView_;
  std::shared_ptr<ui::View> movieMediaView_;
  std::shared_ptr<BookThumbnailMediaDisplayView> bookThumbnailView_;
  std::shared_ptr<BookMessageView> bookMessageView_;
  std::shared_ptr<TargetButton> leftOkButton_, rightOkButton_;
  std::shared_ptr<IconContainer> iconContainer_;
  std::shared_ptr<Icon> leftIcon_, midIcon_, rightIcon_;
  std::shared_ptr<BookReaderModeView> bookReaderModeView_;
  std::shared_ptr<BookContentView> bookContentView_;
  unsigned nbSuccessiveCallsOfShowImageMedia_ = 0;
  std::shared_ptr<Timer> imageMediaHidingTimer_;
  std::shared_ptr<Timer> actionMessageTimer_;
  const ActionMedia* registeredActionMedia_ = nullptr;
  bool requiresUserAction_ = false;
  std::vector<ObserverToken> observers_;
};

}  // namespace velmora
