#include "engine/sha1.h"

#include "engine/sha1_blocks.h"

namespace qorvane {
namespace {

constexpr std::int32_t Word(std::uint32_t bits) { return static_cast<std::int32_t>(bits); }

// H(0) of FIPS 180-4, words 0 to 4.
constexpr sha1_internal::HashState kInitialHash = {
    Word(0x67452301), Word(0xEFCDAB89), Word(0x98BADCFE), Word(0x10325476), Word(0xC3D2E1F0)};

}  // namespace

std::int32_t ShiftRightLogical(std::int32_t x, std::int32_t n) {
  return Word(static_cast<std::uint32_t>(x) >> (n & 31));
}

std::int32_t RotateLeft(std::int32_t x, std::int32_t n) {
  return BitOr(ShiftLeft(x, n), ShiftRightLogical(x, 32 - n));
}

std::int32_t Sha1RoundFunction(std::int32_t t, std::int32_t b, std::int32_t c, std::int32_t d) {
  if (t < 20) {
    return BitOr(BitAnd(b, c), BitAnd(BitNot(b), d));
  }
  if (t < 40) {
    return BitXor(b, c, d);
  }
  if (t < 60) {
    return BitOr(BitAnd(b, c), BitAnd(b, d), BitAnd(c, d));
  }
  return BitXor(b, c, d);
}

std::int32_t SafeAdd(std::int32_t x, std::int32_t y) {
  // The halves never overflow: low is at most 131,070 and each high half
  // lies within 16 bits, so this is exact two's-complement wrapping.
  const std::int32_t low = BitAnd(x, 0xFFFF) + BitAnd(y, 0xFFFF);
  const std::int32_t high = ShiftRight(x, 16) + ShiftRight(y, 16) + ShiftRight(low, 16);
  return BitOr(ShiftLeft(high, 16), BitAnd(low, 0xFFFF));
}

std::int32_t Sha1RoundConstant(std::int32_t t) {
  if (t < 20) {
    return Word(0x5A827999);  // floor(2^30 * sqrt(2))
  }
  if (t < 40) {
    return Word(0x6ED9EBA1);  // floor(2^30 * sqrt(3))
  }
  if (t < 60) {
    return Word(0x8F1BBCDC);  // floor(2^30 * sqrt(5))
  }
  return Word(0xCA62C1D6);  // floor(2^30 * sqrt(10))
}

void Sha1Words(WordArray& message, std::int32_t bitLength, WordArray& digest) {
  const std::int32_t L = bitLength;
  if (L < 0 || L > kSha1MaxBitLength) {
    FatalRuntimeError("Sha1Words: bit length out of range");
  }
  // P is the smallest multiple of 16 words that holds the message, the
  // end-of-message bit and the 64-bit length.
  const std::int32_t P = ShiftLeft(ShiftRight(L + 64, 9), 4) + 16;
  if (ElementCount(message) < P) {
    Redimension(message, P, true);
  }
  const std::int32_t endWord = ShiftRight(L, 5) + 1;
  message[endWord - 1] = BitOr(message[endWord - 1], ShiftLeft(1, 31 - Remainder(L, 32)));
  // L < 2^31, so the high word of the length field, word P - 1, stays zero.
  message[P - 1] = L;
  if (ElementCount(message) % 16 != 0) {
    FatalRuntimeError("Sha1Words: message array longer than its padding and not whole blocks");
  }

  sha1_internal::HashState state = kInitialHash;
  if (!sha1_internal::HashBlocksWithProcessor(state, message)) {
    sha1_internal::HashBlocks(state, message);
  }

  Redimension(digest, 5, false);
  for (std::int32_t i = 1; i <= 5; ++i) {
    digest[i - 1] = state[i - 1];
  }
}

}  // namespace qorvane

namespace qorvane::sha1_internal {

#if defined(__clang__)
#define QORVANE_UNROLL_ROUNDS _Pragma("clang loop unroll(full)")
#elif defined(__GNUC__)
#define QORVANE_UNROLL_ROUNDS _Pragma("GCC unroll 80")
#else
#define QORVANE_UNROLL_ROUNDS
#endif

void HashBlocks(HashState& state, const WordArray& message) {
  auto [a, b, c, d, e] = state;
  std::array<std::int32_t, 80> schedule{};
  const std::int32_t N = ElementCount(message);
  for (std::int32_t i = 0; i < N; i += 16) {
    const std::int32_t savedA = a;
    const std::int32_t savedB = b;
    const std::int32_t savedC = c;
    const std::int32_t savedD = d;
    const std::int32_t savedE = e;
    // Unrolled, every t is a constant, and the round function and constant
    // of each step fold to one row.
    QORVANE_UNROLL_ROUNDS
    for (std::int32_t t = 0; t < 80; ++t) {
      const std::int32_t p = t + 1;
      schedule[p - 1] = t < 16 ? message[i + p - 1]
                               : RotateLeft(BitXor(schedule[p - 3 - 1], schedule[p - 8 - 1],
                                                   schedule[p - 14 - 1], schedule[p - 16 - 1]),
                                            1);
      const std::int32_t T = SafeAdd(SafeAdd(RotateLeft(a, 5), Sha1RoundFunction(t, b, c, d)),
                                     SafeAdd(SafeAdd(e, schedule[p - 1]), Sha1RoundConstant(t)));
      e = d;
      d = c;
      c = RotateLeft(b, 30);
      b = a;
      a = T;
    }
    a = SafeAdd(a, savedA);
    b = SafeAdd(b, savedB);
    c = SafeAdd(c, savedC);
    d = SafeAdd(d, savedD);
    e = SafeAdd(e, savedE);
  }
  state = {a, b, c, d, e};
}

}  // namespace qorvane::sha1_internal
