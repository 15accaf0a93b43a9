#pragma once
// Where the sound and picture of the media players go: the machine's audio device
// (the default), or fake sinks that consume the streams in real time and show or
// play nothing (tests, the headless host). A machine without an audio device falls
// back to a fake sink by itself, with one log line.
//
//   MediaOutput          Device / Fake
//   setMediaOutput       for the players created afterwards
//   mediaOutput          the present choice
// Safe from any thread.
namespace velmora {

enum class MediaOutput { Device, Fake };

void setMediaOutput(MediaOutput output);
MediaOutput mediaOutput();

}  // namespace velmora
