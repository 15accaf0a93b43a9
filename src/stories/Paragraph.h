#pragma once
// A paragraph of a story: the smallest part the reader plays, skips to and
// bookmarks. One entry of a section's property list: "title" (required), "medias"
// (media dictionaries, played in parallel) and optionally "mapSettings" (settings keys
// and values the reader applies to the map when the paragraph starts or resumes).
// While it plays, one 0.1 s clock advances its time and starts each item once its
// "startTime" has come; it keeps every item's state and reports to its section only
// when the paragraph as a whole has started, paused, resumed or finished.
//
// Item kinds by "type": "audio", "video", "image", "action", "thumbnail"; anything
// else (or none) is a sky animation.
//
//   Paragraph::create      the paragraph, or nullptr after "Warning no title found in Paragraph"
//   loadMedia              unloads the items of an earlier load, then builds and loads the
//                          items (one that cannot be built is skipped); YES when all loaded,
//                          else "MediaController: <...> not loaded" and NO
//   play / unpause         MODIFY_MAP_SETTINGS (object: the paragraph, user info: "mapSettings"),
//                          then the clock from 0 / from where it was
//   pause / stop           the playing items are paused / stopped
//   tick                   starts every ready item whose start time has come; time += 0.1
//   isLoaded / isPlaying   a media list exists (also after unload) / the clock runs
//   unload                 stops the clock and unloads every item; NO
//   duration               10 s per media dictionary with a start time
//   description            "[<section> P(<identity>) <title>]"
//
// A start, pause, resume or stop asked while another is waiting for the items'
// answers is dropped. A start is reported when the first item starts; a pause or a
// resume when the last item concerned has answered; the end when every item has
// finished, or, after a stop, when every stopped item has. Items that can never get
// there do not hold the paragraph: an item that did not load counts as finished; a
// paragraph with nothing that can start reports its start and its end at the first
// tick; an item still starting when a stop comes is stopped as soon as it has
// started; an item that refuses to play, or to stop while stopping, counts as
// finished; one that refuses a pause or a resume counts as having done it.
// Main thread only. A report may end the paragraph's life (the reader loads the next
// one): nothing is touched after a report that could.
#include <memory>
#include <string>
#include <vector>

#include "stories/Media.h"

namespace velmora {

class Timer;

inline constexpr char MODIFY_MAP_SETTINGS[] = "MODIFY_MAP_SETTINGS";

class Paragraph : public MediaController {
 public:
  enum MediaState : int {
    kNotLoaded = 0,
    kReady = 1,     // waiting for its start time
    kStarting = 2,  // sent play, waiting for its start
    kPlaying = 3,
    kPaused = 5,
    kStopping = 6,
    kFinished = 7,
    kStartingThenStop = 8,  // asked to stop while starting: stopped once it has started
  };

  static std::unique_ptr<Paragraph> create(const Value& dictionary, const std::string& bookFolder);
  // The item of one media dictionary, by its "type"; nullptr when it cannot be built.
  static std::unique_ptr<Media> makeMedia(const Value& dictionary, const std::string& bookFolder);
  ~Paragraph() override;

  std::string description() const override;
  bool loadMedia(const std::vector<int>& orderIndex) override;
  void play() override;
  void stop() override;
  void pause() override;
  void unpause() override;
  bool isLoaded() const override { return loaded_; }
  bool isPlaying() const override { return animationTimer_ != nullptr; }
  bool unload() override;
  float duration() const override;

  void didStartPlaying(MediaController& media) override;
  void didFinishedPlaying(MediaController& media) override;
  void didPausePlaying(MediaController& media) override;
  void didUnpausePlaying(MediaController& media) override;
  void cannotPlay(MediaController& media) override;
  void cannotStop(MediaController& media) override;
  void cannotPause(MediaController& media) override;
  void cannotUnpause(MediaController& media) override;

  const std::string& title() const { return title_; }
  const std::vector<std::unique_ptr<Media>>& medias() const { return medias_; }
  const std::vector<int>& mediasStates() const { return mediasStates_; }
  const Value& dico() const { return dico_; }
  const Value& mapSettings() const { return dico_["mapSettings"]; }
  float time() const { return time_; }  // seconds since the start, in 0.1 s ticks

  static constexpr double kTimerInterval = 0.1;  // seconds

 private:
  Paragraph(const Value& dictionary, std::string title, std::string bookFolder);

  bool commandInProgress() const {
    return playInProgress_ || pauseInProgress_ || unpauseInProgress_ || stopInProgress_;
  }
  void startClock();
  void stopClock();
  void tick();
  void postMapSettings();
  // Index of the item, or -1 when it is not one of this paragraph's.
  int indexOf(const MediaController& media) const;
  bool noneIn(std::initializer_list<int> states) const;
  bool allIn(std::initializer_list<int> states) const;
  // After an item reached a final state: the end of a stop or the natural end.
  void checkEnd();
  void unloadItems();
  // Tells the user (and the log) that an item's sound, movie or animation cannot be read.
  void reportUnreadableFile(const Value& dictionary);
  // Reports to the delegate (when set).
  void report(void (MediaControllerDelegate::*what)(MediaController&));

  std::string title_;
  std::vector<std::unique_ptr<Media>> medias_;
  std::vector<int> mediasStates_;
  std::string bookFolder_;
  Value dico_;
  std::shared_ptr<Timer> animationTimer_;
  float time_ = 0;
  bool stopInProgress_ = false, playInProgress_ = false, pauseInProgress_ = false, unpauseInProgress_ = false;
  bool loaded_ = false;
  bool paused_ = false;       // paused (or pausing): an item starting late is paused too
  bool endReported_ = false;  // the end of this run was reported
  unsigned loadGeneration_ = 0;
};

}  // namespace velmora
