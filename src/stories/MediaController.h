#pragma once
// The story as a tree of controllers: a book holds chapters, a chapter sections, a
// section paragraphs, and a paragraph the media items that play together. Every
// node is a MediaController. Commands travel down to the one present child of each
// level; events travel up through the delegates until they reach the book reader,
// the book's delegate.
//
// Contents
//   MediaControllerDelegate     started / finished / paused / unpaused, and the four
//                               cannot... reports; description() names the delegate in warnings
//   MediaController             the base node
//     play / stop / pause / unpause   forwarded to the present child when it can take them,
//                                     else reported to the delegate as cannot... (with this node)
//     isLoaded / isPlaying / unload   the present child's answer, NO without one
//     duration                        0 (seconds)
//     loadMedia(orderIndex)           the present child's load; this node becomes its delegate
//     event reports                   the four events pass on unchanged; the four cannot...
//                                     reports are re-addressed: each level passes itself
//     orderIndex                      the node's path in the book: [c], [c, s], [c, s, p]
//     level                           0 book, 1 chapter, 2 section, 3 paragraph
//   For containers: setPresentMedia (owned or not), indexAtLevel (a path element
//   checked against the number of children, with the "has bad index" warning).
//
// Ownership: a container owns its present child (or, for the book, the list that
// holds it); a paragraph owns its media. Delegates are never owned: a delegate
// outlives the nodes it hears from. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class MediaController;

class MediaControllerDelegate {
 public:
  virtual ~MediaControllerDelegate() = default;
  virtual void didStartPlaying(MediaController& media) = 0;
  virtual void didFinishedPlaying(MediaController& media) = 0;
  virtual void didPausePlaying(MediaController& media) = 0;
  virtual void didUnpausePlaying(MediaController& media) = 0;
  virtual void cannotPlay(MediaController& media) = 0;
  virtual void cannotStop(MediaController& media) = 0;
  virtual void cannotPause(MediaController& media) = 0;
  virtual void cannotUnpause(MediaController& media) = 0;
  // How the delegate names itself in the warnings of the nodes below it.
  virtual std::string description() const { return {}; }
};

class MediaController : public MediaControllerDelegate {
 public:
  enum Level : unsigned { kBookLevel = 0, kChapterLevel = 1, kSectionLevel = 2, kParagraphLevel = 3 };

  MediaController() = default;
  ~MediaController() override = default;
  MediaController(const MediaController&) = delete;
  MediaController& operator=(const MediaController&) = delete;

  std::string description() const override { return {}; }

  // --- commands (down the tree) ------------------------------------------------
  virtual void play();
  virtual void stop();
  virtual void pause();
  virtual void unpause();
  virtual bool isLoaded() const;
  virtual bool isPlaying() const;
  virtual bool unload();
  virtual float duration() const { return 0; }  // seconds
  virtual bool loadMedia(const std::vector<int>& orderIndex);

  // --- events (up the tree) ----------------------------------------------------
  void didStartPlaying(MediaController& media) override;
  void didFinishedPlaying(MediaController& media) override;
  void didPausePlaying(MediaController& media) override;
  void didUnpausePlaying(MediaController& media) override;
  void cannotPlay(MediaController& media) override;
  void cannotStop(MediaController& media) override;
  void cannotPause(MediaController& media) override;
  void cannotUnpause(MediaController& media) override;

  // --- fields --------------------------------------------------------------------
  MediaControllerDelegate* delegate() const { return delegate_; }
  void setDelegate(MediaControllerDelegate* delegate) { delegate_ = delegate; }
  const std::vector<int>& orderIndex() const { return orderIndex_; }
  void setOrderIndex(std::vector<int> orderIndex) { orderIndex_ = std::move(orderIndex); }
  int playedMediaIndex() const { return playedMediaIndex_; }
  unsigned nbMedias() const { return nbMedias_; }
  MediaController* presentMedia() const { return presentMedia_; }
  unsigned level() const { return level_; }

  // The delegate's description, "" without a delegate (the start of every node's own).
  std::string delegateDescription() const { return delegate_ ? delegate_->description() : std::string(); }
  // The node's identity as descriptions print it: its address in hexadecimal.
  std::string identity() const;

 protected:
  // A present child this node owns (the previous one is destroyed), or none.
  void setPresentMedia(std::unique_ptr<MediaController> child);
  // A present child kept elsewhere (a book's chapter list), or none.
  void setPresentMediaKeptElsewhere(MediaController* child);
  // The element of `orderIndex` at this node's level when it names one of the
  // node's nbMedias children; nothing otherwise, after the warning
  // "MediaController: <description> has bad index n" (-1 for a path too short).
  std::optional<int> indexAtLevel(const std::vector<int>& orderIndex) const;

  // Expires when the node is destroyed: a node that calls out (to a delegate, to
  // its children) and has more to do afterwards checks it first, since the call may
  // have ended the node's life (a reader loading the next paragraph on an end).
  std::weak_ptr<char> lifeToken() const { return alive_; }

  int playedMediaIndex_ = 0;
  unsigned nbMedias_ = 0;
  unsigned level_ = 0;
  std::shared_ptr<char> alive_ = std::make_shared<char>();

 private:
  MediaController* presentMedia_ = nullptr;
  std::unique_ptr<MediaController> ownedPresentMedia_;
  MediaControllerDelegate* delegate_ = nullptr;
  std::vector<int> orderIndex_;
};

}  // namespace velmora
