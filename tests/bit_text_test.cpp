// The small conversions of the one-time code: bit texts both ways, byte
// reversal, and the UTC clock read as Unix seconds.
#include "engine/bit_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <limits>
#include <string>

#include "engine/unix_time.h"
#include "platform/clock.h"
#include "tests/test_support.h"

namespace qorvane {
namespace {

using test::FromHex;

// The checks run tables of literal inputs and expected results, each row under SCOPED_TRACE so
// that a failure names its row, and loops that work out the expected value independently. The two
// bit-text directions are tested separately before the round trip, since a round trip alone could
// hide errors that cancel out. The clock tests share a replaceable time source: each sets a count
// first, then reads it back as raw bytes or as Unix seconds.
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

// --- ToBinaryText5 ---------------------------------------------------------------

TEST(ToBinaryText5Test, KnownValues) {
  struct Case {
    std::int32_t n;
    Text expected;
  };
  // Five characters is a minimum, not a fixed width: 31 still fits, while 32 needs six digits and
  // is not cut.
  const Case cases[] = {
      {0, "00000"},
      {1, "00001"},
      {2, "00010"},
      {5, "00101"},
      {16, "10000"},
      {31, "11111"},
      {32, "100000"},
      {63, "111111"},
      {64, "1000000"},
      {127, "1111111"},
      {128, "10000000"},
      {190, "10111110"},
      {255, "11111111"},
      {256, "100000000"},
      {1 << 30, "1" + std::string(30, '0')},
      {kMax32, std::string(31, '1')},
      // A negative value keeps its decimal text, made up to five characters.
      {-1, "000-1"},
      {-23, "00-23"},
      {-100, "0-100"},
      {-1000, "-1000"},
      {-10000, "-10000"},
      {kMin32, "-2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n = " << c.n);
    EXPECT_EQ(ToBinaryText5(c.n), c.expected);
  }
}

TEST(ToBinaryText5Test, EveryValueUpTo5000IsItsBase2DigitsPaddedToFive) {
  for (std::int32_t n = 0; n <= 5000; ++n) {
    std::string digits;
    // Remainders come out lowest digit first, so each goes in at the front: 6 yields 0, 1, 1 and
    // becomes "110". For n = 0 the loop writes nothing and the padding supplies all five zeros.
    for (std::int32_t v = n; v > 0; v /= 2) digits.insert(digits.begin(), static_cast<char>('0' + v % 2));
    // The size test keeps the unsigned subtraction from wrapping once n reaches 32 and has six
    // digits.
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    ASSERT_EQ(ToBinaryText5(n), digits) << "n = " << n;
  }
}

// --- BinaryTextToInteger ----------------------------------------------------------

TEST(BinaryTextToIntegerTest, ReadsBase2WithEachByteAtItsDigitValue) {
  struct Case {
    Text text;
    std::int32_t expected;
  };
  // Each step doubles the sum and adds the digit: "21" is 2 * 2 + 1 = 5, and "99" is 18 + 9 = 27.
  // Forty nines make 9 * (2^40 - 1), whose low 32 bits are -9. The literal before "1" is split
  // because a hex escape would otherwise take in the digit that follows.
  const Case cases[] = {
      {"", 0},
      {"0", 0},
      {"1", 1},
      {"00000000", 0},
      {"00000001", 1},
      {"10000000", 128},
      {"11111111", 255},
      {"01100001", 97},
      {"100000", 32},
      // Other digits count with their own value, anything else as 0.
      {"21", 5},
      {"1-1", 5},
      {"9", 9},
      {"99", 27},
      {"a1", 1},
      {"1 ", 2},
      {"\xB0\xA1" "1", 1},
      {"\xA3\xB1", 0},  // a full-width one is two bytes, neither a digit
      // The sum keeps its low 32 bits.
      {"1" + std::string(31, '0'), kMin32},
      {"2" + std::string(31, '0'), 0},
      {"1" + std::string(32, '0'), 0},
      {std::string(31, '1'), kMax32},
      {std::string(32, '1'), -1},
      {std::string(33, '1'), -1},
      {std::string(64, '1'), -1},
      {std::string(40, '9'), -9},
      {std::string(1100, '1'), -1},  // weights past any double stay out of the low 32 bits
      {"1" + std::string(1099, '0'), 0},
      {std::string(1090, '0') + "101", 5},
  };
  for (const Case& c : cases) {
    // Only the first 40 bytes are printed; the byte count tells the long rows apart.
    SCOPED_TRACE(testing::Message() << '"' << c.text.substr(0, 40)
                                    << (c.text.size() > 40 ? "...\"" : "\"") << " ("
                                    << c.text.size() << " bytes)");
    EXPECT_EQ(BinaryTextToInteger(c.text), c.expected);
  }
}

TEST(BinaryTextToIntegerTest, ReadsBackWhatToBinaryText5Wrote) {
  // The range passes 65536, so the texts run from 5 to 17 digits. Negative values are left out
  // because they do not read back: -1 is written "000-1", which reads as 1.
  for (std::int32_t n = 0; n <= 70000; n += 7) {
    ASSERT_EQ(BinaryTextToInteger(ToBinaryText5(n)), n) << "n = " << n;
  }
  EXPECT_EQ(BinaryTextToInteger(ToBinaryText5(kMax32)), kMax32);
}

// --- ReverseBytes ------------------------------------------------------------------

TEST(ReverseBytesTest, ReversesTheOrderAndLeavesTheArgumentAlone) {
  struct Case {
    const char* bytes;
    const char* reversed;
  };
  // The rows with zero bytes would come out short if a zero were taken as the end of the data.
  const Case cases[] = {
      {"", ""},
      {"7f", "7f"},
      {"01 02", "02 01"},
      {"01 02 03 04", "04 03 02 01"},
      {"00 00 00 2a", "2a 00 00 00"},
      {"ff 00 80 00 01", "01 00 80 00 ff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const ByteSet bytes = FromHex(c.bytes);
    const ByteSet before = bytes;
    EXPECT_EQ(ReverseBytes(bytes), FromHex(c.reversed));
    EXPECT_EQ(bytes, before);
  }
  // A hundred bytes exceed the 32 elements that a ByteSet is declared with, so this covers the
  // longer form too.
  ByteSet long_;
  for (int i = 0; i < 100; ++i) long_.push_back(static_cast<Byte>(i));
  const ByteSet reversed = ReverseBytes(long_);
  // This must stop the test on a wrong size, because the loop below indexes up to element 99.
  ASSERT_EQ(reversed.size(), 100u);
  for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(reversed[i], 99 - i);
}

// --- The clock ----------------------------------------------------------------------

using ClockTest = test::FixedClockTest;
using test::FileTimeAt;
using test::kUnixEpochFileTime;
using test::kUnitsPerSecond;

TEST_F(ClockTest, FileTimeComesLowByteFirst) {
  // All eight bytes differ, so any misplaced byte shows.
  SetFileTime(0x0102030405060708);
  std::array<Byte, 8> bytes{};
  GetSystemTimeAsFileTime(bytes);
  EXPECT_EQ(bytes, (std::array<Byte, 8>{8, 7, 6, 5, 4, 3, 2, 1}));
  SetFileTime(std::numeric_limits<std::int64_t>::max() - 1);
  GetSystemTimeAsFileTime(bytes);
  EXPECT_EQ(bytes, (std::array<Byte, 8>{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}));
}

TEST_F(ClockTest, UnixSecondsAtGivenCounts) {
  struct Case {
    const char* what;
    std::int64_t count;
    std::int64_t seconds;
  };
  const std::int64_t present = FileTimeAt(1700000000);  // below 2^57: doubles 16 units apart
  const std::int64_t later = FileTimeAt(4000000000);    // above 2^57: 32 units apart
  // The small offsets fall on either side of half the spacing of doubles. Near the epoch that half
  // is 8 units: 7 short rounds up to the full second, 9 short rounds down to 16 short and gives 0.
  // Past 2^57 it is 16, hence 15 and 17. The rows before the epoch show truncation toward zero:
  // -0.5 gives 0 and -1.5 gives -1.
  const Case cases[] = {
      {"the epoch", kUnixEpochFileTime, 0},
      {"one second after", kUnixEpochFileTime + kUnitsPerSecond, 1},
      {"one unit short of it", kUnixEpochFileTime + kUnitsPerSecond - 1, 1},
      {"seven units short", kUnixEpochFileTime + kUnitsPerSecond - 7, 1},
      {"nine units short", kUnixEpochFileTime + kUnitsPerSecond - 9, 0},
      {"ten units short", kUnixEpochFileTime + kUnitsPerSecond - 10, 0},
      {"one unit before the epoch", kUnixEpochFileTime - 1, 0},
      {"half a second before", kUnixEpochFileTime - kUnitsPerSecond / 2, 0},
      {"one and a half before", kUnixEpochFileTime - 3 * kUnitsPerSecond / 2, -1},
      {"1601-01-01", 0, -11644473600},
      {"a present-day second", present, 1700000000},
      {"one unit short of it", present - 1, 1700000000},
      {"ten units short of it", present - 10, 1699999999},
      {"half a second into it", present + kUnitsPerSecond / 2, 1700000000},
      {"a second past 2^57", later, 4000000000},
      {"fifteen units short of it", later - 15, 4000000000},
      {"seventeen units short of it", later - 17, 3999999999},
      {"the largest count", std::numeric_limits<std::int64_t>::max(), 910692730085},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << ": count " << c.count);
    SetFileTime(c.count);
    const int readsBefore = ClockReads();
    EXPECT_EQ(UnixSecondsNow(), c.seconds);
    // Comparing with the count before the call leaves out the reads of earlier rows.
    EXPECT_EQ(ClockReads(), readsBefore + 1);
  }
}

TEST_F(ClockTest, SystemClockComesBackWhenTheSourceIsCleared) {
  SetFileTime(kUnixEpochFileTime);
  // Shows that the fixed source is in force; otherwise the checks below could pass without
  // anything having been restored.
  ASSERT_EQ(UnixSecondsNow(), 0);
  SetFileTimeSource(nullptr);
  const auto now = static_cast<std::int64_t>(std::time(nullptr));
  const std::int64_t seconds = UnixSecondsNow();
  // The two clock readings happen at different moments, so a few seconds of slack are allowed. A
  // source still fixed at the epoch would give 0, far outside it.
  EXPECT_GE(seconds, now - 5);
  EXPECT_LE(seconds, now + 5);
}

}  // namespace
}  // namespace qorvane
