#pragma once
// The program's own start, before the application delegate is made: shared by the
// entry point and by every measure that stands for the program, so that a benchmark
// starts as a user's program does (the same allocator policy, the same work on other
// cores), not faster or slower for a start of its own.
namespace velmora {

// First thing in the process, before any thread is started.
void applyProgramHeapPolicy();

// Once the home and the bundle are known (Paths), before the delegate launches: the
// transfer library and the settings' writer set up, then the fonts' configuration and
// the GL driver read on other cores while the map is made.
void startProgramServices();

// Before the process exits, however soon after the start: the GL driver's opening, if
// still under way on its core, ends first (the exit unloads the driver).
void endProgramServices();

}  // namespace velmora
