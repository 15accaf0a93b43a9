#pragma once
// The times the analytics client reads, from the process clock (which tests replace
// by a manual clock).
namespace velmora {

// Seconds since 1970-01-01 00:00:00 UTC.
double analyticsNowSince1970();
// Seconds since 2001-01-01 00:00:00 UTC.
double analyticsNowSince2001();

}  // namespace velmora
