// The value commands that the engine is built from: texts, numbers, byte
// sets, arithmetic on doubles, bits and arrays. Every position is 1-based.
#include "platform/values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/test_support.h"

namespace qorvane {
namespace {

using test::FromHex;

// Calls the value functions with fixed inputs and compares the results with literals, mostly
// through tables of Case rows whose input is added to the failure message. The rows gather at the
// edges: positions below 1 or past the end, numbers that leave 32 bits, halves of two-byte
// characters, signed zeros, NaN and infinities. Byte sets are written as hex text and built by
// FromHex. The double arithmetic mostly goes through ExpectSameDouble, which is stricter than ==.
// The tests pass no state to one another, so their order does not matter.
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// GBK: "０".."９" are A3 B0..A3 B9, "－" A3 AD, "＋" A3 AB, "．" A3 AE, and
// the full-width space A1 A1. B0 A1 is an ordinary two-byte character.
constexpr const char* kWideZero = "\xA3\xB0";
constexpr const char* kWideOne = "\xA3\xB1";
constexpr const char* kWideTwo = "\xA3\xB2";
constexpr const char* kWideNine = "\xA3\xB9";
constexpr const char* kWideMinus = "\xA3\xAD";
constexpr const char* kWidePlus = "\xA3\xAB";
constexpr const char* kWidePoint = "\xA3\xAE";
constexpr const char* kWideSpace = "\xA1\xA1";
constexpr const char* kHanzi = "\xB0\xA1";

// Joins named byte constants with literals, which the compiler's own joining of adjacent literals
// cannot do. Each part is read as a C string up to its terminating zero, so a zero byte cannot be
// put in this way.
std::string Cat(std::initializer_list<const char*> parts) {
  std::string out;
  for (const char* p : parts) out += p;
  return out;
}

// Doubles compared bit for bit in the sign as well, so that -0 and +0 differ.
void ExpectSameDouble(double expected, double got) {
  // NaN is unequal even to itself, so EXPECT_EQ would fail on a correct result. The return also
  // skips the sign check, leaving the sign of a NaN open.
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(got)) << got;
    return;
  }
  EXPECT_EQ(expected, got);
  // -0.0 == 0.0 holds, so the line before cannot tell them apart; the sign bit can.
  EXPECT_EQ(std::signbit(expected), std::signbit(got)) << "sign of " << got;
}

// --- Texts -------------------------------------------------------------------

TEST(TextLengthTest, CountsBytesSoATwoByteCharacterCountsTwo) {
  EXPECT_EQ(TextLength(""), 0);
  EXPECT_EQ(TextLength("abc"), 3);
  // 2 bytes for the first character, 1 for "x" and 2 for the full-width digit make 5.
  EXPECT_EQ(TextLength(Cat({kHanzi, "x", kWideNine})), 5);
}

TEST(MidTextTest, CutsByBytePositionsAndLengths) {
  const Text text = Cat({"ab", kHanzi, "cd"});  // a b B0 A1 c d
  struct Case {
    std::int32_t start;
    std::int32_t length;
    Text expected;
  };
  // Byte positions are a 1, b 2, B0 3, A1 4, c 5, d 6, and a cut pays no heed to character
  // borders: start 4, length 2 gives A1 and 'c'. That literal is split because 'c' is a hex digit
  // and would join the escape. With start 2 and length kMax32, start plus length no longer fits 32
  // bits, yet the rest of the text must come back.
  const Case cases[] = {
      {1, 2, "ab"},
      {1, 6, text},
      {2, 1, "b"},
      {5, 10, "cd"},  // cut short at the end
      {6, 1, "d"},
      {3, 1, "\xB0"},  // half a two-byte character
      {4, 2, "\xA1" "c"},
      {1, 0, ""},
      {1, -1, ""},
      {0, 3, ""},  // a start below 1 gives nothing, not the first bytes
      {-2, 5, ""},
      {7, 1, ""},  // past the last byte
      {kMin32, kMax32, ""},
      {2, kMax32, text.substr(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << ", length " << c.length);
    EXPECT_EQ(MidText(text, c.start, c.length), c.expected);
  }
  EXPECT_EQ(MidText("", 1, 1), "");
}

TEST(RepeatTextTest, RepeatsOrGivesEmptyForZeroAndBelow) {
  EXPECT_EQ(RepeatText(3, "ab"), "ababab");
  EXPECT_EQ(RepeatText(1, kHanzi), kHanzi);
  EXPECT_EQ(RepeatText(0, "ab"), "");
  EXPECT_EQ(RepeatText(-1, "ab"), "");
  // Converted to an unsigned size without a check, this count would become enormous; it has to be
  // caught as negative first.
  EXPECT_EQ(RepeatText(kMin32, "0"), "");
  EXPECT_EQ(RepeatText(4, ""), "");
}

TEST(ToTextTest, IntegerGivesDecimalDigitsWithMinusSign) {
  EXPECT_EQ(ToText(0), "0");
  EXPECT_EQ(ToText(7), "7");
  EXPECT_EQ(ToText(-7), "-7");
  EXPECT_EQ(ToText(100000), "100000");
  EXPECT_EQ(ToText(kMax32), "2147483647");
  // The magnitude 2147483648 does not fit a signed 32-bit integer, so the digits cannot be had by
  // simply negating the value.
  EXPECT_EQ(ToText(kMin32), "-2147483648");
}

// The way from bytes to text loses data once a zero byte occurs: 41 42 00 43 gives "AB", and the
// 43 behind the zero is dropped.
TEST(ToTextTest, ByteSetGivesItsBytesUpToTheFirstZero) {
  EXPECT_EQ(ToText(ByteSet{}), "");
  EXPECT_EQ(ToText(FromHex("00")), "");
  EXPECT_EQ(ToText(FromHex("41 42 43")), "ABC");
  EXPECT_EQ(ToText(FromHex("41 42 00 43")), "AB");
  EXPECT_EQ(ToText(FromHex("b0 a1 31")), Cat({kHanzi, "1"}));
}

// --- Numbers from texts ---------------------------------------------------------

TEST(ToIntegerTextTest, ReadsTheDecimalIntegerAtTheStart) {
  struct Case {
    Text text;
    std::int32_t expected;
  };
  // Leading spaces and one sign are accepted, then digits up to the first other byte; without a
  // digit the result is 0. Large values wrap and are not held at the limit: 4294967301 -
  // 4294967296 leaves 5, and 2147483648 becomes kMin32.
  const Case cases[] = {
      {"", 0},
      {"abc", 0},
      {"-", 0},
      {"+", 0},
      {"--5", 0},
      {"x12", 0},
      {"0", 0},
      {"42", 42},
      {"007", 7},
      {"   42", 42},
      {"+5", 5},
      {"-5", -5},
      {"  -17xyz", -17},
      {"12abc", 12},
      {"3.9", 3},
      {"-3.9", -3},
      {"12 34", 12},
      {Cat({kHanzi, "12"}), 0},
      {Cat({"12", kHanzi}), 12},
      // Past 32 bits only the low 32 bits stay.
      {"2147483647", kMax32},
      {"2147483648", kMin32},
      {"-2147483648", kMin32},
      {"-2147483649", kMax32},
      {"4294967296", 0},
      {"4294967301", 5},
      {"99999999999999999999", 1661992959},   // 10^20 - 1 modulo 2^32
      {"-99999999999999999999", -1661992959},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
    EXPECT_EQ(ToInteger(c.text), c.expected);
  }
}

TEST(ToIntegerTextTest, TurnsFullWidthFormsIntoAsciiFirst) {
  struct Case {
    Text text;
    std::int32_t expected;
  };
  // For the A3 forms the ASCII byte is the second byte less 0x80: A3 B1 gives 31, '1', and A3 AD
  // gives 2D, '-'. The space A1 A1 does not follow that rule, as A1 less 0x80 is '!'. Other
  // two-byte characters end the number, so a full-width 1, B0 A1 and a full-width 2 read as 1.
  const Case cases[] = {
      {Cat({kWideZero}), 0},
      {Cat({kWideNine}), 9},
      {Cat({kWideOne, kWideTwo}), 12},
      {Cat({"\xA3\xB0\xA3\xB1\xA3\xB2\xA3\xB3\xA3\xB4\xA3\xB5\xA3\xB6\xA3\xB7\xA3\xB8\xA3\xB9"}),
       123456789},
      {Cat({kWideMinus, kWideNine}), -9},
      {Cat({kWidePlus, kWideNine}), 9},
      {Cat({kWideSpace, kWideSpace, kWideOne}), 1},
      {Cat({kWideSpace, kWideMinus, kWideOne, kWideTwo}), -12},
      {Cat({"1", kWideTwo, "3"}), 123},  // full-width and ASCII digits mixed
      {Cat({kWideMinus, "5"}), -5},
      {Cat({kWideOne, kHanzi, kWideTwo}), 1},
      {Cat({kWideOne, kWidePoint, kWideNine}), 1},
  };
  for (const Case& c : cases) {
    // The hex form keeps the message readable where the GBK bytes would not print as text.
    SCOPED_TRACE(testing::Message() << test::ToHex(test::BytesOf(c.text)));
    EXPECT_EQ(ToInteger(c.text), c.expected);
  }
}

TEST(ToNumberTest, ReadsTheDecimalNumberAtTheStart) {
  struct Case {
    Text text;
    double expected;
  };
  // The results are compared without a tolerance, so "3.25" and the full-width 1.2 must give the
  // very double that the C++ literal gives. A second point ends the number, as in "12.5.6", and so
  // does an 'e'.
  const Case cases[] = {
      {"", 0.0},
      {"x", 0.0},
      {"-", 0.0},
      {".", 0.0},
      {"-.", 0.0},
      {"abc", 0.0},
      {"7", 7.0},
      {"0", 0.0},
      {"9", 9.0},
      {"42", 42.0},
      {"3.25", 3.25},
      {"-3.25", -3.25},
      {".5", 0.5},
      {"5.", 5.0},
      {"-.5", -0.5},
      {"  +2.5x", 2.5},
      {"1e3", 1.0},  // no exponent
      {"12.5.6", 12.5},
      {"12345678901234567890", 12345678901234567890.0},
      {Cat({kWideNine}), 9.0},
      {Cat({kWideOne, kWidePoint, kWideTwo}), 1.2},
      {Cat({kWideMinus, kWideTwo}), -2.0},
      {Cat({kWideSpace, kWidePlus, kWideOne}), 1.0},
      {Cat({kHanzi, "1"}), 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << test::ToHex(test::BytesOf(c.text)));
    EXPECT_EQ(ToNumber(c.text), c.expected);
  }
}

TEST(ToNumberTest, OneByteTextIsADigitOrZero) {
  // The counter is an int because a one-byte counter could never exceed 255 and end the loop.
  for (int b = 1; b <= 255; ++b) {
    const Text one(1, static_cast<char>(b));
    // '7' is 55 and '0' is 48, which gives 7. A lone sign, point, space or lead byte has no digit
    // and gives 0.
    const double expected = (b >= '0' && b <= '9') ? b - '0' : 0.0;
    EXPECT_EQ(ToNumber(one), expected) << "byte " << b;
  }
}

// --- Numbers from doubles -----------------------------------------------------

TEST(ToIntegerDoubleTest, TruncatesTowardZeroAndKeepsTheLow32Bits) {
  struct Case {
    double value;
    std::int32_t expected;
  };
  // A plain C++ cast is undefined once the truncated value does not fit the target type, so these
  // rows pin down what must come out instead. 1e10 is 2 * 4294967296 + 1410065408, which leaves
  // 1410065408. The wrap still holds beyond 64 bits: 2^64 + 12288 leaves 12288. 1e300 is a
  // multiple of 2^32 and leaves 0, and NaN and the infinities give 0 as well.
  const Case cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {0.9, 0},
      {-0.9, 0},
      {2.7, 2},
      {-2.7, -2},
      {2147483647.0, kMax32},
      {2147483647.9, kMax32},
      {-2147483648.0, kMin32},
      {-2147483648.9, kMin32},
      {2147483648.0, kMin32},
      {-2147483649.0, kMax32},
      {4294967295.0, -1},
      {4294967296.0, 0},
      {4294967297.0, 1},
      {-4294967297.9, -1},
      {6442450943.75, kMax32},    // 1.5 * 2^32 - 1, with a fraction
      {6442450944.0, kMin32},     // 1.5 * 2^32
      {1e10, 1410065408},
      {9.2e18 - 1024.0, -1650983936},
      {9.2e18, -1650982912},
      {-9.2e18, 1650982912},
      {1e19, -1981284352},
      {-1e19, 1981284352},
      {9223372036854775808.0, 0},        // 2^63
      {-9223372036854775808.0, 0},       // -2^63
      {9223372036854796288.0, 20480},    // 2^63 + 20480
      {18446744073709563904.0, 12288},   // 2^64 + 12288
      {-18446744073709563904.0, -12288},
      {1e300, 0},
      {kNaN, 0},
      {kInf, 0},
      {-kInf, 0},
  };
  for (const Case& c : cases) {
    // The default stream format shows six digits and would print 2147483647.0 and 2147483647.9
    // alike; hexfloat shows the exact value.
    SCOPED_TRACE(testing::Message() << std::hexfloat << c.value);
    EXPECT_EQ(ToInteger(c.value), c.expected);
  }
}

TEST(ToByteTest, TakesTheLow8Bits) {
  EXPECT_EQ(ToByte(0), 0);
  EXPECT_EQ(ToByte(255), 255);
  EXPECT_EQ(ToByte(256), 0);
  EXPECT_EQ(ToByte(257), 1);
  EXPECT_EQ(ToByte(0x1234), 0x34);
  EXPECT_EQ(ToByte(-1), 255);
  EXPECT_EQ(ToByte(-256), 0);
  EXPECT_EQ(ToByte(kMin32), 0);

  // For doubles the fraction goes first, toward zero, and then the low 8 bits are taken: -0.5
  // becomes 0, while -1.5 becomes -1 and so 255.
  EXPECT_EQ(ToByte(255.9), 255);
  EXPECT_EQ(ToByte(256.0), 0);
  EXPECT_EQ(ToByte(-0.5), 0);
  EXPECT_EQ(ToByte(-1.5), 255);
  EXPECT_EQ(ToByte(4294967551.0), 255);  // 2^32 + 255
  // 10^19 is divisible by 2^19, so its low 8 bits are zero.
  EXPECT_EQ(ToByte(1e19), 0);
  EXPECT_EQ(ToByte(kNaN), 0);
}

// --- Byte sets ----------------------------------------------------------------

TEST(ToBytesTest, OfTextIntegerByteAndByteSet) {
  EXPECT_EQ(ToBytes(Text{}), ByteSet{});
  EXPECT_EQ(ToBytes(Cat({"A", kHanzi})), FromHex("41 b0 a1"));

  // The argument's type decides the length: a plain 0 is an int and gives four bytes, lowest
  // first, while Byte{0} further down gives one.
  EXPECT_EQ(ToBytes(0), FromHex("00 00 00 00"));
  EXPECT_EQ(ToBytes(1), FromHex("01 00 00 00"));
  EXPECT_EQ(ToBytes(0x01020304), FromHex("04 03 02 01"));
  EXPECT_EQ(ToBytes(-1), FromHex("ff ff ff ff"));
  EXPECT_EQ(ToBytes(-2), FromHex("fe ff ff ff"));
  EXPECT_EQ(ToBytes(kMin32), FromHex("00 00 00 80"));

  EXPECT_EQ(ToBytes(Byte{0}), FromHex("00"));
  EXPECT_EQ(ToBytes(Byte{0xFF}), FromHex("ff"));

  ByteSet original = FromHex("01 00 02");
  ByteSet copy = ToBytes(original);
  EXPECT_EQ(copy, original);
  // Changes the copy so that the next check would notice storage shared with the original.
  copy[0] = 9;
  EXPECT_EQ(original, FromHex("01 00 02"));
}

TEST(BytesLengthTest, CountsZeroBytesToo) {
  EXPECT_EQ(BytesLength(ByteSet{}), 0);
  EXPECT_EQ(BytesLength(FromHex("00 00 00")), 3);
  EXPECT_EQ(BytesLength(ByteSet(100, Byte{7})), 100);
}

class ByteSliceTest : public testing::Test {
 protected:
  // Each byte equals its own 1-based position, so an expected slice can be read directly as the
  // positions it covers. It is const, as the tests only read it.
  const ByteSet five_ = FromHex("01 02 03 04 05");
};

TEST_F(ByteSliceTest, LeftAndRightClampTheCount) {
  struct Case {
    std::int32_t n;
    const char* left;
    const char* right;
  };
  // A count of 0 or less gives nothing and one above 5 gives the whole set. The right-hand slice
  // keeps the original order: n 2 gives 04 05, not 05 04.
  const Case cases[] = {
      {kMin32, "", ""},
      {-1, "", ""},
      {0, "", ""},
      {1, "01", "05"},
      {2, "01 02", "04 05"},
      {5, "01 02 03 04 05", "01 02 03 04 05"},
      {6, "01 02 03 04 05", "01 02 03 04 05"},
      {kMax32, "01 02 03 04 05", "01 02 03 04 05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n);
    EXPECT_EQ(BytesLeft(five_, c.n), FromHex(c.left));
    EXPECT_EQ(BytesRight(five_, c.n), FromHex(c.right));
  }
  EXPECT_EQ(BytesLeft(ByteSet{}, 3), ByteSet{});
  EXPECT_EQ(BytesRight(ByteSet{}, 3), ByteSet{});
}

TEST_F(ByteSliceTest, MidCountsAStartBelowOneAsOne) {
  struct Case {
    std::int32_t start;
    std::int32_t length;
    const char* expected;
  };
  // Unlike MidText, which gives nothing for a start below 1, this moves the start to 1 and keeps
  // the full length: start -3, length 2 still gives 01 02. Start 2 with kMax32 guards against
  // computing the end in 32 bits, where the sum would overflow.
  const Case cases[] = {
      {1, 2, "01 02"},
      {0, 2, "01 02"},
      {-3, 2, "01 02"},
      {kMin32, 1, "01"},
      {2, 3, "02 03 04"},
      {4, 10, "04 05"},
      {5, 1, "05"},
      {6, 1, ""},
      {kMax32, 1, ""},
      {2, 0, ""},
      {2, -1, ""},
      {2, kMin32, ""},
      {2, kMax32, "02 03 04 05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << ", length " << c.length);
    EXPECT_EQ(BytesMid(five_, c.start, c.length), FromHex(c.expected));
  }
  EXPECT_EQ(BytesMid(ByteSet{}, 1, 1), ByteSet{});
}

TEST(ReadBytesValueTest, ReadsLittleEndianWithMissingBytesZero) {
  struct Case {
    const char* bytes;
    std::int32_t expected;
  };
  // 04 03 02 01 is 4 + 3 * 256 + 2 * 65536 + 1 * 16777216, that is 0x01020304. Short sets are
  // filled with zeros and not with the sign, so ff is 255; the value turns negative when the
  // fourth byte has its top bit set.
  const Case cases[] = {
      {"", 0},
      {"01", 1},
      {"ff", 255},
      {"ff ff", 65535},
      {"ff ff ff", 16777215},
      {"ff ff ff ff", -1},
      {"00 00 00 80", kMin32},
      {"ff ff ff 7f", kMax32},
      {"04 03 02 01", 0x01020304},
      {"2a 00 00 00 ff", 42},  // bytes past the fourth are not read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(ReadBytesValue(FromHex(c.bytes), ValueType::kInteger32), c.expected);
  }
}

TEST(ReadBytesValueDeathTest, UnknownTypeCodeEndsTheProgram) {
  // GoogleTest runs the call in a child process, and the test passes if that process dies with
  // "type code" in its error output. The cast is needed to pass a code that has no matching type.
  EXPECT_DEATH(ReadBytesValue(FromHex("01 02 03 04"), static_cast<ValueType>(4)), "type code");
}

TEST(JoinBytesTest, JoinsThePartsInOrder) {
  // Joining no parts at all is allowed and gives the empty set.
  EXPECT_EQ(JoinBytes(), ByteSet{});
  EXPECT_EQ(JoinBytes(ByteSet{}, ByteSet{}), ByteSet{});
  EXPECT_EQ(JoinBytes(FromHex("01"), ByteSet{}, FromHex("02 03"), FromHex("00")),
            FromHex("01 02 03 00"));
  // Past the inline room of a byte set.
  const ByteSet forty = ByteSet(40, Byte{0xAB});
  const ByteSet joined = JoinBytes(forty, FromHex("01"), forty);
  // 40 + 1 + 40 is 81. ASSERT ends the test on a wrong length, so the index 80 below is not read
  // past the end. Indexes 39 and 40 check the first seam, 80 the last byte.
  ASSERT_EQ(BytesLength(joined), 81);
  EXPECT_EQ(joined[39], 0xAB);
  EXPECT_EQ(joined[40], 0x01);
  EXPECT_EQ(joined[80], 0xAB);
}

TEST(AppendBytesTest, AppendsInPlaceAndLeavesThePartAlone) {
  ByteSet bytes = FromHex("01 02");
  const ByteSet part = FromHex("03 00");
  AppendBytes(bytes, part);
  AppendBytes(bytes, ByteSet{});
  EXPECT_EQ(bytes, FromHex("01 02 03 00"));
  EXPECT_EQ(part, FromHex("03 00"));
}

// --- Arithmetic on doubles ------------------------------------------------------

TEST(PowerTest, WholePowersOfTwoAndTenToTheSixAreExact) {
  struct Case {
    double x;
    double y;
    double expected;
  };
  // The expected values must be met exactly, with no tolerance. 2^-1074 is the smallest positive
  // double and must not collapse to 0, while 2^1024 is past the largest and gives infinity. A zero
  // exponent gives 1, even for 0^0.
  const Case cases[] = {
      {2, 0, 1.0},
      {2, -0.0, 1.0},
      {2, 1, 2.0},
      {2, 7, 128.0},
      {2, 31, 2147483648.0},
      {2, 32, 4294967296.0},
      {2, 52, 4503599627370496.0},
      {2, 63, 9223372036854775808.0},
      {2, -1, 0.5},
      {2, -2, 0.25},
      {2, 1023, std::ldexp(1.0, 1023)},
      {2, -1022, std::numeric_limits<double>::min()},
      {2, -1023, std::ldexp(1.0, -1023)},  // below the normal range
      {2, -1074, std::numeric_limits<double>::denorm_min()},
      {2, 1024, kInf},
      {10, 6, 1000000.0},
      {10, 0, 1.0},
      {10, 2, 100.0},
      {-2, 3, -8.0},
      {3, 2, 9.0},
      {0, 0, 1.0},
      {5, 1, 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " ^ " << c.y);
    ExpectSameDouble(c.expected, Power(c.x, c.y));
  }
  EXPECT_TRUE(std::isnan(Power(2, kNaN)));
}

TEST(RemainderTest, HasTheSignOfXAndIsExact) {
  struct Case {
    double x;
    double y;
    double expected;
  };
  // -7 is -2 * 3 - 1, so the remainder is -1 and not 2. Computing x - trunc(x / y) * y in doubles
  // can round when the quotient is large; the row with 2^64 and 1000000 demands the exact 551616.
  const Case cases[] = {
      {7, 3, 1.0},
      {-7, 3, -1.0},
      {7, -3, 1.0},
      {-7, -3, -1.0},
      {6, 3, 0.0},
      {-4, 2, -0.0},  // a zero remainder keeps the sign of x
      {4, -2, 0.0},
      {-0.0, 3, -0.0},
      {0, -3, 0.0},
      {1, 2, 1.0},
      {-1, 2, -1.0},
      {2147483647, 1000000, 483647.0},
      {2147483647, 2, 1.0},
      {5.5, 2, 1.5},
      {-5.5, 2, -1.5},
      {7, 2.5, 2.0},
      {9007199254740991.0, 10, 1.0},     // 2^53 - 1
      {9007199254740992.0, 3, 2.0},      // 2^53
      {-9007199254740992.0, 3, -2.0},
      {18446744073709551616.0, 1000000, 551616.0},  // 2^64
      {1e300, 2, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " mod " << c.y);
    ExpectSameDouble(c.expected, Remainder(c.x, c.y));
  }
}

TEST(RemainderTest, IntegerFormMatchesTheDoubleFormForEveryNonzeroDivisor) {
  const std::int32_t values[] = {kMin32, kMin32 + 1, -1000001, -65536, -7, -2, -1, 0, 1, 2, 3,
                                 7, 30, 32, 1000000, 65535, kMax32 - 1, kMax32};
  for (const std::int32_t x : values) {
    for (const std::int32_t y : values) {
      // A zero divisor has no integer remainder in C++, so the comparison covers just the other
      // pairs.
      if (y == 0) continue;
      SCOPED_TRACE(testing::Message() << x << " mod " << y);
      // A double holds any 32-bit integer exactly, so the casts lose nothing. Plain EXPECT_EQ is
      // needed rather than ExpectSameDouble: for -2 and 2 the double form gives -0.0 and the
      // integer form 0, which must count as equal.
      EXPECT_EQ(static_cast<double>(Remainder(x, y)),
                Remainder(static_cast<double>(x), static_cast<double>(y)));
    }
  }
  // The quotient 2147483648 does not fit 32 bits, which makes the plain % operator undefined for
  // this pair, although the remainder is simply 0.
  EXPECT_EQ(Remainder(kMin32, -1), 0);
  EXPECT_EQ(Remainder(-7, 2), -1);
  EXPECT_EQ(Remainder(7, -2), 1);
  EXPECT_EQ(Remainder(440, 32), 24);
}

TEST(IntegerDivideTest, DropsTheFractionTowardZero) {
  struct Case {
    double x;
    double y;
    double expected;
  };
  // -7 / 2 is -3.5 and becomes -3, where rounding down would give -4. A quotient between -1 and 0
  // keeps its sign as -0. 2^54 / 3 lies where neighbouring doubles are 1 apart, so the division
  // itself already yields a whole number.
  const Case cases[] = {
      {7, 2, 3.0},
      {-7, 2, -3.0},
      {7, -2, -3.0},
      {-7, -2, 3.0},
      {6, 3, 2.0},
      {1, 3, 0.0},
      {-1, 2, -0.0},  // -0.5 truncates to -0
      {1, -2, -0.0},
      {0, 5, 0.0},
      {-0.0, 5, -0.0},
      {2147483647, 2, 1073741823.0},
      {-2147483648.0, 2, -1073741824.0},
      {-2147483647, 2, -1073741823.0},
      {1234567890, 30, 41152263.0},
      {59, 30, 1.0},
      {-31, 30, -1.0},
      {-29, 30, -0.0},
      {9007199254740992.0, 2, 4503599627370496.0},  // 2^53 / 2 = 2^52: the large path
      {4503599627370495.0, 2, 2251799813685247.0},
      {18014398509481984.0, 3, 6004799503160661.0},  // 2^54 / 3: the quotient rounds to whole
      {1e20, 4, 2.5e19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " div " << c.y);
    ExpectSameDouble(c.expected, IntegerDivide(c.x, c.y));
  }
}

// --- Bits ---------------------------------------------------------------------

TEST(BitCommandsTest, ActOnTheTwosComplementPattern) {
  EXPECT_EQ(BitAnd(-1, 0x0F0F), 0x0F0F);
  // With more than two operands the command is applied across all of them: 0xF0 AND 0x3C is 0x30,
  // and the -1 changes nothing.
  EXPECT_EQ(BitAnd(-1, 0xF0, 0x3C), 0x30);
  EXPECT_EQ(BitAnd(kMin32, -1), kMin32);
  EXPECT_EQ(BitOr(1, 2), 3);
  EXPECT_EQ(BitOr(1, 2, 4, 8), 15);
  EXPECT_EQ(BitOr(kMin32, 1), kMin32 + 1);
  EXPECT_EQ(BitXor(1, 3), 2);
  EXPECT_EQ(BitXor(1, 3, 7), 5);
  // XOR with -1 flips all 32 bits, turning 36 into C9 in each byte. The expected pattern is above
  // kMax32, so it is written unsigned and cast.
  EXPECT_EQ(BitXor(-1, 0x36363636), static_cast<std::int32_t>(0xC9C9C9C9u));
  EXPECT_EQ(BitNot(0), -1);
  EXPECT_EQ(BitNot(kMax32), kMin32);
}

TEST(ShiftTest, CountIsTakenAnd31) {
  struct Case {
    std::int32_t x;
    std::int32_t n;
    std::int32_t left;
    std::int32_t right;
  };
  // C++ leaves shifts by a negative count or by 32 and more undefined, so the count must be
  // reduced first: 36 AND 31 is 4, which turns 256 into 4096 to the left and 16 to the right. To
  // the right the sign is kept: -256 by 4 is -16.
  const Case cases[] = {
      {1, 0, 1, 1},
      {1, 1, 2, 0},
      {1, 31, kMin32, 0},
      {1, 32, 1, 1},   // 32 AND 31 is 0
      {1, 33, 2, 0},
      {1, -1, kMin32, 0},  // -1 AND 31 is 31
      {0x40000000, 1, kMin32, 0x20000000},
      {0x12345678, 4, 0x23456780, 0x01234567},
      {-1, 4, -16, -1},  // copies of the sign enter at the top
      {-1, 100, -16, -1},  // 100 AND 31 is 4
      {kMin32, 31, 0, -1},
      {kMin32, 1, 0, static_cast<std::int32_t>(0xC0000000u)},
      {kMin32, kMin32, kMin32, kMin32},  // count AND 31 is 0
      {256, 36, 4096, 16},
      {-256, 4, -4096, -16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " by " << c.n);
    EXPECT_EQ(ShiftLeft(c.x, c.n), c.left);
    EXPECT_EQ(ShiftRight(c.x, c.n), c.right);
  }
}

// --- Arrays -------------------------------------------------------------------

TEST(RedimensionTest, KeepsTheFirstElementsOrClearsAll) {
  using Words = SmallVector<std::int32_t, 4>;
  Words words{1, 2, 3};
  // Six elements are more than the 4 in the Words type, so the values must also survive growth
  // beyond that number. The three new elements have to be 0.
  Redimension(words, 6, true);
  EXPECT_EQ(words, (Words{1, 2, 3, 0, 0, 0}));
  Redimension(words, 2, true);
  EXPECT_EQ(words, (Words{1, 2}));
  Redimension(words, 5, true);  // the words dropped before do not come back
  EXPECT_EQ(words, (Words{1, 2, 0, 0, 0}));
  // With false even the elements that would still fit are cleared: 1 and 2 do not stay.
  Redimension(words, 3, false);
  EXPECT_EQ(words, (Words{0, 0, 0}));
  // A negative size acts as 0 and leaves an empty array.
  Redimension(words, -1, true);
  EXPECT_EQ(ElementCount(words), 0);

  TextArray texts{"a", "b"};
  Redimension(texts, 3, true);
  EXPECT_EQ(texts, (TextArray{"a", "b", ""}));
  // For texts the cleared value is the empty text, so "a" and "b" go although the new size has
  // room for both.
  Redimension(texts, 2, false);
  EXPECT_EQ(texts, (TextArray{"", ""}));
  Redimension(texts, 0, false);
  EXPECT_EQ(ElementCount(texts), 0);
}

TEST(AppendArrayTest, AppendsAndLeavesTheSecondUnchanged) {
  using Words = SmallVector<std::int32_t, 4>;
  Words to{1, 2, 3};
  const Words from{4, 5, 6};
  AppendArray(to, from);
  EXPECT_EQ(to, (Words{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(from, (Words{4, 5, 6}));
  // Appending an empty array must leave the count at 6.
  AppendArray(to, Words{});
  EXPECT_EQ(ElementCount(to), 6);
}

TEST(AppendTextTest, AppendsTheArraysOwnCopy) {
  TextArray array;
  Text text = "first";
  AppendText(array, text);
  // An empty text is still an element, so the count rises to 2.
  AppendText(array, "");
  // Changes the source after the append; the array must go on showing "first".
  text = "changed";
  EXPECT_EQ(array, (TextArray{"first", ""}));
  EXPECT_EQ(ElementCount(array), 2);
}

}  // namespace
}  // namespace qorvane
