// SHA-1 over word arrays: digests against FIPS 180-4's examples, the NIST
// bit-oriented vectors and OpenSSL; the padding that Sha1Words writes into
// its message array; the word operations; and the agreement of the portable
// block loop with the one on the processor's SHA instructions.
#include "engine/sha1.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/sha1_blocks.h"
#include "tests/test_support.h"

namespace qorvane {
namespace {

using test::FromHex;
using test::ToHex;

constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

// Reinterprets a 32-bit pattern as the signed word that the engine works in. It lets a constant
// above 0x7FFFFFFF stand in a braced list, where the bare hex literal would be a narrowing error;
// W(0xFFFFFFFFu) is -1.
constexpr std::int32_t W(std::uint32_t bits) { return static_cast<std::int32_t>(bits); }

// The first `bitLength` bits of `bytes` as big-endian words, every later bit
// zero: the array that Sha1Words expects. Packed here rather than with
// BytesToWords so that a fault there cannot hide one here.
WordArray PackBits(const ByteSet& bytes, std::int32_t bitLength) {
  // Rounds up to whole words: 0 bits give an empty array, 1 to 32 bits one word, 33 bits two. The
  // loop below only sets bits, so it relies on the new words being zero.
  WordArray words((static_cast<std::size_t>(bitLength) + 31) / 32);
  for (std::int32_t bit = 0; bit < bitLength; ++bit) {
    const Byte b = bytes[static_cast<std::size_t>(bit / 8)];
    // Bit 0 is the top bit of the first byte and of the first word. Bit 10, for example, is read
    // from byte 1 with a shift of 5 and lands in word 0 under the mask 1 << 21.
    if ((b >> (7 - bit % 8)) & 1) {
      auto& w = words[static_cast<std::size_t>(bit / 32)];
      w = W(static_cast<std::uint32_t>(w) | (1u << (31 - bit % 32)));
    }
  }
  return words;
}

// Writes each word with its most significant byte first by shifting, so the text does not depend
// on the byte order of the host and can be compared with a published digest.
std::string WordsHex(const WordArray& words) {
  std::string out;
  for (const std::int32_t w : words) {
    const auto bits = static_cast<std::uint32_t>(w);
    const unsigned char be[4] = {static_cast<unsigned char>(bits >> 24),
                                 static_cast<unsigned char>(bits >> 16),
                                 static_cast<unsigned char>(bits >> 8),
                                 static_cast<unsigned char>(bits)};
    out += ToHex(be, 4);
  }
  return out;
}

// The length is in bits, and `bytes` must hold at least that many. The packed array is a local
// because Sha1Words pads it in place, which leaves the caller's bytes as they were.
std::string Sha1Hex(const ByteSet& bytes, std::int32_t bitLength) {
  WordArray message = PackBits(bytes, bitLength);
  WordArray digest;
  Sha1Words(message, bitLength, digest);
  EXPECT_EQ(digest.size(), 5u);
  return WordsHex(digest);
}

std::string OpenSslSha1Hex(const ByteSet& bytes) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  const int ok = EVP_Digest(bytes.data(), bytes.size(), md, &size, EVP_sha1(), nullptr);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(size, 20u);
  return ToHex(md, size);
}

// --- Digests ------------------------------------------------------------------

TEST(Sha1WordsTest, FipsExamples) {
  EXPECT_EQ(Sha1Hex(test::BytesOf("abc"), 24), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Sha1Hex(test::BytesOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"), 448),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  // One million bytes fill exactly 15625 blocks, so the padding needs a further block of its own.
  EXPECT_EQ(Sha1Hex(test::Filled(1000000, 'a'), 8000000),
            "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
  // PackBits returns no words at all here, so Sha1Words has to grow the array from empty.
  EXPECT_EQ(Sha1Hex(ByteSet{}, 0), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST(Sha1WordsTest, EveryWholeByteLengthUpTo300MatchesOpenSsl) {
  // The fixed seed repeats the same bytes on each run, so a failing length can be reproduced. The
  // range crosses the points where the padding spills into another block: 56, 120, 184 and 248
  // bytes.
  std::mt19937 rng(1105);
  for (std::int32_t n = 0; n <= 300; ++n) {
    SCOPED_TRACE(testing::Message() << n << " bytes");
    const ByteSet bytes = test::RandomBytes(rng, static_cast<std::size_t>(n));
    EXPECT_EQ(Sha1Hex(bytes, 8 * n), OpenSslSha1Hex(bytes));
  }
}

struct BitVector {
  std::int32_t bitLength;
  ByteSet message;
  std::string digest;
};

// The NIST "SHA-1 ShortMsg" vectors for bit-oriented implementations: Msg
// holds ceil(Len / 8) bytes with the message at the top of the last byte
// (one zero byte for Len = 0), MD the digest.
std::vector<BitVector> ReadBitVectors(const char* path) {
  std::ifstream in(path);
  // Failing to open does not stop the function: the loop then reads nothing and an empty list goes
  // back, which the caller's count check turns into a fatal failure.
  EXPECT_TRUE(in) << "cannot open " << path;
  std::vector<BitVector> vectors;
  // The record being gathered across lines. It is complete only at its MD line, so the fields must
  // come in the order Len, Msg, MD.
  BitVector current{-1, {}, {}};
  std::string line;
  while (std::getline(in, line)) {
    // std::getline drops the line feed but keeps the carriage return of a file with CRLF line
    // ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    std::string key;
    std::string equals;
    std::string value;
    // Skips blank lines and whatever lacks the form "key = value". A heading such as "[L = 20]"
    // does get through, with the key "[L", and then matches none of the branches below.
    if (!(fields >> key >> equals >> value) || equals != "=") continue;
    if (key == "Len") {
      // Starting afresh clears the message and digest of the record before, so a missing Msg line
      // cannot borrow the previous one.
      current = BitVector{std::stoi(value), {}, {}};
    } else if (key == "Msg") {
      current.message = FromHex(value);
    } else if (key == "MD") {
      current.digest = value;
      vectors.push_back(current);
    }
  }
  return vectors;
}

TEST(Sha1WordsTest, NistBitOrientedVectors) {
  const std::vector<BitVector> vectors = ReadBitVectors(QORVANE_SHA1_BIT_VECTORS);
  // Every length from 0 to 512 bits, each once.
  ASSERT_EQ(vectors.size(), 513u);
  for (std::size_t i = 0; i < vectors.size(); ++i) {
    const BitVector& v = vectors[i];
    // With the count checked above, index equal to length proves that no length is missing or
    // repeated.
    ASSERT_EQ(v.bitLength, static_cast<std::int32_t>(i));
    SCOPED_TRACE(testing::Message() << "Len = " << v.bitLength);
    // Rounds up to whole bytes: 9 bits need 2, and 0 bits still have their one byte. The check is
    // fatal because PackBits would index past the end of a shorter message.
    ASSERT_EQ(v.message.size(), std::max<std::size_t>(1, (i + 7) / 8));
    EXPECT_EQ(Sha1Hex(v.message, v.bitLength), v.digest);
  }
}

// --- Padding --------------------------------------------------------------------

struct PaddingCase {
  const char* name;
  std::int32_t bitLength;
  std::size_t wordsBefore;   // the array's size when passed in
  // The message, one end bit and a 64-bit length, rounded up to blocks of 16 words: 447 bits make
  // exactly 512 and fit in 16 words, while 448 bits make 513 and need 32.
  std::size_t paddedWords;   // P
  // This is L / 32 + 1, so a message that fills its last word puts the bit in the next one: 32
  // bits give word 2.
  std::size_t endWord;       // 1-based word that gets the end-of-message bit
  // This is 0x80000000 shifted right by L % 32: for 30 bits, 0x00000002.
  std::uint32_t endBit;

  // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
  // struct's raw bytes.
  friend void PrintTo(const PaddingCase& c, std::ostream* os) { *os << c.name; }
};

class Sha1PaddingTest : public testing::TestWithParam<PaddingCase> {};

// The message's bits are random up to bit L and zero after it, so that any
// word that Sha1Words writes wrongly, or fails to keep, shows.
TEST_P(Sha1PaddingTest, WritesTheEndBitAndTheLengthAndNothingElse) {
  const PaddingCase& c = GetParam();
  std::mt19937 rng(static_cast<unsigned>(c.bitLength));
  // One byte more than the message needs, so that there are random bits past L for PackBits to
  // leave out.
  const ByteSet bytes = test::RandomBytes(rng, (static_cast<std::size_t>(c.bitLength) + 7) / 8 + 1);
  WordArray message = PackBits(bytes, c.bitLength);
  // The resize below may only add zero words; if it shortened the array, message bits would be
  // lost and the case would test something else.
  ASSERT_LE(message.size(), c.wordsBefore);
  message.resize(c.wordsBefore);
  const WordArray before = message;
  // Taken after the resize, which may itself move the array, so that a later difference can only
  // come from Sha1Words.
  const std::int32_t* storage = message.data();

  WordArray expected = before;
  expected.resize(c.paddedWords);
  auto& end = expected[c.endWord - 1];
  // ORed in, not assigned, because the word can also hold message bits: at 440 bits, word 14 keeps
  // its top 24 bits and gains 0x80.
  end = W(static_cast<std::uint32_t>(end) | c.endBit);
  expected[c.paddedWords - 1] = c.bitLength;

  WordArray digest;
  Sha1Words(message, c.bitLength, digest);
  EXPECT_EQ(message, expected);
  EXPECT_EQ(message[c.paddedWords - 2], 0) << "the high word of the length field";
  if (c.wordsBefore == c.paddedWords) {
    EXPECT_EQ(message.data(), storage) << "an array of P words was reallocated";
  }
  // OpenSSL hashes whole bytes only, so the 1-, 30- and 447-bit cases check the padding alone.
  // BytesLeft cuts off the spare random byte.
  if (c.bitLength % 8 == 0) {
    EXPECT_EQ(WordsHex(digest), OpenSslSha1Hex(BytesLeft(bytes, c.bitLength / 8)));
  }
}

// The layouts vary two things separately: the length, on both sides of the 447/448-bit edge, and
// the size of the array passed in, from short of P up to P. In "OuterHash" the end bit belongs in
// word 22 of an array that arrives with 21. The names become part of the test names, so they must
// be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Sha1PaddingTest,
    testing::Values(
        PaddingCase{"Empty", 0, 1, 16, 1, 0x80000000u},
        PaddingCase{"ThirtyBits", 30, 1, 16, 1, 0x00000002u},
        PaddingCase{"OneBit", 1, 1, 16, 1, 0x40000000u},
        PaddingCase{"ThirtyTwoBits", 32, 2, 16, 2, 0x80000000u},
        PaddingCase{"Bytes55", 440, 14, 16, 14, 0x00000080u},
        PaddingCase{"Bits447", 447, 14, 16, 14, 0x00000001u},
        PaddingCase{"Bytes56", 448, 15, 32, 15, 0x80000000u},
        PaddingCase{"OneWordShortOfOneBlock", 440, 15, 16, 14, 0x00000080u},
        PaddingCase{"OneWordShortOfTwoBlocks", 448, 31, 32, 15, 0x80000000u},
        PaddingCase{"Bytes64", 512, 17, 32, 17, 0x80000000u},
        PaddingCase{"InnerHashOfTheCode", 576, 19, 32, 19, 0x80000000u},
        PaddingCase{"OuterHash", 672, 21, 32, 22, 0x80000000u},
        PaddingCase{"AlreadyOneBlock", 440, 16, 16, 14, 0x00000080u},
        PaddingCase{"AlreadyTwoBlocks", 448, 32, 32, 15, 0x80000000u},
        PaddingCase{"AlreadyThreeBlocksOnTheHeap", 1000, 48, 48, 32, 0x00800000u},
        PaddingCase{"GrowsToThreeBlocks", 1000, 32, 48, 32, 0x00800000u}),
    [](const testing::TestParamInfo<PaddingCase>& info) { return std::string(info.param.name); });

// With one array in both roles, Sha1Words must be done reading the message before it stores the
// digest, and must shrink the padded array to 5 words.
TEST(Sha1WordsTest, OneArrayAsMessageAndDigest) {
  WordArray words = PackBits(test::BytesOf("abc"), 24);
  Sha1Words(words, 24, words);
  EXPECT_EQ(words.size(), 5u);
  EXPECT_EQ(WordsHex(words), "a9993e364706816aba3e25717850c26c9cd0d89d");

  // A message of three blocks on the heap, hashed into itself.
  const ByteSet long_ = test::Filled(150, 0x5A);
  WordArray heap = PackBits(long_, 1200);
  Sha1Words(heap, 1200, heap);
  EXPECT_EQ(WordsHex(heap), OpenSslSha1Hex(long_));
}

TEST(Sha1WordsTest, DigestArrayIsReplacedWhateverItHeld) {
  for (const std::size_t held : {0u, 3u, 5u, 40u}) {
    SCOPED_TRACE(testing::Message() << "digest array of " << held << " words");
    WordArray message = PackBits(test::BytesOf("abc"), 24);
    // Filled with -1 so that a leftover word would show as ffffffff in the hex. The sizes cover an
    // empty array and ones shorter than, equal to and longer than a digest.
    WordArray digest(held, -1);
    Sha1Words(message, 24, digest);
    EXPECT_EQ(WordsHex(digest), "a9993e364706816aba3e25717850c26c9cd0d89d");
  }
}

// EXPECT_DEATH runs its statement in a child process and matches the text against its error
// output, so the parent's `message` stays unpadded and can serve all four calls.
TEST(Sha1WordsDeathTest, LengthOutsideItsRangeEndsTheProgram) {
  WordArray message(1);
  WordArray digest;
  EXPECT_DEATH(Sha1Words(message, -1, digest), "bit length");
  EXPECT_DEATH(Sha1Words(message, kMin32, digest), "bit length");
  EXPECT_DEATH(Sha1Words(message, kSha1MaxBitLength + 1, digest), "bit length");
  EXPECT_DEATH(Sha1Words(message, kMax32, digest), "bit length");
}

TEST(Sha1WordsDeathTest, ArrayLongerThanItsPaddingInPartBlocksEndsTheProgram) {
  // 17 words are both more than P and no multiple of 16.
  WordArray message(17);  // P is 16 for L = 0
  WordArray digest;
  EXPECT_DEATH(Sha1Words(message, 0, digest), "whole blocks");
}

// --- Word operations --------------------------------------------------------------

const std::int32_t kSampleWords[] = {0,          1,          -1,         kMin32,
                                     kMax32,     W(0x80000001u), 0x12345678, W(0xDEADBEEFu),
                                     0x00010000, W(0xFFFF0000u)};

TEST(RotateLeftTest, RotatesByEveryCountFromZeroTo32) {
  for (const std::int32_t x : kSampleWords) {
    // Both ends are full turns that must return x unchanged. They matter because a rotation built
    // from two plain shifts would shift by 32 there, which C++ leaves undefined.
    for (std::int32_t n = 0; n <= 32; ++n) {
      SCOPED_TRACE(testing::Message() << x << " by " << n);
      EXPECT_EQ(RotateLeft(x, n), W(std::rotl(static_cast<std::uint32_t>(x), n % 32)));
    }
  }
  EXPECT_EQ(RotateLeft(kMin32, 1), 1);
  EXPECT_EQ(RotateLeft(0x12345678, 0), 0x12345678);
  EXPECT_EQ(RotateLeft(0x12345678, 32), 0x12345678);
  EXPECT_EQ(RotateLeft(0x12345678, 8), 0x34567812);
}

TEST(ShiftRightLogicalTest, ZerosEnterAtTheTopAndOnlyTheLowFiveCountBitsCount) {
  EXPECT_EQ(ShiftRightLogical(-1, 24), 255);
  EXPECT_EQ(ShiftRightLogical(-1, 0), -1);
  EXPECT_EQ(ShiftRightLogical(-1, 32), -1);
  EXPECT_EQ(ShiftRightLogical(-1, -8), 255);  // -8 AND 31 is 24
  EXPECT_EQ(ShiftRightLogical(kMin32, 31), 1);
  EXPECT_EQ(ShiftRightLogical(W(0x80000000u), 1), 0x40000000);
  for (const std::int32_t x : kSampleWords) {
    // For a negative count, n & 31 takes the low five bits of its two's complement form, so -1
    // shifts by 31 and -64 by 0. The expected value is shifted as unsigned, since a signed shift
    // would copy the sign bit in at the top.
    for (std::int32_t n = -64; n <= 64; ++n) {
      SCOPED_TRACE(testing::Message() << x << " by " << n);
      EXPECT_EQ(ShiftRightLogical(x, n), W(static_cast<std::uint32_t>(x) >> (n & 31)));
    }
  }
}

TEST(SafeAddTest, AddsModulo2To32) {
  struct Case {
    std::int32_t x;
    std::int32_t y;
    std::int32_t sum;
  };
  const Case cases[] = {
      {0, 0, 0},
      {kMax32, 1, kMin32},
      {-1, 1, 0},
      {0xFFFF, 1, 0x10000},  // the carry crosses into the high half
      {0x7FFF, 0x7FFF, 0xFFFE},
      {W(0xFFFF0000u), 0x10000, 0},
      {kMin32, kMin32, 0},
      {kMin32, -1, kMax32},
      {-1, -1, -2},
      {W(0x8000FFFFu), W(0x80000001u), 0x00010000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " + " << c.y);
    EXPECT_EQ(SafeAdd(c.x, c.y), c.sum);
    EXPECT_EQ(SafeAdd(c.y, c.x), c.sum);
  }
  std::mt19937 rng(2147483);
  for (int i = 0; i < 10000; ++i) {
    const std::uint32_t x = rng();
    const std::uint32_t y = rng();
    // Unsigned addition wraps modulo 2^32 by definition, which makes it a sound reference. ASSERT
    // stops at the first bad pair instead of reporting thousands.
    ASSERT_EQ(SafeAdd(W(x), W(y)), W(x + y)) << x << " + " << y;
  }
}

TEST(Sha1RoundTest, FunctionAndConstantChangeAt20And40And60) {
  // One bit position for each of the eight combinations of b, c and d, so
  // that choose (CA), parity (96) and majority (E8) all differ.
  const std::int32_t b = W(0xF0F0F0F0u);
  const std::int32_t c = W(0xCCCCCCCCu);
  const std::int32_t d = W(0xAAAAAAAAu);
  // Per bit, choose takes c where b is 1 and d where b is 0: the high half of each byte comes from
  // c (1100) and the low half from d (1010), giving CA.
  const std::int32_t choose = W(0xCACACACAu);
  const std::int32_t parity = W(0x96969696u);
  const std::int32_t majority = W(0xE8E8E8E8u);
  struct Case {
    std::int32_t t;
    std::int32_t f;
    std::int32_t k;
  };
  // The rows sit on both sides of each change. Those outside 0 to 79 pin down that a negative t
  // counts as the first range and a t of 80 or more as the last.
  const Case cases[] = {
      {kMin32, choose, W(0x5A827999u)},   {-1, choose, W(0x5A827999u)},
      {0, choose, W(0x5A827999u)},        {19, choose, W(0x5A827999u)},
      {20, parity, W(0x6ED9EBA1u)},       {39, parity, W(0x6ED9EBA1u)},
      {40, majority, W(0x8F1BBCDCu)},     {59, majority, W(0x8F1BBCDCu)},
      {60, parity, W(0xCA62C1D6u)},       {79, parity, W(0xCA62C1D6u)},
      {80, parity, W(0xCA62C1D6u)},       {kMax32, parity, W(0xCA62C1D6u)},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(testing::Message() << "t = " << row.t);
    EXPECT_EQ(Sha1RoundFunction(row.t, b, c, d), row.f);
    EXPECT_EQ(Sha1RoundConstant(row.t), row.k);
  }
}

// --- The two block loops ------------------------------------------------------------

constexpr sha1_internal::HashState kInitialState = {W(0x67452301u), W(0xEFCDAB89u),
                                                    W(0x98BADCFEu), W(0x10325476u),
                                                    W(0xC3D2E1F0u)};

// The block loops take whole padded blocks and add no padding, so this one is laid out by hand.
// The words between the first and the last must be zero.
WordArray PaddedAbc() {
  WordArray block(16);
  block[0] = 0x61626380;  // "abc", then the end-of-message bit
  block[15] = 24;
  return block;
}

TEST(Sha1BlocksTest, PortableLoopHashesFipsAbc) {
  sha1_internal::HashState state = kInitialState;
  sha1_internal::HashBlocks(state, PaddedAbc());
  const WordArray digest(state.begin(), state.end());
  EXPECT_EQ(WordsHex(digest), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(Sha1BlocksTest, ProcessorLoopAgreesWithThePortableOne) {
  sha1_internal::HashState probe = kInitialState;
  // This call is both the question and the work: false means the processor loop declined, true
  // means `probe` already holds the state after the block.
  if (!sha1_internal::HashBlocksWithProcessor(probe, PaddedAbc())) {
    EXPECT_EQ(probe, kInitialState) << "a refusing processor loop changed the state";
    GTEST_SKIP() << "this processor has no SHA instructions";
  }
  EXPECT_EQ(WordsHex(WordArray(probe.begin(), probe.end())),
            "a9993e364706816aba3e25717850c26c9cd0d89d");

  std::mt19937 rng(180);
  std::uniform_int_distribution<int> blocks(1, 12);
  for (int round = 0; round < 500; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    // Whole blocks of random words, without padding, are enough because only the two loops are
    // compared, not a real digest.
    WordArray message(16 * static_cast<std::size_t>(blocks(rng)));
    for (auto& w : message) w = W(rng());
    sha1_internal::HashState start;
    // A random starting state shows that both loops continue from the state they are given and not
    // from the standard initial one.
    for (auto& s : start) s = W(rng());
    // Each loop updates its state in place, so each needs its own copy of the start.
    sha1_internal::HashState portable = start;
    sha1_internal::HashState processor = start;
    sha1_internal::HashBlocks(portable, message);
    ASSERT_TRUE(sha1_internal::HashBlocksWithProcessor(processor, message));
    ASSERT_EQ(processor, portable);
  }
}

}  // namespace
}  // namespace qorvane
