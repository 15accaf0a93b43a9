/*
 * Gives a node of the story tree its default behaviour: commands go to presentMedia_, and events
 * go to delegate_. A container chooses its present child first, then loads it through loadMedia(),
 * which also connects the child's events to this node. Without a delegate, events and refusals are
 * dropped silently.
 */
#include "stories/MediaController.h"

#include <cstdio>

#include "platform/foundation/Log.h"

namespace velmora {

std::string MediaController::identity() const {
  // Two hexadecimal digits for each byte of a pointer and one place for the terminator: 17
  // characters with 8-byte pointers. The number is printed without a prefix or leading zeros.
  char text[2 * sizeof(void*) + 1];
  std::snprintf(text, sizeof text, "%jx", std::uintmax_t(reinterpret_cast<std::uintptr_t>(this)));
  return text;
}

// ------------------------------------------------------------------ commands

void MediaController::play() {
  if (!presentMedia_) {
    if (delegate_) delegate_->cannotPlay(*this);
    return;
  }
  // A child not loaded yet takes no command and reports nothing.
  if (presentMedia_->isLoaded()) presentMedia_->play();
}

// The child's own isPlaying() decides. A child that is not playing is not called, and the refusal
// names this node.
void MediaController::stop() {
  if (presentMedia_ && presentMedia_->isPlaying())
    presentMedia_->stop();
  else if (delegate_)
    delegate_->cannotStop(*this);
}

void MediaController::pause() {
  if (presentMedia_ && presentMedia_->isPlaying())
    presentMedia_->pause();
  else if (delegate_)
    delegate_->cannotPause(*this);
}

void MediaController::unpause() {
  // A paused child must answer isPlaying() with false, otherwise the command ends here as a
  // refusal.
  if (presentMedia_ && !presentMedia_->isPlaying())
    presentMedia_->unpause();
  else if (delegate_)
    delegate_->cannotUnpause(*this);
}

bool MediaController::isLoaded() const { return presentMedia_ && presentMedia_->isLoaded(); }

bool MediaController::isPlaying() const { return presentMedia_ && presentMedia_->isPlaying(); }

bool MediaController::unload() { return presentMedia_ && presentMedia_->unload(); }

bool MediaController::loadMedia(const std::vector<int>& orderIndex) {
  if (!presentMedia_ || !presentMedia_->loadMedia(orderIndex)) return false;
  // Set only after a successful load: when the load fails, the child keeps the delegate it had
  // before.
  presentMedia_->setDelegate(this);
  return true;
}

// ------------------------------------------------------------------ events

void MediaController::didStartPlaying(MediaController& media) {
  if (delegate_) delegate_->didStartPlaying(media);
}

void MediaController::didFinishedPlaying(MediaController& media) {
  if (delegate_) delegate_->didFinishedPlaying(media);
}

void MediaController::didPausePlaying(MediaController& media) {
  if (delegate_) delegate_->didPausePlaying(media);
}

void MediaController::didUnpausePlaying(MediaController& media) {
  if (delegate_) delegate_->didUnpausePlaying(media);
}

// A refusal names the level that passes it on: the reader hears it from the book.
void MediaController::cannotPlay(MediaController&) {
  if (delegate_) delegate_->cannotPlay(*this);
}

void MediaController::cannotStop(MediaController&) {
  if (delegate_) delegate_->cannotStop(*this);
}

void MediaController::cannotPause(MediaController&) {
  if (delegate_) delegate_->cannotPause(*this);
}

void MediaController::cannotUnpause(MediaController&) {
  if (delegate_) delegate_->cannotUnpause(*this);
}

// ------------------------------------------------------------------ containers

void MediaController::setPresentMedia(std::unique_ptr<MediaController> child) {
  // Commands use presentMedia_; ownedPresentMedia_ only keeps the child alive. Both must change
  // together, and a null child leaves the node without a present one.
  ownedPresentMedia_ = std::move(child);
  presentMedia_ = ownedPresentMedia_.get();
}

void MediaController::setPresentMediaKeptElsewhere(MediaController* child) {
  // Destroys a child owned so far, so the new child must not be that same object. Whoever keeps
  // the new one must hold it for as long as it is present here.
  ownedPresentMedia_.reset();
  presentMedia_ = child;
}

std::optional<int> MediaController::indexAtLevel(const std::vector<int>& orderIndex) const {
  // At level 1 the path [2, 0] gives 0, while the path [2] is too short and gives -1. The sign is
  // tested before the cast to unsigned below.
  const int index = level_ < orderIndex.size() ? orderIndex[level_] : -1;
  if (index < 0 || unsigned(index) >= nbMedias_) {
    logLine("MediaController: <%s> has bad index %d", description().c_str(), index);
    return std::nullopt;
  }
  return index;
}

}  // namespace velmora
