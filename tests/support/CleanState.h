#pragma once
// Every test case starts from a clean state, whatever ran before it in the process:
//
//   before a case   a fresh empty home folder (Paths::setHome), and the environment
//                   variables the program reads as they were when the program started
//                   (the buses' addresses set once, see kTestSystemBusSocket)
//   after a case    the background pool settled, then every shared instance (settings,
//                   managers, catalogues, caches) and the settings domain dropped, the
//                   system clock and the device's time zone back, the home and bundle
//                   overrides cleared and the home folder removed
//
// A case that needs its own home or bundle sets it as before (TemporaryHome,
// Paths::setBundle); what it sets is undone after it.
namespace velmora::testing {

// The system bus every test program is pointed at from its start: only a private
// DiscoveryNetwork runs one there, so that no case reaches the machine's own bus (and
// its discovery daemon). The address is set once because the bus library reads it only
// at its first use in a process: a case that changed it later would change nothing,
// or everything for the cases after it.
inline constexpr const char* kTestSystemBusSocket = "/run/velmora-discovery/system_bus_socket";
// The session bus: none. Without an address the bus library starts one itself when a
// window opens, forking a helper from a process whose other threads may hold locks the
// child then waits on for ever (seen under AddressSanitizer: the window never came up).
inline constexpr const char* kTestSessionBusAddress = "unix:path=/nonexistent/velmora-test-session-bus";

// Adds the listener that does the above to GoogleTest (once, from main).
void installCleanState();

}  // namespace velmora::testing
