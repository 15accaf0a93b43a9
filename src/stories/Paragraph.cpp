/*
 * Plays the media items of one paragraph against a common clock and merges their separate reports
 * into reports of the paragraph itself. loadMedia() builds the items and fills mediasStates_,
 * which runs parallel to medias_; play() only starts a timer, and tick() starts the items that are
 * due. The items answer through the delegate methods, which move their states on and report
 * upwards when no awaited answer is left. A call to an item or to the delegate may destroy or
 * reload the paragraph, which is what the life token and loadGeneration_ are there to detect.
 */
#include "stories/Paragraph.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "stories/ActionMedia.h"
#include "stories/AnimationMedia.h"
#include "stories/AudioMedia.h"
#include "stories/ImageMedia.h"
#include "stories/VideoMedia.h"

namespace velmora {

std::unique_ptr<Paragraph> Paragraph::create(const Value& dictionary, const std::string& bookFolder) {
  if (!dictionary["title"].isString()) {
    logLine("Warning no title found in Paragraph");
    return nullptr;
  }
  return std::unique_ptr<Paragraph>(new Paragraph(dictionary, dictionary["title"].string(), bookFolder));
}

Paragraph::Paragraph(const Value& dictionary, std::string title, std::string bookFolder)
    : title_(std::move(title)), bookFolder_(std::move(bookFolder)), dico_(dictionary) {
  level_ = kParagraphLevel;
  // Counts the dictionary's entries, including those makeMedia() later rejects, so it can be
  // larger than medias_.size().
  nbMedias_ = unsigned(dico_["medias"].array().size());
}

Paragraph::~Paragraph() { stopClock(); }

std::unique_ptr<Media> Paragraph::makeMedia(const Value& dictionary, const std::string& bookFolder) {
  if (!dictionary.isDictionary()) {
    logLine("Warning a media of a paragraph is not a dictionary");
    return nullptr;
  }
  const std::string& type = dictionary["type"].string();
  if (type == "audio") return AudioMedia::create(dictionary, bookFolder);
  if (type == "video") return VideoMedia::create(dictionary, bookFolder);
  if (type == "image") return ImageMedia::create(dictionary, bookFolder);
  if (type == "action") return ActionMedia::create(dictionary, bookFolder);
  if (type == "thumbnail") return BookThumbnailMedia::create(dictionary, bookFolder);
  // Takes "animation" and also a type text that none of the tests above recognises.
  return AnimationMedia::create(dictionary, bookFolder);
}

std::string Paragraph::description() const {
  return "[" + delegateDescription() + " P(" + identity() + ") " + title_ + "]";
}

// Passes the paragraph and not the item, so the levels above hear of the paragraph as one unit.
void Paragraph::report(void (MediaControllerDelegate::*what)(MediaController&)) {
  if (delegate()) (delegate()->*what)(*this);
}

// Compares addresses only. The result is -1 for an object that is not in the current list, and the
// handlers then leave the states alone.
int Paragraph::indexOf(const MediaController& media) const {
  for (std::size_t i = 0; i < medias_.size(); ++i)
    if (medias_[i].get() == &media) return int(i);
  return -1;
}

// True for an empty list, as is allIn(). A paragraph without items therefore loads successfully
// and later counts as finished.
bool Paragraph::noneIn(std::initializer_list<int> states) const {
  return std::none_of(mediasStates_.begin(), mediasStates_.end(),
                      [&](int s) { return std::find(states.begin(), states.end(), s) != states.end(); });
}

bool Paragraph::allIn(std::initializer_list<int> states) const {
  return std::all_of(mediasStates_.begin(), mediasStates_.end(),
                     [&](int s) { return std::find(states.begin(), states.end(), s) != states.end(); });
}

// ------------------------------------------------------------------ loading

void Paragraph::unloadItems() {
  // The clock stops first so that no further tick starts an item being unloaded. The items
  // themselves stay in medias_; only loadMedia() removes them.
  stopClock();
  for (auto& media : medias_) media->unload();
}

bool Paragraph::loadMedia(const std::vector<int>& orderIndex) {
  // The items of an earlier load leave the map and the reader before they go.
  unloadItems();
  medias_.clear();
  mediasStates_.clear();
  // Lets a method that was waiting on a call notice that the lists were rebuilt meanwhile: its
  // indices then refer to other items, though the paragraph is still alive.
  ++loadGeneration_;
  stopInProgress_ = playInProgress_ = pauseInProgress_ = unpauseInProgress_ = false;
  paused_ = endReported_ = false;
  time_ = 0;
  for (const Value& dictionary : dico_["medias"].array()) {
    std::unique_ptr<Media> media = makeMedia(dictionary, bookFolder_);
    if (!media) continue;  // its warning is logged; it gets no state
    media->setDelegate(this);
    const bool loaded = media->loadMedia(orderIndex);
    if (!loaded) reportUnreadableFile(dictionary);
    medias_.push_back(std::move(media));
    // Pushed together with the item so that one index serves both lists. An item that failed to
    // load keeps its place but is not started by tick(), which takes only kReady.
    mediasStates_.push_back(loaded ? kReady : kNotLoaded);
  }
  loaded_ = true;
  // Rejected entries have no state and do not count: with three entries, one rejected and two
  // loaded, the result is true. One kNotLoaded makes it false, yet the other items remain
  // playable.
  if (allIn({kReady})) return true;
  logLine("MediaController: <%s> not loaded", description().c_str());
  return false;
}

void Paragraph::reportUnreadableFile(const Value& dictionary) {
  // Pictures are read, and reported, where the reader shows them.
  const std::string type = dictionary["type"].toString();
  const char* what = type == "audio"       ? "sound"
                     : type == "video"     ? "movie"
                     : type == "animation" ? "animation"
                                           : nullptr;
  if (!what) return;
  const std::string file = dictionary["fileRef"].toString();
  logLine("Warning paragraph <%s>: the %s %s cannot be read", title_.c_str(), what, file.c_str());
  NotificationCenter::defaultCenter().post(
      STORY_CANNOT_BE_PLAYED, this, Value(Value::Dictionary{{"message", unreadableStoryFileMessage(what, file)}}));
}

bool Paragraph::unload() {
  unloadItems();
  return false;
}

float Paragraph::duration() const {
  float total = 0;
  for (const Value& dictionary : dico_["medias"].array())
    if (dictionary["startTime"].isNumber()) total += Media::create(dictionary, bookFolder_)->duration();
  return total;
}

// ------------------------------------------------------------------ the clock

void Paragraph::startClock() {
  // Keeps at most one timer running. time_ is left alone, so after a pause the items still waiting
  // become due at the right moment.
  stopClock();
  animationTimer_ = Timer::schedule(
      kTimerInterval, true, [this](Timer&) { tick(); }, RunLoop::main());
}

void Paragraph::stopClock() {
  if (animationTimer_) animationTimer_->invalidate();
  animationTimer_.reset();
}

// Starts the ready items whose start time has been reached, then advances the clock. The ticks see
// 0, 0.1, 0.2 and so on, so an item with start time 0.2 starts at the third tick, about 0.3 s
// after play().
void Paragraph::tick() {
  std::weak_ptr<char> alive = lifeToken();
  const unsigned generation = loadGeneration_;
  for (std::size_t i = 0; i < medias_.size(); ++i) {
    if (mediasStates_[i] != kReady || medias_[i]->startTime() > time_) continue;
    // Set before play(), because an item may report its start from inside that call, and
    // didStartPlaying() moves only a kStarting item on to kPlaying.
    mediasStates_[i] = kStarting;
    medias_[i]->play();
    // The item's reports may have ended this paragraph or reloaded it.
    if (alive.expired() || generation != loadGeneration_) return;
  }
  time_ = float(double(time_) + kTimerInterval);
  // Reached when no item has reported a start and none still can, for example when the items
  // refused to play or failed to load, or when there are none. The start is reported before the
  // end so that the delegate hears both in order.
  if (playInProgress_ && noneIn({kReady, kStarting})) {
    // Nothing left that could start: the paragraph has started and is over.
    playInProgress_ = false;
    report(&MediaControllerDelegate::didStartPlaying);
    if (alive.expired() || generation != loadGeneration_) return;
    checkEnd();
  }
}

void Paragraph::postMapSettings() {
  const Value& settings = mapSettings();
  // Posted even without a settings dictionary, then with an empty Value.
  NotificationCenter::defaultCenter().post(MODIFY_MAP_SETTINGS, this, settings.isDictionary() ? settings : Value());
}

// ------------------------------------------------------------------ commands

void Paragraph::play() {
  if (commandInProgress()) return;
  std::weak_ptr<char> alive = lifeToken();
  postMapSettings();
  if (alive.expired()) return;
  time_ = 0;
  paused_ = endReported_ = false;
  startClock();
  // No item is started here; the start is reported later, by the first item that starts or by
  // tick(). The states are not reset either: only loadMedia() makes items kReady, so finished ones
  // do not play again without a new load.
  playInProgress_ = true;
}

void Paragraph::unpause() {
  if (commandInProgress()) return;
  std::weak_ptr<char> alive = lifeToken();
  const unsigned generation = loadGeneration_;
  postMapSettings();
  if (alive.expired() || generation != loadGeneration_) return;
  startClock();
  // Cleared before the items are told, since didStartPlaying() would otherwise pause an item that
  // starts from now on.
  paused_ = false;
  bool any = false;
  for (int s : mediasStates_) any = any || s == kPaused;
  // With no paused item there is no answer to wait for, so the report is made at once.
  if (!any) {
    report(&MediaControllerDelegate::didUnpausePlaying);
    return;
  }
  unpauseInProgress_ = true;
  for (std::size_t i = 0; i < medias_.size(); ++i) {
    if (mediasStates_[i] != kPaused) continue;
    medias_[i]->unpause();
    if (alive.expired() || generation != loadGeneration_) return;
  }
}

void Paragraph::pause() {
  if (commandInProgress()) return;
  stopClock();
  // Remembered for items in kStarting: they are not told to pause here, and didStartPlaying()
  // pauses them once they have started.
  paused_ = true;
  bool any = false;
  for (int s : mediasStates_) any = any || s == kPlaying;
  if (!any) {
    report(&MediaControllerDelegate::didPausePlaying);
    return;
  }
  // Set before the loop because a picture answers from inside pause(). With two playing items the
  // first answer still finds the second in kPlaying, so only the second answer triggers the
  // report.
  pauseInProgress_ = true;
  std::weak_ptr<char> alive = lifeToken();
  const unsigned generation = loadGeneration_;
  for (std::size_t i = 0; i < medias_.size(); ++i) {
    if (mediasStates_[i] != kPlaying) continue;
    medias_[i]->pause();
    if (alive.expired() || generation != loadGeneration_) return;
  }
}

void Paragraph::stop() {
  if (commandInProgress()) return;
  stopClock();
  // All are marked first, then told: an item that answers at once must not find the
  // others still playing and end the stop early.
  std::vector<std::size_t> toStop;
  for (std::size_t i = 0; i < medias_.size(); ++i) {
    int& s = mediasStates_[i];
    if (s == kPlaying || s == kPaused) {
      s = kStopping;
      toStop.push_back(i);
    } else if (s == kStarting) {
      // An item that has not reported its start yet is not told to stop now; didStartPlaying()
      // does it when the report arrives.
      s = kStartingThenStop;
    }
  }
  // Items still in kReady or already finished need no stopping. If there are no others, the end is
  // reported immediately.
  if (toStop.empty() && noneIn({kStartingThenStop})) {
    report(&MediaControllerDelegate::didFinishedPlaying);
    return;
  }
  stopInProgress_ = true;
  std::weak_ptr<char> alive = lifeToken();
  const unsigned generation = loadGeneration_;
  for (std::size_t i : toStop) {
    // An earlier item's stop() can have changed this state through a report, and an item that has
    // already ended must not be told again.
    if (mediasStates_[i] != kStopping) continue;
    medias_[i]->stop();
    if (alive.expired() || generation != loadGeneration_) return;
  }
}

// ------------------------------------------------------------------ the items' reports

void Paragraph::checkEnd() {
  // Two different ends meet here. During a stop, kReady counts as done, since the clock no longer
  // starts anything; in normal play it does not, because such an item is still to come. With the
  // states finished and ready, a stop is complete but normal play goes on.
  if (stopInProgress_) {
    // Items that never started do not hold the stop up.
    if (!allIn({kFinished, kReady, kNotLoaded})) return;
    stopInProgress_ = false;
    stopClock();
    report(&MediaControllerDelegate::didFinishedPlaying);
    return;
  }
  // endReported_ limits the natural end to one report until play() or loadMedia() clears it.
  if (playInProgress_ || endReported_ || !allIn({kFinished, kNotLoaded})) return;
  // The clock runs on until the paragraph is stopped or unloaded.
  endReported_ = true;
  report(&MediaControllerDelegate::didFinishedPlaying);
}

void Paragraph::didStartPlaying(MediaController& media) {
  const int i = indexOf(media);
  if (i < 0) return;
  int& s = mediasStates_[std::size_t(i)];
  if (s == kStartingThenStop) {
    // The state changes before stop() is called: the item may answer at once, and a refusal is
    // accepted by cannotStop() only for an item in kStopping.
    s = kStopping;
    medias_[std::size_t(i)]->stop();
    return;
  }
  if (s == kStarting) s = kPlaying;
  std::weak_ptr<char> alive = lifeToken();
  const unsigned generation = loadGeneration_;
  // Only the first item to start reports the paragraph's start; those that follow find the flag
  // cleared.
  if (playInProgress_) {
    playInProgress_ = false;
    report(&MediaControllerDelegate::didStartPlaying);
    if (alive.expired() || generation != loadGeneration_) return;
  }
  // Started while the paragraph is paused (it was still starting at the pause).
  if (paused_ && mediasStates_[std::size_t(i)] == kPlaying) medias_[std::size_t(i)]->pause();
}

void Paragraph::didPausePlaying(MediaController& media) {
  const int i = indexOf(media);
  if (i < 0) return;
  if (mediasStates_[std::size_t(i)] == kPlaying) mediasStates_[std::size_t(i)] = kPaused;
  // The state is updated even when no command is waiting, as for an item paused right after a late
  // start. The report needs both the flag and the last playing item gone.
  if (pauseInProgress_ && noneIn({kPlaying})) {
    pauseInProgress_ = false;
    report(&MediaControllerDelegate::didPausePlaying);
  }
}

void Paragraph::didUnpausePlaying(MediaController& media) {
  const int i = indexOf(media);
  if (i < 0) return;
  if (mediasStates_[std::size_t(i)] == kPaused) mediasStates_[std::size_t(i)] = kPlaying;
  // Mirrors the pause: the last item to leave kPaused completes the command.
  if (unpauseInProgress_ && noneIn({kPaused})) {
    unpauseInProgress_ = false;
    report(&MediaControllerDelegate::didUnpausePlaying);
  }
}

void Paragraph::didFinishedPlaying(MediaController& media) {
  const int i = indexOf(media);
  if (i < 0) return;
  int& s = mediasStates_[std::size_t(i)];
  // Also absorbs a second end report from the same item, so checkEnd() does not run again for it.
  if (s == kFinished || s == kReady || s == kNotLoaded) return;  // not started: nothing ends
  s = kFinished;
  checkEnd();
}

// A refusal is passed on (the reader refreshes its icons); an item that cannot do
// what the paragraph waits for must not hold the paragraph up.
void Paragraph::cannotPlay(MediaController& media) {
  // Looked up before the report, since the delegate may destroy the item and media would then
  // refer to nothing. The same order is kept in the other three refusals.
  const int i = indexOf(media);
  std::weak_ptr<char> alive = lifeToken();
  const unsigned generation = loadGeneration_;
  report(&MediaControllerDelegate::cannotPlay);
  if (i < 0 || alive.expired() || generation != loadGeneration_) return;
  int& s = mediasStates_[std::size_t(i)];
  if (s != kStarting && s != kStartingThenStop) return;
  // Counted as finished, so neither a natural end nor a stop waits for an item that will not
  // start.
  s = kFinished;
  if (!playInProgress_) checkEnd();  // else the next tick reports the start first
}

void Paragraph::cannotStop(MediaController& media) {
  const int i = indexOf(media);
  std::weak_ptr<char> alive = lifeToken();
  const unsigned generation = loadGeneration_;
  report(&MediaControllerDelegate::cannotStop);
  if (i < 0 || alive.expired() || generation != loadGeneration_) return;
  // A refusal matters only for an item the current stop is waiting for; it then counts as
  // finished.
  if (!stopInProgress_ || mediasStates_[std::size_t(i)] != kStopping) return;
  mediasStates_[std::size_t(i)] = kFinished;
  checkEnd();
}

void Paragraph::cannotPause(MediaController& media) {
  const int i = indexOf(media);
  std::weak_ptr<char> alive = lifeToken();
  const unsigned generation = loadGeneration_;
  report(&MediaControllerDelegate::cannotPause);
  if (i < 0 || alive.expired() || generation != loadGeneration_) return;
  if (!pauseInProgress_ || mediasStates_[std::size_t(i)] != kPlaying) return;
  // Handled as if the item had paused, so the remaining items alone decide when the pause is
  // complete.
  didPausePlaying(media);
}

void Paragraph::cannotUnpause(MediaController& media) {
  const int i = indexOf(media);
  std::weak_ptr<char> alive = lifeToken();
  const unsigned generation = loadGeneration_;
  report(&MediaControllerDelegate::cannotUnpause);
  if (i < 0 || alive.expired() || generation != loadGeneration_) return;
  if (!unpauseInProgress_ || mediasStates_[std::size_t(i)] != kPaused) return;
  // Treated as a successful unpause: the state becomes kPlaying, and the command can complete once
  // no other item is in kPaused.
  didUnpausePlaying(media);
}

}  // namespace velmora
