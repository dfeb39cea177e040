// What the fuzz targets share: reading fields off the fuzzer's bytes, and
// stopping with a report when the engine and its reference disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qorvane::fuzz {

// Takes fields from the front of the input; a field past the end reads as
// zeros, so that every input, even an empty one, is a valid case.
class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }

  // `count` bytes, least significant first.
  std::uint64_t Unsigned(int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) {
      value |= static_cast<std::uint64_t>(Byte()) << (8 * i);
    }
    return value;
  }

  // Up to `count` of the remaining bytes.
  const std::uint8_t* Take(std::size_t count, std::size_t& taken) {
    taken = count < Remaining() ? count : Remaining();
    const std::uint8_t* from = data_ + position_;
    position_ += taken;
    return from;
  }

  std::size_t Remaining() const { return size_ - position_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

inline std::string Hex(const std::uint8_t* bytes, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

// Ends the run as a crash, so that libFuzzer keeps the input.
[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "MISMATCH: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace qorvane::fuzz
