#include "engine/word_array.h"

#include "engine/sha1.h"

namespace qorvane {

// Bit counts are signed 32-bit, as the loops below form them.
constexpr std::int32_t kMaxBytes = (1 << 28) - 1;
constexpr std::int32_t kMaxWords = (1 << 26) - 1;

void BytesToWords(const ByteSet& bytes, WordArray& words) {
  Redimension(words, 0, false);
  AppendBytesAsWords(bytes, words);
}

void AppendBytesAsWords(const ByteSet& bytes, WordArray& words) {
  const std::int32_t n = BytesLength(bytes);
  if (n > kMaxBytes) {
    FatalRuntimeError("BytesToWords: byte set too long");
  }
  const std::int32_t base = ElementCount(words);
  Redimension(words, base + ShiftRight(8 * n, 5) + 1, true);
  // Byte j lies in word ((j - 1) div 4) + 1, at shift 24, 16, 8 or 0 as
  // (j - 1) mod 4 is 0 to 3. A whole word is formed in one expression, which
  // compilers turn into one big-endian load.
  const std::int32_t whole = n / 4;
  for (std::int32_t k = 1; k <= whole; ++k) {
    words[base + k - 1] =
        BitOr(ShiftLeft(ByteAt(bytes, 4 * k - 3), 24), ShiftLeft(ByteAt(bytes, 4 * k - 2), 16),
              ShiftLeft(ByteAt(bytes, 4 * k - 1), 8), ByteAt(bytes, 4 * k));
  }
  // The last n mod 4 bytes fill the top of word whole + 1; its low byte
  // places, and a whole word when n is a multiple of 4, stay 0.
  for (std::int32_t j = 4 * whole + 1; j <= n; ++j) {
    words[base + whole] =
        BitOr(words[base + whole], ShiftLeft(ByteAt(bytes, j), 24 - 8 * Remainder(j - 1, 4)));
  }
}

ByteSet WordsToBytes(const WordArray& words) {
  ByteSet result;
  const std::int32_t c = ElementCount(words);
  if (c > kMaxWords) {
    FatalRuntimeError("WordsToBytes: word array too long");
  }
  result.reserve(4 * static_cast<std::size_t>(c));
  for (std::int32_t i = 0; i < 32 * c; i += 8) {
    const std::int32_t k = ShiftRight(i, 5) + 1;
    const std::int32_t s = 24 - Remainder(i, 32);
    const Byte b = ToByte(BitAnd(ShiftRightLogical(words[k - 1], s), 0xFF));
    result.push_back(b);
  }
  return result;
}

}  // namespace qorvane
