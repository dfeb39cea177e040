// Value commands of the window-unit runtime: texts, byte sets, numbers,
// bits and arrays, as the program's routines are built from them.
//
// Positions. Every position and length that these commands take or return
// is 1-based and counts bytes, as the program's routines are written:
// byte k of a text or byte set is element k - 1 of the C++ container, and
// word k of a word array is element k - 1. No command takes a 0-based index.
//
// Ownership. Texts, byte sets and arrays are plain values. A command never
// changes its arguments and returns a new value that the caller owns; the
// commands that fill an array take it by reference and say so.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/small_vector.h"

namespace qorvane {

// A text: bytes in the local multibyte code page (GBK), without embedded
// zero bytes. A missing text is the empty text.
using Text = std::string;

// A byte set: a counted string of bytes that may hold zeros. The byte sets
// of a one-time code are at most 20 bytes; longer ones go to the heap.
using Byte = std::uint8_t;
using ByteSet = SmallVector<Byte, 32>;

// A 1-based array of texts that owns its elements.
using TextArray = std::vector<Text>;

// The type codes that ReadBytesValue understands.
enum class ValueType : std::int32_t {
  kInteger32 = 3,  // signed 32-bit integer, least significant byte first
};

// Ends the program after writing `what` to standard error. For a command
// called outside the range that it supports: no caller in the program does
// that, and an answer computed from a truncated size would be silently wrong.
[[noreturn]] void FatalRuntimeError(const char* what);

// --- Texts -----------------------------------------------------------------

// Length in bytes; a two-byte character counts 2.
inline std::int32_t TextLength(const Text& text) { return static_cast<std::int32_t>(text.size()); }

// `length` bytes from byte `start`, cut short at the end of the text; the
// empty text when `start` is below 1 or past the last byte or `length` is 0 or
// below. Counts bytes only, so it may cut a two-byte character in two.
inline Text MidText(const Text& text, std::int32_t start, std::int32_t length) {
  if (start < 1 || start > TextLength(text) || length <= 0) {
    return {};
  }
  const auto from = static_cast<std::size_t>(start - 1);
  return Text(text.data() + from, std::min(static_cast<std::size_t>(length), text.size() - from));
}

// Position of the first occurrence of `sought` that begins at or after byte
// `start`, or -1. A start of 1 or below searches from the first byte. The scan
// tests a position and then steps two bytes when the tested byte is 0x80 or
// above, else one, so it finds nothing that begins inside a two-byte
// character. `ignoreCase` makes A-Z match a-z. An empty `sought` gives 1 when
// at least one byte lies at or after the start, else -1.
std::int32_t FindText(const Text& text, const Text& sought, std::int32_t start, bool ignoreCase);

// A copy of `text` in which, from byte `start` on (omitted: the first byte),
// each occurrence of `old` that a character-by-character scan meets is
// replaced by `replacement`, at most `count` times (omitted: all). With
// `caseSensitive` false, A-Z match a-z. An empty text, an empty `old` or a
// start past the last byte gives a copy of the text.
Text ReplaceSubtext(const Text& text, const Text& old, const Text& replacement,
                    std::optional<std::int32_t> start = std::nullopt,
                    std::optional<std::int32_t> count = std::nullopt, bool caseSensitive = true);

// `n` copies of `text`; the empty text for n of 0 or below.
Text RepeatText(std::int32_t n, const Text& text);

// Decimal digits of `value`, "-" in front of a negative one.
Text ToText(std::int32_t value);

// The bytes of `bytes` up to its first zero byte.
Text ToText(const ByteSet& bytes);

// The decimal integer at the start of `text` (leading blanks and a sign
// allowed, digits up to the first other byte), after each full-width GBK form
// of an ASCII character has been turned into that character. Digits past the
// range of 32 bits keep the low 32 bits. 0 when the text does not begin with
// a number.
std::int32_t ToInteger(const Text& text);

// `value` truncated toward zero, its low 32 bits as a signed integer. An
// infinity or NaN has no whole number and gives 0.
std::int32_t ToIntegerWrapped(double value);
inline std::int32_t ToInteger(double value) {
  // Within 32 bits the conversion itself truncates toward zero.
  if (value > -2147483649.0 && value < 2147483648.0) {
    return static_cast<std::int32_t>(value);
  }
  return ToIntegerWrapped(value);
}

// The decimal number (digits, optionally a fraction) at the start of `text`,
// after the same full-width conversion as ToInteger; 0 when the text does not
// begin with one.
double ToNumberParsed(const Text& text);
inline double ToNumber(const Text& text) {
  // One byte, as bit texts are read: a digit, or no number at all.
  if (text.size() == 1) {
    return (text[0] >= '0' && text[0] <= '9') ? text[0] - '0' : 0.0;
  }
  return ToNumberParsed(text);
}

// --- Byte sets -------------------------------------------------------------

ByteSet ToBytes(const Text& text);      // its bytes, no terminator
ByteSet ToBytes(std::int32_t value);    // 4 bytes, least significant first
ByteSet ToBytes(Byte value);            // that one byte
ByteSet ToBytes(const ByteSet& bytes);  // a copy

// Number of bytes; the byte set is never longer than 2^31 - 1 bytes.
inline std::int32_t BytesLength(const ByteSet& bytes) {
  return static_cast<std::int32_t>(bytes.size());
}

// Byte k (1-based) as a value 0 to 255. `k` must lie within 1 to the length.
inline Byte ByteAt(const ByteSet& bytes, std::int32_t k) {
  return bytes[static_cast<std::size_t>(k - 1)];
}

// The first or last `n` bytes; n past the length gives all, n below 0 none.
ByteSet BytesLeft(const ByteSet& bytes, std::int32_t n);
ByteSet BytesRight(const ByteSet& bytes, std::int32_t n);

// `length` bytes from byte `start`, cut short at the end; a start below 1
// counts as 1 and a length below 0 as 0.
ByteSet BytesMid(const ByteSet& bytes, std::int32_t start, std::int32_t length);

// The value of `type` stored at the start of `bytes`; missing bytes count 0.
std::int32_t ReadBytesValue(const ByteSet& bytes, ValueType type);

// A new byte set of the parts' bytes, in order.
template <typename... Parts>
ByteSet JoinBytes(const Parts&... parts) {
  ByteSet joined;
  joined.reserve((parts.size() + ... + 0));
  (joined.append(parts.begin(), parts.end()), ...);
  return joined;
}

// Appends `part` to `bytes` in place: the join of a result with its next
// piece, without copying what the result already holds.
inline void AppendBytes(ByteSet& bytes, const ByteSet& part) {
  bytes.append(part.begin(), part.end());
}

// The low 8 bits of an integer, or of a double truncated toward zero.
inline Byte ToByte(std::int32_t value) { return static_cast<Byte>(value & 0xFF); }
Byte ToByte(double value);

// --- Arithmetic on doubles -------------------------------------------------

// x to the power y. 2 to a whole power and 10 to the power 6 are exact.
double PowerGeneral(double x, double y);
inline double Power(double x, double y) {
  // 2 to a whole power from -1022 to 1023 is a normal double whose exponent
  // field is y + 1023 and whose fraction is 0: exact, as pow gives it.
  if (x == 2.0 && y >= -1022.0 && y <= 1023.0 && y == static_cast<double>(static_cast<int>(y))) {
    return std::bit_cast<double>(static_cast<std::uint64_t>(static_cast<int>(y) + 1023) << 52);
  }
  return PowerGeneral(x, y);
}

// x - y * trunc(x / y), with the sign of x; exact.
double RemainderGeneral(double x, double y);
inline double Remainder(double x, double y) {
  // Whole numbers below 2^53 are exact as 64-bit integers, whose remainder
  // has the sign of x as well.
  constexpr double kExact = 9007199254740992.0;  // 2^53
  if (x > -kExact && x < kExact && y > -kExact && y < kExact && y != 0.0) {
    const auto xi = static_cast<std::int64_t>(x);
    const auto yi = static_cast<std::int64_t>(y);
    if (static_cast<double>(xi) == x && static_cast<double>(yi) == y) {
      return std::copysign(static_cast<double>(xi % yi), x);  // -4 % 2 is -0, as fmod gives it
    }
  }
  return RemainderGeneral(x, y);
}

// x / y with the fraction dropped (truncation toward zero).
double IntegerDivideGeneral(double x, double y);
inline double IntegerDivide(double x, double y) {
  const double quotient = x / y;
  // Below 2^52 in size the conversion to 64 bits is the truncation; the
  // sign is the quotient's, so that -0.5 gives -0 as trunc does.
  if (quotient > -4503599627370496.0 && quotient < 4503599627370496.0) {
    return std::copysign(static_cast<double>(static_cast<std::int64_t>(quotient)), quotient);
  }
  return IntegerDivideGeneral(x, y);
}

// The integer form of Remainder, for a nonzero divisor: it gives exactly what
// the double form gives for every such pair of 32-bit integers.
constexpr std::int32_t Remainder(std::int32_t x, std::int32_t y) { return y == -1 ? 0 : x % y; }

// --- Bits --------------------------------------------------------------
// All act on the two's-complement pattern of signed 32-bit integers.

constexpr std::int32_t BitAnd(std::int32_t x1, std::int32_t x2, auto... more) {
  return ((x1 & x2) & ... & static_cast<std::int32_t>(more));
}
constexpr std::int32_t BitOr(std::int32_t x1, std::int32_t x2, auto... more) {
  return ((x1 | x2) | ... | static_cast<std::int32_t>(more));
}
constexpr std::int32_t BitXor(std::int32_t x1, std::int32_t x2, auto... more) {
  return ((x1 ^ x2) ^ ... ^ static_cast<std::int32_t>(more));
}
constexpr std::int32_t BitNot(std::int32_t x) { return ~x; }

// x moved (n AND 31) places towards the top, zeros entering at the bottom.
constexpr std::int32_t ShiftLeft(std::int32_t x, std::int32_t n) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) << (n & 31));
}

// x shifted right arithmetically by (n AND 31) places.
constexpr std::int32_t ShiftRight(std::int32_t x, std::int32_t n) { return x >> (n & 31); }

// --- Arrays ----------------------------------------------------------------

// Makes `array` hold `n` elements (0 or empty). With `keep`, the first
// min(old count, n) elements stay and the others are 0; without, all are 0.
template <typename Array>
void Redimension(Array& array, std::int32_t n, bool keep) {
  const auto count = static_cast<std::size_t>(std::max(n, 0));
  if (!keep) {
    array.assign(count, typename Array::value_type{});
  } else {
    array.resize(count);
  }
}

// Appends the elements of `from` to `to`; `from` is unchanged.
template <typename T, std::size_t N>
void AppendArray(SmallVector<T, N>& to, const SmallVector<T, N>& from) {
  to.append(from.begin(), from.end());
}

// Appends the array's own copy of `text` as its new last element.
inline void AppendText(TextArray& array, const Text& text) { array.push_back(text); }

inline std::int32_t ElementCount(const auto& array) {
  return static_cast<std::int32_t>(array.size());
}

}  // namespace qorvane
