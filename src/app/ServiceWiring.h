#pragma once
// The seams through which a lower library reaches a service that lives above it,
// filled once at start-up (before any service is made):
//
//   the solar-system computers follow the time manager's map time;
//   the catalogues' horizon and the touched-object search's limits are the sky
//   map's projection (made when a catalogue first needs it);
//   the projection's eyepiece view reads the optics manager and the menus' margin;
//   the sky view makes its story animators with the stories' Animator.
// Main thread.
namespace velmora {

void wireSharedServices();

}  // namespace velmora
