#pragma once
// A small scene for the host tests: a GL view of coloured points of several sizes over
// a navy sky, a label, a button and a view sliding under an animation.
#include <memory>

#include "platform/ui/ViewController.h"

namespace velmora::host::demo {

// The GL view's clear colour and where the GL view lies (screen points, any screen).
inline constexpr unsigned char kSkyRed = 10, kSkyGreen = 20, kSkyBlue = 80;
inline constexpr double kSkyInset = 40;

std::shared_ptr<ui::ViewController> makeDemoController();
// Builds the demo's window with the demo controller and shows it; the window stays
// alive until closeDemo (its sliding view's animation with it: it would keep the next
// test's screen changing).
void launchDemo();
void closeDemo();

}  // namespace velmora::host::demo
