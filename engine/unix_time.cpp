/*
 * Reads the system clock as eight bytes, reassembles them into one 100-ns count, then moves the
 * epoch and scales to seconds in double arithmetic.
 */
#include "engine/unix_time.h"

#include <array>
#include <cmath>

#include "platform/clock.h"

namespace qorvane {
namespace {

constexpr double kEpochOffset = 116444736000000000.0;  // 100-ns units, 1601 to 1970
constexpr double kUnitsPerSecond = 10000000.0;

}  // namespace

std::int64_t UnixSecondsNow() {
  std::array<Byte, 8> t{};
  GetSystemTimeAsFileTime(t);
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // The cast must come before the shift: byte 7 moves by 56 places, beyond the width of an int.
    bits |= static_cast<std::uint64_t>(t[i]) << (8 * i);
  }
  // The conversion rounds to nearest, ties to even.
  const auto c = static_cast<double>(static_cast<std::int64_t>(bits));
  const auto k = static_cast<std::int64_t>(std::trunc(c - kEpochOffset));
  return static_cast<std::int64_t>(std::trunc(static_cast<double>(k) / kUnitsPerSecond));
}

}  // namespace qorvane
