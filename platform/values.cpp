#include "platform/values.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qorvane {
namespace {

constexpr unsigned char kLeadByte = 0x80;  // a GBK character of two bytes begins at 0x80 or above

bool IsLeadByte(unsigned char byte) { return byte >= kLeadByte; }

unsigned char FoldCase(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

// Whether `sought` stands in `text` at 0-based offset `at`.
bool MatchesAt(const Text& text, std::size_t at, const Text& sought, bool ignoreCase) {
  if (sought.size() > text.size() - at) {
    return false;
  }
  for (std::size_t i = 0; i < sought.size(); ++i) {
    auto a = static_cast<unsigned char>(text[at + i]);
    auto b = static_cast<unsigned char>(sought[i]);
    if (ignoreCase) {
      a = FoldCase(a);
      b = FoldCase(b);
    }
    if (a != b) {
      return false;
    }
  }
  return true;
}

// The bytes that a character-by-character scan steps over at offset `at`:
// two for a lead byte (fewer at the end of the text), else one.
std::size_t CharacterWidth(const Text& text, std::size_t at) {
  return IsLeadByte(static_cast<unsigned char>(text[at]))
             ? std::min<std::size_t>(2, text.size() - at)
             : 1;
}

// GBK encodes the full-width forms of "!" to "~" as A3 A1 to A3 FE, and the
// full-width space as A1 A1. Everything else, two-byte characters included,
// passes unchanged; the scan keeps to character boundaries.
Text HalfWidth(const Text& text) {
  Text out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(lead) && i + 1 < text.size()) {
      const auto trail = static_cast<unsigned char>(text[i + 1]);
      if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
        out.push_back(static_cast<char>(trail - 0xA1 + '!'));
      } else if (lead == 0xA1 && trail == 0xA1) {
        out.push_back(' ');
      } else {
        out.append(text, i, 2);
      }
      i += 2;
    } else {
      out.push_back(static_cast<char>(lead));
      ++i;
    }
  }
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only texts with a byte of 0x80 or above can hold a full-width form.
bool IsAscii(const Text& text) {
  return std::none_of(text.begin(), text.end(),
                      [](char c) { return IsLeadByte(static_cast<unsigned char>(c)); });
}

// Where a number in `text` would begin: the text after the full-width
// conversion, the position past the leading blanks, and the sign there.
struct NumberStart {
  Text plain;
  std::size_t digits = 0;  // the first byte after the blanks and the sign
  char sign = 0;           // '+', '-' or 0 for none
};

NumberStart FindNumberStart(const Text& text) {
  NumberStart start{IsAscii(text) ? text : HalfWidth(text)};
  const Text& plain = start.plain;
  std::size_t i = 0;
  while (i < plain.size() && IsBlank(plain[i])) {
    ++i;
  }
  if (i < plain.size() && (plain[i] == '+' || plain[i] == '-')) {
    start.sign = plain[i];
    ++i;
  }
  start.digits = i;
  return start;
}

}  // namespace

void FatalRuntimeError(const char* what) {
  std::fprintf(stderr, "qorvane: fatal: %s\n", what);
  std::abort();
}

std::int32_t FindText(const Text& text, const Text& sought, std::int32_t start, bool ignoreCase) {
  const std::size_t first = start <= 1 ? 0 : static_cast<std::size_t>(start - 1);
  if (first >= text.size()) {
    return -1;
  }
  if (sought.empty()) {
    return 1;
  }
  for (std::size_t at = first; at < text.size(); at += CharacterWidth(text, at)) {
    if (MatchesAt(text, at, sought, ignoreCase)) {
      return static_cast<std::int32_t>(at + 1);
    }
  }
  return -1;
}

Text ReplaceSubtext(const Text& text, const Text& old, const Text& replacement,
                    std::optional<std::int32_t> start, std::optional<std::int32_t> count,
                    bool caseSensitive) {
  const std::size_t first = start.value_or(1) <= 1 ? 0 : static_cast<std::size_t>(*start - 1);
  if (text.empty() || old.empty() || first >= text.size()) {
    return text;
  }
  Text out(text, 0, first);
  std::int64_t left = count ? std::max<std::int32_t>(*count, 0) : INT64_MAX;
  std::size_t at = first;
  while (at < text.size()) {
    if (left > 0 && MatchesAt(text, at, old, !caseSensitive)) {
      out += replacement;
      at += old.size();
      --left;
    } else {
      const std::size_t width = CharacterWidth(text, at);
      out.append(text, at, width);
      at += width;
    }
  }
  return out;
}

Text RepeatText(std::int32_t n, const Text& text) {
  Text out;
  if (n <= 0) {
    return out;
  }
  out.reserve(static_cast<std::size_t>(n) * text.size());
  for (std::int32_t i = 0; i < n; ++i) {
    out += text;
  }
  return out;
}

Text ToText(std::int32_t value) { return std::to_string(value); }

Text ToText(const ByteSet& bytes) {
  const auto zero = std::find(bytes.begin(), bytes.end(), Byte{0});
  return Text(bytes.begin(), zero);
}

std::int32_t ToInteger(const Text& text) {
  const NumberStart start = FindNumberStart(text);
  const Text& plain = start.plain;
  // Unsigned arithmetic wraps modulo 2^32, which keeps exactly the low 32
  // bits of the whole number however many digits there are.
  std::uint32_t value = 0;
  for (std::size_t i = start.digits; i < plain.size() && IsDigit(plain[i]); ++i) {
    value = value * 10U + static_cast<std::uint32_t>(plain[i] - '0');
  }
  return static_cast<std::int32_t>(start.sign == '-' ? 0U - value : value);
}

std::int32_t ToIntegerWrapped(double value) {
  if (!std::isfinite(value)) {
    return 0;
  }
  const double whole = std::trunc(value);
  // Below 2^63 the conversion to 64 bits is exact; above it, the remainder
  // by 2^32 (exact in doubles) gives the same low 32 bits.
  if (std::fabs(whole) < 9.2e18) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(whole)));
  }
  double low = std::fmod(whole, 4294967296.0);
  if (low < 0) {
    low += 4294967296.0;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(low));
}

double ToNumberParsed(const Text& text) {
  const NumberStart start = FindNumberStart(text);
  const Text& plain = start.plain;
  std::size_t i = start.digits;
  while (i < plain.size() && IsDigit(plain[i])) {
    ++i;
  }
  bool anyDigit = i > start.digits;
  if (i < plain.size() && plain[i] == '.') {
    const std::size_t fractionAt = ++i;
    while (i < plain.size() && IsDigit(plain[i])) {
      ++i;
    }
    anyDigit = anyDigit || i > fractionAt;
  }
  if (!anyDigit) {
    return 0.0;
  }
  // from_chars takes no sign character of its own here and ignores the
  // locale, unlike strtod.
  double number = 0.0;
  std::from_chars(plain.data() + start.digits, plain.data() + i, number);
  return start.sign == '-' ? -number : number;
}

ByteSet ToBytes(const Text& text) { return ByteSet(text.begin(), text.end()); }

ByteSet ToBytes(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<Byte>(bits), static_cast<Byte>(bits >> 8), static_cast<Byte>(bits >> 16),
          static_cast<Byte>(bits >> 24)};
}

ByteSet ToBytes(Byte value) { return {value}; }

ByteSet ToBytes(const ByteSet& bytes) { return bytes; }

ByteSet BytesLeft(const ByteSet& bytes, std::int32_t n) {
  const auto take = static_cast<std::size_t>(std::clamp(n, 0, BytesLength(bytes)));
  return ByteSet(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
}

ByteSet BytesRight(const ByteSet& bytes, std::int32_t n) {
  const auto take = static_cast<std::size_t>(std::clamp(n, 0, BytesLength(bytes)));
  return ByteSet(bytes.end() - static_cast<std::ptrdiff_t>(take), bytes.end());
}

ByteSet BytesMid(const ByteSet& bytes, std::int32_t start, std::int32_t length) {
  const auto first = static_cast<std::size_t>(std::max(start, 1) - 1);
  if (first >= bytes.size() || length <= 0) {
    return {};
  }
  const std::size_t take = std::min(static_cast<std::size_t>(length), bytes.size() - first);
  const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(first);
  return ByteSet(begin, begin + static_cast<std::ptrdiff_t>(take));
}

std::int32_t ReadBytesValue(const ByteSet& bytes, ValueType type) {
  switch (type) {
    case ValueType::kInteger32: {
      std::uint32_t bits = 0;
      for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i) {
        bits |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
      }
      return static_cast<std::int32_t>(bits);
    }
  }
  FatalRuntimeError("ReadBytesValue: unknown type code");
}

Byte ToByte(double value) { return ToByte(ToInteger(value)); }

double PowerGeneral(double x, double y) { return std::pow(x, y); }

double RemainderGeneral(double x, double y) { return std::fmod(x, y); }

double IntegerDivideGeneral(double x, double y) { return std::trunc(x / y); }

}  // namespace qorvane
