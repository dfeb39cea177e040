// Helpers shared by the engine and value-command tests: byte sets written
// as hex, readable failure output for byte sets and word arrays, and a clock
// fixture that feeds the engine fixed 100-ns counts.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/values.h"

namespace qorvane {

// gtest finds these through the argument's namespace: byte sets print as
// hex bytes and word arrays as hex words instead of as raw characters.
template <std::size_t N>
void PrintTo(const SmallVector<Byte, N>& bytes, std::ostream* os) {
  static constexpr char kDigits[] = "0123456789abcdef";
  *os << '[' << bytes.size() << " bytes:";
  for (const Byte b : bytes) {
    *os << ' ' << kDigits[b >> 4] << kDigits[b & 15];
  }
  *os << ']';
}

template <std::size_t N>
void PrintTo(const SmallVector<std::int32_t, N>& words, std::ostream* os) {
  static constexpr char kDigits[] = "0123456789abcdef";
  *os << '[' << words.size() << " words:";
  for (const std::int32_t w : words) {
    const auto bits = static_cast<std::uint32_t>(w);
    *os << ' ';
    for (int shift = 28; shift >= 0; shift -= 4) {
      *os << kDigits[(bits >> shift) & 15];
    }
  }
  *os << ']';
}

}  // namespace qorvane

namespace qorvane::test {

// "61 62 63" or "616263": spaces are ignored. A malformed text fails the
// calling test rather than producing a byte set that might match by chance.
inline ByteSet FromHex(std::string_view hex) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  ByteSet out;
  int high = -1;
  for (const char c : hex) {
    if (c == ' ') continue;
    const int v = nibble(c);
    if (v < 0) {
      ADD_FAILURE() << "bad hex digit in \"" << hex << '"';
      return {};
    }
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<Byte>(high * 16 + v));
      high = -1;
    }
  }
  if (high >= 0) ADD_FAILURE() << "odd number of hex digits in \"" << hex << '"';
  return out;
}

inline std::string ToHex(const unsigned char* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

inline std::string ToHex(const ByteSet& bytes) { return ToHex(bytes.data(), bytes.size()); }

inline ByteSet BytesOf(std::string_view text) { return ByteSet(text.begin(), text.end()); }

inline ByteSet Filled(std::size_t count, Byte value) { return ByteSet(count, value); }

inline ByteSet RandomBytes(std::mt19937& rng, std::size_t count) {
  std::uniform_int_distribution<int> byte(0, 255);
  ByteSet out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<Byte>(byte(rng)));
  return out;
}

// 100-ns units between 1601-01-01 and 1970-01-01, and in one second.
inline constexpr std::int64_t kUnixEpochFileTime = 116444736000000000;
inline constexpr std::int64_t kUnitsPerSecond = 10000000;

// The count of Unix second `seconds` exactly.
constexpr std::int64_t FileTimeAt(std::int64_t seconds) {
  return kUnixEpochFileTime + seconds * kUnitsPerSecond;
}

// A count half a second inside the span that truncates to `seconds`: past
// it for a second of 0 or more, before it for a negative one. The rounding of
// a large count to a double can move it by a few hundred units, never by half
// a second, so these counts read back as `seconds` at any magnitude.
constexpr std::int64_t FileTimeInside(std::int64_t seconds) {
  return FileTimeAt(seconds) + (seconds >= 0 ? 1 : -1) * (kUnitsPerSecond / 2);
}

// Puts a fixed clock in place of the system's for each test and counts how
// often the code under test reads it; the system clock comes back after.
// Counts stay within 0 to 2^63 - 1, the range that the system clock gives.
class FixedClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    count_ = kUnixEpochFileTime;
    reads_ = 0;
    SetFileTimeSource(&Read);
  }
  void TearDown() override { SetFileTimeSource(nullptr); }

  static void SetFileTime(std::int64_t count) { count_ = count; }
  static int ClockReads() { return reads_; }

 private:
  static std::int64_t Read() {
    ++reads_;
    return count_;
  }

  inline static std::int64_t count_ = 0;
  inline static int reads_ = 0;
};

}  // namespace qorvane::test
