// The inputs that the engine's benchmarks and their liboath and OpenSSL peers
// share, so that each pair measures the same work.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qorvane::bench {

// The 10-byte key "1234567890" (the first half of RFC 6238's test key) and
// its Base32 text, the form in which the program is given a secret.
inline constexpr std::array<std::uint8_t, 10> kKey = {'1', '2', '3', '4', '5',
                                                      '6', '7', '8', '9', '0'};
inline constexpr char kSecret[] = "GEZDGNBVGY3TQOJQ";

// 2023-11-14 22:13:20 UTC, and the clock count half a second into it, well
// away from the rounding of the count near a whole second.
inline constexpr std::int64_t kUnixSeconds = 1700000000;
inline constexpr std::int64_t kEpochFileTime = 116444736000000000;  // 1970 in 100-ns units
inline constexpr std::int64_t kFileTime = kEpochFileTime + kUnixSeconds * 10000000 + 5000000;
inline constexpr std::int64_t kStepSeconds = 30;

// The 8-byte big-endian counter of that time's 30-second step: the message
// that the one-time code authenticates.
inline std::array<std::uint8_t, 8> StepCounter() {
  const auto step = static_cast<std::uint64_t>(kUnixSeconds / kStepSeconds);
  std::array<std::uint8_t, 8> counter{};
  for (std::size_t i = 0; i < counter.size(); ++i) {
    counter[i] = static_cast<std::uint8_t>(step >> (8 * (7 - i)));
  }
  return counter;
}

// The largest message of the hash benchmarks; the smaller ones are its
// prefixes.
inline constexpr std::size_t kMaxMessageBytes = std::size_t{1} << 20;

// 1 MiB of fixed pseudo-random bytes (xorshift64), the same in every run.
inline const std::vector<std::uint8_t>& MessageBytes() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<std::uint8_t> made(kMaxMessageBytes);
    std::uint64_t x = 0x9E3779B97F4A7C15u;
    for (auto& b : made) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      b = static_cast<std::uint8_t>(x >> 56);
    }
    return made;
  }();
  return bytes;
}

}  // namespace qorvane::bench
