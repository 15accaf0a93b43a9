// The reader's playback: opening and closing, the start panel's choice, play, pause,
// skip and rewind over the book's paragraphs, the bookmark, the table of contents, the
// compass setting and the idle timer.
#include "menus/IconContainer.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DebugLog.h"
#include "platform/foundation/Log.h"
#include "projection/ProjectionManager.h"
#include "reader/BookMessageView.h"
#include "reader/BookReader.h"
#include "services/GeolocationManager.h"
#include "services/SettingsManager.h"
#include "services/TimeManager.h"
#include "stories/Book.h"
#include "stories/BookSettingsManager.h"
#include "stories/Media.h"

namespace velmora {
namespace {

// Monotonic time, so that the rewind interval measured with it does not jump when the device's
// clock is changed.
double now() { return Clock::current()->monotonic(); }

// Turns an entry's "orderIndex" array into the path that loadStep() hands to Book::loadMedia(): an
// array of 0, 2, 1 gives {0, 2, 1}, outermost position first as stored.
std::vector<int> orderIndexOf(const Value& entry) {
  std::vector<int> path;
  for (const Value& v : entry["orderIndex"].array()) path.push_back(int(v.toInteger()));
  return path;
}

// Read anew at each pause, so a change of the setting counts from the next pause on.
bool allowSleepMode() { return SettingsManager::sharedManager().boolForKey(kAllowSleepMode); }

// A plain pointer that owns nothing: the constructor sets it and the destructor clears it, so
// shown() gives nullptr while no reader exists.
BookReader* shownReader = nullptr;

}  // namespace

// Gives nullptr when the book cannot be made or holds nothing to play, so callers must test the
// result. The book is prepared here, before the reader exists, and the constructor relies on that:
// it only reads the finished table of contents.
std::shared_ptr<BookReader> BookReader::create(ui::Rect frame, const std::string& bookFolder) {
  std::unique_ptr<Book> book = Book::create(bookFolder);
  if (!book) {
    logLine("Warning: no book selected in the BookManager");
    return nullptr;
  }
  // A reader that could play nothing would wait in its start state for ever: a book
  // without one chapter that builds, or whose chapters hold no paragraph, opens none.
  bool playable = book->prepareToPlay();
  if (playable) {
    playable = false;
    const Value toc = book->tableOfContent();
    // One paragraph entry anywhere in the contents is enough. This also ensures that
    // paragraphList_ is not empty later, so index 0 is a valid fallback for the bookmark.
    for (const Value& entry : toc["ToC"].array()) playable = playable || entry["kind"].toString() == "paragraphTitle";
  }
  if (!playable) {
    logLine("Warning book folder %s has nothing that can be played", bookFolder.c_str());
    return nullptr;
  }
  return std::shared_ptr<BookReader>(new BookReader(frame, bookFolder, std::move(book)));
}

// The order matters. The contents and the bookmark are read first, then the screen is built, and
// the user's compass setting and observation settings are saved before any paragraph can change
// them. The notification goes out last, when the reader is complete.
BookReader::BookReader(ui::Rect frame, const std::string& bookFolder, std::unique_ptr<Book> book)
    : BookReaderView(frame, bookFolder), book_(std::move(book)) {
  book_->setDelegate(this);
  prepareBookForPlay();
  bookIsReadInRealTime_ = false;
  state_ = kIdle;
  lastFastRewindTime_ = now();
  buildScreen();
  previousCompassState_ = SettingsManager::sharedManager().boolForKey(kCompassIsActivated);
  BookSettingsManager::rememberLiveObservationSettings();
  shownReader = this;
  NotificationCenter::defaultCenter().post(BOOK_READER_IS_ACTIVE, this);
}

BookReader* BookReader::shown() { return shownReader; }

BookReader::~BookReader() {
  // A newer reader may already have taken the slot before this one is destroyed; its pointer must
  // then stay.
  if (shownReader == this) shownReader = nullptr;
  // The handlers hold a bare this, so they go first: the notification posted below, or the release
  // of the media, must not call into a reader that is being taken down.
  observers_.clear();
  bookMessageView_->stopTimers();
  if (imageMediaHidingTimer_) imageMediaHidingTimer_->invalidate();
  if (actionMessageTimer_) actionMessageTimer_->invalidate();
  // The story is over: the screen may sleep again, whatever AllowSleepMode says.
  keepScreenAwake(false);
  registeredActionMedia_ = nullptr;
  // However the reader closes (its natural end, the contents, a pause of the tutorial, a
  // new story, the program), nothing of the story may stay drawn on the live map.
  NotificationCenter::defaultCenter().post(THEATER_REQUESTS_ALL_ANIMATION_STOP);
  // Play, pictures and movies all write the user's own compass setting, so the value found at
  // opening is put back here.
  SettingsManager::sharedManager().setBool(kCompassIsActivated, previousCompassState_);
  BookSettingsManager::clearModifiedSettings();
  BookSettingsManager::restoreLiveObservationSettings();
  // The settings brought back the stored place only: the place the map, the clocks and
  // the location menu follow is the user's again too, with its name and zone.
  if (!placeBeforeStory_.isNull()) GeolocationManager::sharedManager().restorePresentLocation(placeBeforeStory_);
  if (bookContentView_) bookContentView_->setDelegate(nullptr);
  if (bookReaderModeView_) bookReaderModeView_->setDelegate(nullptr);
  if (bookThumbnailView_) bookThumbnailView_->setDelegate(nullptr);
  // The delegate is cut before the media are released, so that a report made during the release
  // cannot reach this object.
  book_->setDelegate(nullptr);
  book_->releaseMediaAfterPlay();
}

// For timers that must not keep the reader alive. It is empty while the constructor runs, since no
// shared_ptr owns the reader yet, so it cannot be used from buildScreen().
std::weak_ptr<BookReader> BookReader::weakSelf() {
  return std::static_pointer_cast<BookReader>(weak_from_this().lock());
}

// Gives the first paragraph after a title the title to display, and lists where the paragraphs
// stand in the contents. With chapter A, section B, paragraph, paragraph, section C, paragraph,
// paragraphList_ becomes {2, 3, 5}; entry 2 displays A with kind 0, entry 3 has no title, and
// entry 5 displays C with kind 1.
void BookReader::prepareBookForPlay() {
  // The chapters were built when the reader was made.
  toc_.clear();
  paragraphList_.clear();
  toc_ = book_->tableOfContent()["ToC"].array();
  std::optional<std::string> pending;
  int pendingKind = 0;
  for (std::size_t i = 0; i < toc_.size(); ++i) {
    Value::Dictionary* entry = toc_[i].asDictionary();
    if (!entry) continue;
    const std::string kind = entry->get("kind").toString();
    if (kind == "chapterTitle") {
      pending = entry->get("content").toString();
      pendingKind = 0;
    } else if (kind == "sectionTitle") {
      // A section directly under its chapter title does not replace it: the chapter's title wins.
      // A chapter title, on the other hand, replaces whatever was waiting.
      if (!pending) {
        pending = entry->get("content").toString();
        pendingKind = 1;
      }
    } else if (kind == "paragraphTitle") {
      if (pending) {
        entry->set("displayedTitle", *pending);
        entry->set("displayedTitleKind", pendingKind);
      }
      pending.reset();
      paragraphList_.push_back(i);
    }
  }
  // Must follow the loop, since the stored bookmark is checked against the size of paragraphList_.
  playedParagraphIndex_ = storedPlayedParagraphIndex();
}

// The bookmark counts paragraphs, not entries of the contents. A missing, non-numeric or
// out-of-range value gives 0: with 5 paragraphs, a stored 5 starts the story again. The range is
// checked in 64 bits before the value is narrowed to int.
int BookReader::storedPlayedParagraphIndex() const {
  const Value stored = SettingsManager::sharedManager().objectForKey(bookmarkKey(book_->identifier()));
  if (!stored.isNumber()) return 0;
  const std::int64_t v = stored.toInteger();
  return v >= 0 && v < std::int64_t(paragraphList_.size()) ? int(v) : 0;
}

void BookReader::setPlayedParagraphIndex(int index) {
  playedParagraphIndex_ = index;
  // A tutorial stores 0 whatever paragraph it has reached, so it opens at its beginning the next
  // time; only the index in memory moves.
  SettingsManager::sharedManager().setValue(bookmarkKey(book_->identifier()), Value(book_->isTutorial() ? 0 : index));
}

// Loads the media of the current paragraph and shows its title, without starting anything: the
// caller sets the state and calls the book afterwards. An index outside the list does nothing.
void BookReader::loadStep() {
  if (playedParagraphIndex_ < 0 || std::size_t(playedParagraphIndex_) >= paragraphList_.size()) return;
  const Value& entry = paragraphEntry(std::size_t(playedParagraphIndex_));
  book_->loadMedia(orderIndexOf(entry));
  const Value& title = entry["displayedTitle"];
  bookMessageView_->showMessage(title.isString() ? std::optional<std::string>(title.string()) : std::nullopt,
                                float(kTitleDuration), int(entry["displayedTitleKind"].toInteger(0)));
}

// ------------------------------------------------------------------ start

void BookReader::playFirstTime() {
  BookReaderView::playFirstTime();
  if (!book_) return;
  if (const int missing = book_->leftOutChapterCount(); missing > 0) {
    // Told once the reader is on screen, so that the message shows over it.
    const std::string text = missing == 1
                                 ? "One chapter of this story cannot be read: the others play."
                                 : std::to_string(missing) + " chapters of this story cannot be read: the others play.";
    NotificationCenter::defaultCenter().post(STORY_CANNOT_BE_PLAYED, this,
                                             Value(Value::Dictionary{{"message", Value(text)}}));
  }
  if (book_->isTutorial()) {
    // For a tutorial the flag decides only whether the compass runs and whether actions wait for
    // the user's OK; the date and latitude set below are the story's own in either case.
    bookIsReadInRealTime_ = book_->bookCanBeReadInRealTime();
    debugLine("story reader: a tutorial, played at its own date and place");
    TimeManager::sharedManager().setDate(book_->bestDate());
    moveToBestLatitude();
    play();
    return;
  }
  bookReaderModeView_ = std::make_shared<BookReaderModeView>(bounds());
  bookReaderModeView_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  bookReaderModeView_->setBookInRealTime(book_->bookCanBeReadInRealTime());
  bookReaderModeView_->setDelegate(this);
  addSubview(bookReaderModeView_);
}

void BookReader::bookReaderModeViewIsFinished(BookReaderModeView& view) {
  // The choice is read first, because the panel that view refers to is released further down.
  bookIsReadInRealTime_ = view.bookInRealTime();
  if (bookIsReadInRealTime_) {
    debugLine("story reader: played in real time");
    TimeManager::sharedManager().setAsRealTime();
  } else {
    debugLine("story reader: played at the story's best date");
    TimeManager::sharedManager().setDate(book_->bestDate());
    moveToBestLatitude();
  }
  // Done once the time and place are settled, and before play() loads the first paragraph.
  if (book_->isTonightSkyDescription()) book_->computeTonightSkyDescriptionIndex();
  if (bookReaderModeView_) bookReaderModeView_->removeFromSuperview();
  bookReaderModeView_.reset();
  play();
}

// Away from live conditions a story is read at its own latitude. The user's place, as it
// stands before the first move, is kept for the closing.
void BookReader::moveToBestLatitude() {
  GeolocationManager& geolocation = GeolocationManager::sharedManager();
  // Only the first move records the place. A second call would otherwise store the story's
  // latitude as the user's, and the destructor would restore that.
  if (placeBeforeStory_.isNull()) placeBeforeStory_ = geolocation.presentLocation();
  geolocation.setLocationLatitude(book_->bestLatitude());
}

// ------------------------------------------------------------------ the user's controls

void BookReader::play() {
  if (!book_) return;
  hideBookContent();
  pauseIsPending_ = false;  // the user asked to go on
  if (state_ == kPaused && !paragraphList_.empty()) {
    // Loaded again even after a pause, because a choice in the contents may have moved
    // playedParagraphIndex_ meanwhile.
    loadStep();
    state_ = kResuming;
    book_->unpause();
  } else if (state_ == kIdle && !paragraphList_.empty()) {
    loadStep();
    // Here as elsewhere the state is set before the book is called: the did... reports are ignored
    // unless they find the state they expect, and a report may come during the call itself.
    state_ = kStarting;
    book_->play();
  }
  readerWantedCompassState_ = true;
  enableCompass();
  keepScreenAwake(true);
}

void BookReader::pause() {
  if (!book_) return;
  NotificationCenter::defaultCenter().post(THEATER_REQUESTS_ALL_ANIMATION_STOP);
  // A tutorial has no contents to show: pausing it closes the reader, so no member may be touched
  // after the notification.
  if (book_->isTutorial()) {
    book_->pause();
    keepScreenAwake(!allowSleepMode());
    NotificationCenter::defaultCenter().post(HIDE_BOOK_READER, this);  // the reader closes: nothing after
    return;
  }
  displayBookContent();
  if (state_ == kPlaying) {
    state_ = kPausing;
    book_->pause();
  } else if (state_ == kStarting || state_ == kStartingNext || state_ == kStartingRewound || state_ == kResuming) {
    // The paragraph takes no pause while it starts: the pause is made once it has, so
    // that the contents never show over a story that plays on.
    pauseIsPending_ = true;
  }
  // While paused, the screen may sleep only if the user's setting allows it.
  keepScreenAwake(!allowSleepMode());
}

// From idle or paused this plays the current paragraph from its start, without moving on. While
// playing it only asks the book to stop; didFinishedPlaying() then moves to the next paragraph.
// During a transition the skip itself is dropped, though the contents are already hidden and a
// waiting pause cancelled.
void BookReader::fastForward() {
  if (!book_) return;
  killPendingUserAction();
  hideBookContent();
  pauseIsPending_ = false;
  if (state_ == kIdle || state_ == kPaused) {
    loadStep();
    state_ = kStarting;
    book_->play();
    keepScreenAwake(true);
  } else if (state_ == kPlaying) {
    state_ = kSkippingForward;
    book_->stop();
  } else {
    debugLine("story reader: skip forward ignored in state %d", state_);
  }
}

void BookReader::fastRewind() {
  if (!book_) return;
  killPendingUserAction();
  hideBookContent();
  pauseIsPending_ = false;
  if (state_ == kPaused) {
    loadStep();
    state_ = kStarting;
    book_->play();
    keepScreenAwake(true);
  } else if (state_ == kPlaying) {
    // The new index is chosen in didFinishedPlaying(), once the book has stopped.
    state_ = kRewinding;
    book_->stop();
  } else {
    debugLine("story reader: skip back ignored in state %d", state_);
  }
}

// ------------------------------------------------------------------ the book's reports

void BookReader::didFinishedPlaying(MediaController&) {
  const int last = int(paragraphList_.size()) - 1;
  switch (state_) {
    case kRewinding: {
      const double t = now();
      int index = playedParagraphIndex_;
      // A single rewind restarts the current paragraph, and one soon after another goes back by
      // one. At paragraph 4, a first rewind after a long while stays at 4; a second within
      // kRewindInterval gives 3. Below the first paragraph the index is held at 0.
      if (t < lastFastRewindTime_ + kRewindInterval) --index;
      lastFastRewindTime_ = t;
      setPlayedParagraphIndex(std::max(index, 0));
      loadStep();
      state_ = kStartingRewound;
      book_->play();
      break;
    }
    case kSkippingForward:
      // Skipping past the last paragraph leaves the reader open and idle at that paragraph, so
      // play starts it again.
      if (playedParagraphIndex_ >= last) {
        becomeIdle();
        updateIconsAppearance();
        break;
      }
      ++playedParagraphIndex_;
      // Counts as a recent rewind, so that a rewind made shortly after the skip returns to the
      // paragraph just left instead of restarting the new one.
      lastFastRewindTime_ = now();
      loadStep();
      state_ = kStartingNext;
      book_->play();
      break;
    case kPlaying:
      // The natural end of the last paragraph closes the reader, unlike a skip past it. The
      // function returns at once because the reader may be gone after the notification.
      if (playedParagraphIndex_ >= last) {
        becomeIdle();
        updateIconsAppearance();
        NotificationCenter::defaultCenter().post(BOOK_READER_IS_INACTIVE, this);
        NotificationCenter::defaultCenter().post(HIDE_BOOK_READER, this);  // the reader closes: nothing after
        return;
      }
      ++playedParagraphIndex_;
      loadStep();
      state_ = kStartingNext;
      book_->play();
      break;
    default: break;
  }
}

// A resumed paragraph is not handled here but in didUnpausePlaying(); reports in other states are
// ignored.
void BookReader::didStartPlaying(MediaController&) {
  if (state_ != kStarting && state_ != kStartingNext && state_ != kStartingRewound) return;
  state_ = kPlaying;
  // Carries out the pause asked for while the paragraph was starting. The flag is cleared first,
  // so that the pause is made once only.
  if (pauseIsPending_) {
    pauseIsPending_ = false;
    state_ = kPausing;
    book_->pause();
  }
  updateIconsAppearance();
}

void BookReader::didPausePlaying(MediaController&) {
  // Only a pause that the reader asked for, marked by kPausing, may lead to kPaused.
  if (state_ != kPausing) return;
  state_ = kPaused;
  updateIconsAppearance();
}

void BookReader::didUnpausePlaying(MediaController&) {
  if (state_ != kResuming) return;
  state_ = kPlaying;
  if (pauseIsPending_) {
    pauseIsPending_ = false;
    state_ = kPausing;
    book_->pause();
  }
  updateIconsAppearance();
}

void BookReader::becomeIdle() {
  state_ = kIdle;
  pauseIsPending_ = false;
  keepScreenAwake(false);
}

// Holds at most one claim on the idle timer: repeated calls with true add nothing, and a single
// call with false releases it.
void BookReader::keepScreenAwake(bool on) {
  if (on && !idleTimerHold_.holds())
    idleTimerHold_ = ui::SwitchHold(ui::ApplicationSwitch::IdleTimerDisabled);
  else if (!on)
    idleTimerHold_.release();
}

// ------------------------------------------------------------------ table of contents

void BookReader::displayBookContent() {
  if (bookContentView_) return;
  mediaContainer_->setHidden(true);
  thumbnailDisplayContainer_->setHidden(true);
  bookContentView_ = std::make_shared<BookContentView>(bounds());
  bookContentView_->setDelegate(this);
  bookContentView_->setBook(book_.get());
  insertSubviewBelow(bookContentView_, iconContainer_.get());
}

void BookReader::hideBookContent() {
  if (!bookContentView_) return;
  bookContentView_->setDelegate(nullptr);
  bookContentView_->removeFromSuperview();
  bookContentView_.reset();
}

void BookReader::bookContentViewHasChangedBookPlayedPosition(int tocIndex) {
  setPlayedBookPlayedPosition(tocIndex);
  play();
}

// Takes an index into the contents, where titles count too, and moves to the first paragraph at or
// after it. With paragraphList_ {2, 3, 5}, choosing the section title at 4 finds entry 5 and sets
// paragraph 2. A title with no paragraph after it changes nothing.
void BookReader::setPlayedBookPlayedPosition(int tocIndex) {
  if (tocIndex < 0 || std::size_t(tocIndex) >= toc_.size()) return;
  for (std::size_t i = std::size_t(tocIndex); i < toc_.size(); ++i) {
    if (toc_[i]["kind"].toString() != "paragraphTitle") continue;
    for (std::size_t p = 0; p < paragraphList_.size(); ++p)
      if (paragraphList_[p] == i) setPlayedParagraphIndex(int(p));
    return;
  }
}

void BookReader::bookContentViewRequestsQuittingStories(BookContentView&) { close(); }

// ------------------------------------------------------------------ compass

void BookReader::disableCompass() {
  SettingsManager::sharedManager().setBool(kCompassIsActivated, false);
  updateIconsAppearance();
}

void BookReader::enableCompass() {
  // The compass runs only for a story read in real time; in couch mode this call writes false.
  SettingsManager::sharedManager().setBool(kCompassIsActivated, readerWantedCompassState_ && bookIsReadInRealTime_);
  updateIconsAppearance();
}

}  // namespace velmora
