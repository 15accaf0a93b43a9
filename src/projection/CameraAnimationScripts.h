#pragma once
// The step dictionaries of the space view's camera animations, as the scripts of
// SpaceProjectionManager write them and the space view plays them.
//
//   keys            "type", "duration", "easeIn", "easeOut", stop points, notifications
//   step types      0 distance, 1 target, 2 position, 3 distance and a -45 degree altitude,
//                   4 distance and altitude, 5 altitude, 6 view mode, 7 distance, altitude
//                   and azimuth, 8 altitude and azimuth, 9 pause
// (The player of one step is spaceview/CameraAnimation.h; the namespace holds only
// the dictionary's vocabulary.)
//   notifications   the names the scripts attach to their steps
namespace velmora::CameraStep {

inline constexpr char kType[] = "type";
inline constexpr char kDuration[] = "duration";
inline constexpr char kEaseIn[] = "easeIn";
inline constexpr char kEaseOut[] = "easeOut";
inline constexpr char kInterruptible[] = "animationCanBeInterruptedByTouches";
inline constexpr char kDistanceStop[] = "cameraDistanceStopPoint";
inline constexpr char kAltStop[] = "cameraAltStopPoint";
inline constexpr char kAzStop[] = "cameraAzStopPoint";
inline constexpr char kTargetStopX[] = "cameraTargetStopPoint_x";
inline constexpr char kTargetStopY[] = "cameraTargetStopPoint_y";
inline constexpr char kTargetStopZ[] = "cameraTargetStopPoint_z";
inline constexpr char kPositionStopX[] = "cameraPositionStopPoint_x";
inline constexpr char kPositionStopY[] = "cameraPositionStopPoint_y";
inline constexpr char kPositionStopZ[] = "cameraPositionStopPoint_z";
inline constexpr char kViewMode[] = "viewMode";
inline constexpr char kOnStart[] = "onStartNotification";
inline constexpr char kOnStop[] = "onStopNotification";
inline constexpr char kOnStartUserInfo[] = "onStartNotificationUserInfo";
inline constexpr char kOnStopUserInfo[] = "onStopNotificationUserInfo";
inline constexpr char kAnimations[] = "animations";
inline constexpr char kIsIntroAnimation[] = "isIntroAnimation";

enum StepType {
  kDistance = 0,
  kTarget = 1,
  kPosition = 2,
  kDistanceTiltedAltitude = 3,
  kDistanceAltitude = 4,
  kAltitude = 5,
  kSwitchViewMode = 6,
  kDistanceAltitudeAzimuth = 7,
  kAltitudeAzimuth = 8,
  kPause = 9
};

inline constexpr char SET_BACKGROUNDHUM_VOLUME[] = "SET_BACKGROUNDHUM_VOLUME";
inline constexpr char START_THEATRICAL_SOUND_EFFECT[] = "START_THEATRICAL_SOUND_EFFECT";
inline constexpr char SHOW_ANIMATION_LEGEND[] = "SHOW_ANIMATION_LEGEND";
inline constexpr char HIDE_ANIMATION_LEGEND[] = "HIDE_ANIMATION_LEGEND";
inline constexpr char INTRO_ANIMATION_HAS_PLAYED[] = "INTRO_ANIMATION_HAS_PLAYED";
inline constexpr char SHOW_SCALESLIDER_HINT[] = "SHOW_SCALESLIDER_HINT";

}  // namespace velmora::CameraStep
