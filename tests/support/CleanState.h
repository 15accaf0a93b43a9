#pragma once
// Every test case starts from a clean state, whatever ran before it in the process:
//
//   before a case   a fresh empty home folder (Paths::setHome), and the environment
//                   variables the program reads as they were when the program started
//   after a case    the background pool settled, then every shared instance (settings,
//                   managers, catalogues, caches) and the settings domain dropped, the
//                   system clock back, the home and bundle overrides cleared and the
//                   home folder removed
//
// A case that needs its own home or bundle sets it as before (TemporaryHome,
// Paths::setBundle); what it sets is undone after it.
namespace velmora::testing {

// Adds the listener that does the above to GoogleTest (once, from main).
void installCleanState();

}  // namespace velmora::testing
