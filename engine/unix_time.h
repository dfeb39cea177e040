// The UTC clock as Unix seconds.
#pragma once

#include <cstdint>

namespace qorvane {

// Whole seconds since 1970-01-01 00:00:00 UTC, truncated toward zero (so
// half a second before 1970 gives 0). The system's 100-ns count passes
// through a double on the way, which rounds a present-day count to a multiple
// of 16 units: a count 1 to 7 units short of a second already gives it.
std::int64_t UnixSecondsNow();

}  // namespace qorvane
