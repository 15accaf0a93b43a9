#pragma once
// An action of a paragraph on the sky map: it turns the map to a constellation, a
// star, a planet, a deep-sky object, a meteor shower or a pair of coordinates
// (MAP_SEARCH_REQUESTED), then hands itself to the book reader
// (REGISTER_ACTION_TO_BOOKREADER), which shows its message and, when the story is
// read live, waits for the user's OK; the item ends when the reader tells it that OK
// was pressed (or simulates the press).
//
// Media dictionary ("type" "action"): "actionType" ("locate", the only action),
// "objectType" ("constellation", "star", "planet", "deepsky", "meteor",
// "coordinates"), "objectIndex" (the object's index in its catalogue; a body index
// for "planet"), "ra" and "de" (degrees; 0 when absent), "actionMessage".
//
// Where the map is sent: the catalogue object's own place for a constellation, a
// planet and a meteor shower, carried to the true equator of date as every place the
// map shows (the constellation and shower lists are J2000; the planets are computed of
// date); the item's "ra" and "de" as written for a star, a deep-sky object and
// coordinates. Radians, double precision. An object the catalogue does not have is
// logged and the action ends at once (started and finished, nothing posted), so that
// the paragraph goes on.
//
//   ActionMedia::create     the item, or nullptr without "startTime"
//   loadMedia / isLoaded / unload   YES;  isPlaying: the action was triggered
//   play                    locateAction for "locate", else a warning and cannotPlay
//   stop / pause / unpause  always answered: didFinishedPlaying / didPausePlaying / didUnpausePlaying
//   userPressedTargetOkButton / simulatePressedTargetOkButton   didFinishedPlaying
//   description             "<paragraph> ACM(<identity>)"
//
// User info: MAP_SEARCH_REQUESTED {"searchedObject" (the catalogue object, an empty
// dictionary for coordinates), "rightAscension", "declination", "distance" 0};
// REGISTER_ACTION_TO_BOOKREADER (object: the item) {"requiresUserAction" YES,
// "actionMessage" when the item has one}.
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "stories/Media.h"

namespace velmora {

inline constexpr char MAP_SEARCH_REQUESTED[] = "MAP_SEARCH_REQUESTED";
inline constexpr char REGISTER_ACTION_TO_BOOKREADER[] = "REGISTER_ACTION_TO_BOOKREADER";

class ActionMedia : public Media {
 public:
  static std::unique_ptr<ActionMedia> create(const Value& dictionary, const std::string& bookFolder);

  std::string description() const override;
  bool loadMedia(const std::vector<int>&) override { return true; }
  bool isLoaded() const override { return true; }
  bool unload() override { return true; }
  bool isPlaying() const override { return actionTriggered_; }
  void play() override;
  void stop() override;
  void pause() override;
  void unpause() override;

  void locateAction();
  void userPressedTargetOkButton(const void* sender = nullptr);
  void simulatePressedTargetOkButton(const void* sender = nullptr);

  bool actionTriggered() const { return actionTriggered_; }
  const std::string& actionType() const { return actionType_; }
  const std::string& objectType() const { return objectType_; }
  const std::optional<std::string>& actionMessage() const { return actionMessage_; }
  int objectIndex() const { return objectIndex_; }
  float ra() const { return ra_; }  // degrees
  float de() const { return de_; }  // degrees

  // What a search for the item's object sends: the searched object and its place
  // (radians); nothing when the catalogue has no such object or the type is unknown.
  struct Target {
    Value searchedObject;
    double rightAscension = 0, declination = 0;
  };
  std::optional<Target> target() const;

 private:
  ActionMedia(const Value& dictionary, const std::string& bookFolder);
  void report(void (MediaControllerDelegate::*what)(MediaController&));

  bool actionTriggered_ = false;
  std::string actionType_, objectType_;
  std::optional<std::string> actionMessage_;
  int objectIndex_ = 0;
  float ra_ = 0, de_ = 0;
};

}  // namespace velmora
