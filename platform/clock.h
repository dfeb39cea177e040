// The two clocks of the program: the operating system's UTC clock, in the
// form that Windows gives it, and the runtime's local date-time.
#pragma once

#include <array>
#include <cstdint>

#include "platform/values.h"

namespace qorvane {

// A local date and time to the whole second: month 1 to 12, hour 0 to 23.
struct DateTime {
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
  std::int32_t hour = 0;
  std::int32_t minute = 0;
  std::int32_t second = 0;

  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// Fills `fileTime` with the current UTC time as a count of 100-nanosecond
// intervals since 1601-01-01 00:00:00 UTC, low byte first, as Windows'
// GetSystemTimeAsFileTime does (it is that function on Windows).
void GetSystemTimeAsFileTime(std::array<Byte, 8>& fileTime);

// The current local date and time, to the whole second.
DateTime CurrentDateTime();

// "%d年%d月%d日" then "%d时%d分%d秒" (GBK), dropping the trailing parts that
// are 0: a second of 0 ends the text at the minute, a minute of 0 as well at
// the hour, an hour of 0 as well at the day.
Text ToText(const DateTime& value);

// Test seams, reachable from code only. While a source is set, the clock
// reads from it instead of the system; nullptr restores the system clock.
// A file-time source returns the 100-ns count, 0 to 2^63 - 1 as the system
// clock gives it.
using FileTimeSource = std::int64_t (*)();
using LocalTimeSource = DateTime (*)();
void SetFileTimeSource(FileTimeSource source);
void SetLocalTimeSource(LocalTimeSource source);

}  // namespace qorvane
