#pragma once
// The transparent overlay of the map above the main view: the sky view's and the space
// view's text overlays, switched with the view mode, the ruler, the sky map's target
// tools handed to the sky view, the space view's scale slider and, while a story is
// read, the book reader. A touch that none of its children claims falls through to the
// map view below.
//
//   MapOverlay(frame)            clear, resizes with its superview
//   setDelegate                  who switches the views (not owned)
//   mapTargetToolsSkyView        the sky map's target tools (a child of the overlay)
//   viewModeIsSkyview            the mode the last view-mode notification announced
//   timeAndCoordinatesOverlay / timeAndDistanceOverlay / rulerOverlay / bookReader /
//   spaceViewSlider              the children (the scale slider only in the space view)
//   spaceSliderIsHidden          the scale slider is pushed beyond the right edge (0.3 s)
//                                while the time slider is open
//   setPhotoSlider               the shared-photo slider, kept hidden along the bottom
//   setTutorialOverlay           a tutorial layer on top, asked for touches after the reader
//   pointInside                  tools, ruler, scale slider, photo slider, reader,
//                                tutorial, then the time overlay's compass, in that order
//   closeBookReader              the story open left as its close control leaves it (Esc)
//   storyMessage                 why a story could not be played: shown over the map for
//                                kStoryMessageDuration on STORY_CANNOT_BE_PLAYED {"message"},
//                                and when a story's folder makes no reader (the map is
//                                then given back with HIDE_BOOK_READER, as after a story)
#include <functional>
#include <memory>
#include <string>

#include "menus/MapTargetToolsSkyView.h"
#include "menus/ViewModeDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "skymap/SkyMapTools.h"

namespace velmora {

class RulerOverlay;
class TimeAndCoordinatesOverlay;
class TimeAndDistanceOverlay;

// The story player's place in the overlay. The reader itself lives above the menus:
// app installs its maker (setBookReaderFactory), which gives nothing for a folder that
// holds no story. Without a maker the overlay holds this plain view, which covers the
// overlay, takes no touches and remembers the story folder it was opened on.
class BookReaderView : public ui::View {
 public:
  BookReaderView(ui::Rect frame, std::string bookFolder);
  const std::string& bookFolder() const { return bookFolder_; }
  virtual void playFirstTime() { played_ = true; }
  bool hasPlayed() const { return played_; }
  // Leaves the story as its own close control does: HIDE_BOOK_READER with the reader.
  void close();
  bool pointInside(ui::Point, const ui::Event*) const override { return false; }

 private:
  std::string bookFolder_;
  bool played_ = false;
};

using BookReaderFactory = std::function<std::shared_ptr<BookReaderView>(ui::Rect frame, const std::string& folder)>;

inline constexpr char kBookFolderKey[] = "bookFolder";
// Posted by the stories (their name for it is the same) when a file cannot be read.
inline constexpr char kStoryCannotBePlayed[] = "STORY_CANNOT_BE_PLAYED";

class MapOverlay : public ui::View {
 public:
  static constexpr double kSpaceSliderWidth = 50;       // points
  static constexpr double kSpaceSliderAnimation = 0.3;  // seconds to push the scale slider aside or back
  static constexpr double kStoryMessageDuration = 6.0;  // seconds a story's problem stays on screen
  explicit MapOverlay(ui::Rect frame);
  ~MapOverlay() override;

  void setDelegate(MapOverlayDelegate* delegate) { delegate_ = delegate; }
  MapOverlayDelegate* delegate() const { return delegate_; }
  MapTargetToolsSkyView* mapTargetToolsSkyView() const { return targetTools_; }
  bool viewModeIsSkyview() const { return skyviewMode_; }

  TimeAndCoordinatesOverlay* timeAndCoordinatesOverlay() const { return timeAndCoordinates_; }
  TimeAndDistanceOverlay* timeAndDistanceOverlay() const { return timeAndDistance_; }
  BookReaderView* bookReader() const { return bookReader_; }
  // Who makes the readers of every overlay (app, at start-up); empty: the plain view.
  static void setBookReaderFactory(BookReaderFactory factory);
  RulerOverlay* rulerOverlay() const { return ruler_; }
  ui::View* spaceViewSlider() const { return spaceViewSlider_; }
  bool spaceSliderIsHidden() const { return spaceSliderIsHidden_; }

  // Hooks for the children made by the subsystems above the menus.
  void setPhotoSlider(std::shared_ptr<ui::View> slider);
  ui::View* photoSlider() const { return photoSlider_; }
  void setTutorialOverlay(std::shared_ptr<ui::View> tutorial);
  ui::View* tutorialOverlay() const { return tutorial_; }

  // The message of a story that could not be played, or nullptr when none shows.
  ui::Label* storyMessage() const;
  void showStoryMessage(const std::string& text);

  void layoutSubviews() override;
  bool pointInside(ui::Point p, const ui::Event* event) const override;
  // Esc: the story being read is left; false when none is open.
  bool closeBookReader();

 private:
  void viewModeWillChangeToSkyview();
  void viewModeWillChangeToSpaceview();
  void showBookReader(const Notification& notification);
  void hideBookReader();
  void moveSpaceSlider(bool hidden);
  static std::shared_ptr<ui::View> makeSpaceViewSlider();

  MapOverlayDelegate* delegate_ = nullptr;
  bool skyviewMode_ = true;
  bool spaceSliderIsHidden_ = false;
  // Children owned by the view tree; cleared when removed.
  TimeAndCoordinatesOverlay* timeAndCoordinates_ = nullptr;
  TimeAndDistanceOverlay* timeAndDistance_ = nullptr;
  BookReaderView* bookReader_ = nullptr;
  RulerOverlay* ruler_ = nullptr;
  MapTargetToolsSkyView* targetTools_ = nullptr;
  ui::View* spaceViewSlider_ = nullptr;
  ui::View* photoSlider_ = nullptr;
  ui::View* tutorial_ = nullptr;
  std::shared_ptr<ui::View> storyMessageBox_;
  std::shared_ptr<ui::Label> storyMessageLabel_;
  std::shared_ptr<Timer> storyMessageTimer_;
  ObserverToken storyProblem_;
  std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);  // outlived by what the run loop holds
  ObserverToken toSkyview_, toSpaceview_, showReader_, hideReader_, timeSlider_, timeSliderClosed_;
};

}  // namespace velmora
