// Byte sets packed into big-endian words and back: the word counts, the
// sign bit, the zero tail, output arrays that held words before, and the
// round trip.
#include "engine/word_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <utility>

#include "tests/test_support.h"

namespace qorvane {
namespace {

using test::FromHex;

constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
// Writes a word by its bit pattern. A value above 0x7FFFFFFF would be a narrowing error in the
// braced lists below; the cast turns 0xFF000000 into -16777216 with the same bits.
constexpr std::int32_t W(std::uint32_t bits) { return static_cast<std::int32_t>(bits); }

// n bytes make n / 4 + 1 words: five give two, and four also give two, the second all zero. A
// whole multiple of four thus still gets a zero word.
TEST(BytesToWordsTest, PacksBigEndianIntoNDivFourPlusOneWords) {
  struct Case {
    const char* bytes;
    WordArray words;
  };
  const Case cases[] = {
      {"", {0}},
      {"80", {kMin32}},
      {"01", {0x01000000}},
      {"01 02 03", {0x01020300}},
      {"01 02 03 04", {0x01020304, 0}},
      {"01 02 03 04 05", {0x01020304, 0x05000000}},
      {"ff 00 00 01", {-16777215, 0}},  // the first byte sets the sign bit and nothing else
      {"00 00 00 ff", {0x000000FF, 0}},
      {"ff ff ff ff ff", {-1, W(0xFF000000u)}},
      {"00 00 00 00 00 00 00 2a", {0, 0x2A, 0}},  // a step counter
      {"48 65 6c 6c 6f 21 de ad be ef", {0x48656C6C, 0x6F21DEAD, W(0xBEEF0000u)}},  // a key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    WordArray words;
    BytesToWords(FromHex(c.bytes), words);
    EXPECT_EQ(words, c.words);
  }
}

TEST(BytesToWordsTest, WordCountAndZeroTailForEveryLengthUpTo130) {
  // The fixed seed repeats the same bytes on every run of a build.
  std::mt19937 rng(1104);
  for (std::size_t n = 0; n <= 130; ++n) {
    SCOPED_TRACE(testing::Message() << n << " bytes");
    // No zero bytes, so that a byte that went missing cannot pass as tail.
    ByteSet bytes;
    std::uniform_int_distribution<int> nonzero(1, 255);
    for (std::size_t i = 0; i < n; ++i) bytes.push_back(static_cast<Byte>(nonzero(rng)));
    WordArray words;
    BytesToWords(bytes, words);
    ASSERT_EQ(words.size(), n / 4 + 1);
    for (std::size_t p = 0; p < 4 * words.size(); ++p) {
      // Byte place p lies in word p / 4, most significant byte first: place 5 is in word 1,
      // shifted down by 16.
      const auto byte = static_cast<Byte>(static_cast<std::uint32_t>(words[p / 4]) >> (24 - 8 * (p % 4)));
      EXPECT_EQ(byte, p < n ? bytes[p] : 0) << "byte place " << p;
    }
  }
}

TEST(BytesToWordsTest, KnownCounts) {
  // Several pairs sit on either side of a multiple of four: 63 bytes give 16 words, 64 give 17.
  const std::pair<std::size_t, std::size_t> counts[] = {{0, 1},  {1, 1},  {3, 1},   {4, 2},
                                                        {8, 3},  {10, 3}, {20, 6},  {63, 16},
                                                        {64, 17}, {65, 17}, {200, 51}};
  for (const auto& [bytes, words] : counts) {
    WordArray out;
    BytesToWords(ByteSet(bytes, Byte{0x11}), out);
    EXPECT_EQ(out.size(), words) << bytes << " bytes";
  }
}

TEST(BytesToWordsTest, OutputThatHeldWordsEndsAsIfItWereEmpty) {
  const ByteSet bytes = FromHex("01 02 03 04 05 06");
  WordArray fresh;
  BytesToWords(bytes, fresh);
  // Six bytes pack into two words, so the output starts shorter than, equal to and longer than its
  // result. With every bit set in the old words, a leftover would show.
  for (const std::size_t held : {1u, 2u, 3u, 32u, 100u}) {
    SCOPED_TRACE(testing::Message() << held << " words of -1 before");
    WordArray words(held, -1);
    BytesToWords(bytes, words);
    EXPECT_EQ(words, fresh);
  }
  WordArray words(50, -1);
  BytesToWords(ByteSet{}, words);
  EXPECT_EQ(words, WordArray{0});
}

TEST(AppendBytesAsWordsTest, AppendsThePackedWordsAfterTheExistingOnes) {
  WordArray words{W(0x36363636u), -1};
  // Eight bytes add 8 / 4 + 1 = 3 words. The next append starts a new word after the zero one and
  // does not fill it.
  AppendBytesAsWords(FromHex("00 00 00 00 00 00 00 01"), words);
  EXPECT_EQ(words, (WordArray{W(0x36363636u), -1, 0, 1, 0}));
  AppendBytesAsWords(FromHex("ab"), words);
  EXPECT_EQ(words, (WordArray{W(0x36363636u), -1, 0, 1, 0, W(0xAB000000u)}));

  // Past the inline room: 16 pad words and a 100-byte message.
  WordArray inner(16, W(0x5C5C5C5Cu));
  const ByteSet message(100, Byte{0x77});
  AppendBytesAsWords(message, inner);
  // The message takes 100 / 4 + 1 = 26 words: 25 full ones at 16 to 40 and the zero word at 41.
  ASSERT_EQ(inner.size(), 16u + 26u);
  EXPECT_EQ(inner[15], W(0x5C5C5C5Cu));
  EXPECT_EQ(inner[16], 0x77777777);
  EXPECT_EQ(inner[40], 0x77777777);
  EXPECT_EQ(inner[41], 0);
}

TEST(WordsToBytesTest, FourBytesPerWordMostSignificantFirst) {
  struct Case {
    WordArray words;
    const char* bytes;
  };
  // No tail is added in this direction: each word gives four bytes, and an empty array gives none.
  // The word -16777215 is 0xFF000001.
  const Case cases[] = {
      {{}, ""},
      {{0}, "00 00 00 00"},
      {{-1}, "ff ff ff ff"},
      {{kMin32}, "80 00 00 00"},
      {{-16777215}, "ff 00 00 01"},
      {{0x01020304, W(0xFEDCBA98u)}, "01 02 03 04 fe dc ba 98"},
      {{0x01, 0x02, 0x03, 0x04, 0x05},
       "00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(WordsToBytes(c.words), FromHex(c.bytes));
  }
}

TEST(WordArrayRoundTripTest, GivesTheBytesBackWithTheirZeroTail) {
  std::mt19937 rng(4);
  for (std::size_t n = 0; n <= 70; ++n) {
    SCOPED_TRACE(testing::Message() << n << " bytes");
    const ByteSet bytes = test::RandomBytes(rng, n);
    WordArray words;
    BytesToWords(bytes, words);
    const ByteSet back = WordsToBytes(words);
    // The tail has 4 - n % 4 bytes, so one to four and never none: n = 5 gets three, n = 8 gets
    // four.
    const ByteSet expected = JoinBytes(bytes, ByteSet(4 - n % 4, Byte{0}));
    EXPECT_EQ(back, expected);
  }
  // Words to bytes and back keeps every pattern, the sign bit included.
  const WordArray words{kMin32, -1, 0x7FFFFFFF, 0x00800080, W(0xDEADBEEFu)};
  WordArray again;
  BytesToWords(WordsToBytes(words), again);
  // The five words become 20 bytes, and packing those gives 20 / 4 + 1 = 6 words, hence the extra
  // 0.
  EXPECT_EQ(again, (WordArray{kMin32, -1, 0x7FFFFFFF, 0x00800080, W(0xDEADBEEFu), 0}));
}

}  // namespace
}  // namespace qorvane
