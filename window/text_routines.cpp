/*
 * Cuts GBK text by byte position, counting from 1: one routine extracts what lies between two
 * delimiters, the other splits text into whole characters.
 */
#include "window/text_routines.h"

namespace qorvane {
namespace {

constexpr char kQuoteWord[] = "#\xD2\xFD\xBA\xC5";  // "#引号" in GBK
constexpr char kQuote[] = "\"";
constexpr Byte kCarriageReturn = 0x0D;
constexpr Byte kLineFeed = 0x0A;

}  // namespace

Text TextBetween(const Text& text, const Text& front, const Text& back, std::int32_t start,
                 bool ignoreCase) {
  const Text F = ReplaceSubtext(front, kQuoteWord, kQuote, std::nullopt, std::nullopt, true);
  const Text B = ReplaceSubtext(back, kQuoteWord, kQuote, std::nullopt, std::nullopt, true);
  std::int32_t p = FindText(text, F, start, ignoreCase);
  if (p == -1) {
    return {};
  }
  // Skips the front delimiter: found at 5 with two bytes, it puts p at 7, and a back delimiter at
  // 8 leaves 8 - 7 = 1 byte.
  p += TextLength(F);
  const std::int32_t q = FindText(text, B, p, ignoreCase);
  if (q == -1) {
    return {};
  }
  return MidText(text, p, q - p);
}

std::int32_t SplitCharacters(const Text& text, TextArray& parts) {
  Redimension(parts, 0, false);
  const ByteSet b = ToBytes(text);
  const std::int32_t n = BytesLength(b);
  std::int32_t i = 1;
  // The last byte is taken alone first, so looking at i + 1 below never passes the end.
  while (i <= n) {
    std::int32_t k = 1;
    if (i == n) {
      k = 1;
    } else if (ByteAt(b, i) > 0x80) {
      k = 2;
    } else if (ByteAt(b, i) != kCarriageReturn) {
      k = 1;
    } else if (ByteAt(b, i + 1) == kLineFeed) {
      k = 2;
    }
    AppendText(parts, ToText(BytesMid(b, i, k)));
    i += k;
  }
  return ElementCount(parts);
}

}  // namespace qorvane
