// The six-digit code of a Base32 secret at fixed clock counts, against
// liboath and against codes from an independent tool; and the secrets that
// are turned away, which must never get as far as the clock.
#include "engine/one_time_code.h"

#include <gtest/gtest.h>
#include <liboath/oath.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace qorvane {
namespace {

using test::FileTimeAt;
using test::FileTimeInside;

class OneTimeCodeTest : public test::FixedClockTest {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(oath_init(), OATH_OK); }
  static void TearDownTestSuite() { oath_done(); }

  // The 10-byte key of a 16-character secret, decoded by liboath.
  static std::string DecodeSecret(const std::string& secret) {
    char* key = nullptr;
    std::size_t length = 0;
    EXPECT_EQ(oath_base32_decode(secret.data(), secret.size(), &key, &length), OATH_OK) << secret;
    std::string out(key ? key : "", key ? length : 0);
    std::free(key);
    EXPECT_EQ(out.size(), 10u) << secret;
    return out;
  }

  // RFC 6238 with T0 = 0 and 30-second steps, for 0 <= unixSeconds < 2^32 * 30.
  static std::string OathTotp(const std::string& secret, std::int64_t unixSeconds) {
    const std::string key = DecodeSecret(secret);
    char otp[7] = {};
    EXPECT_EQ(oath_totp_generate(key.data(), key.size(), static_cast<time_t>(unixSeconds), 30, 0,
                                 6, otp),
              OATH_OK);
    return otp;
  }

  // RFC 4226 at an explicit counter, for the steps that RFC 6238 and this
  // program count differently: the program's 8-byte counter holds the step
  // number's low 32 bits and zero above them.
  static std::string OathHotp(const std::string& secret, std::uint64_t counter) {
    const std::string key = DecodeSecret(secret);
    char otp[7] = {};
    EXPECT_EQ(oath_hotp_generate(key.data(), key.size(), counter, 6, false,
                                 OATH_HOTP_DYNAMIC_TRUNCATION, otp),
              OATH_OK);
    return otp;
  }

  Text CodeAt(const Text& secret, std::int64_t fileTime) {
    SetFileTime(fileTime);
    const int readsBefore = ClockReads();
    Text code = ComputeOneTimeCode(secret);
    EXPECT_EQ(ClockReads(), readsBefore + 1) << "an accepted secret reads the clock once";
    return code;
  }
};

TEST_F(OneTimeCodeTest, CodesFromAnIndependentTool) {
  struct Case {
    const char* secret;
    std::int64_t unixSeconds;
    const char* code;
  };
  const Case cases[] = {
      {"JBSWY3DPEHPK3PXP", 0, "282760"},
      {"JBSWY3DPEHPK3PXP", 59, "996554"},
      {"JBSWY3DPEHPK3PXP", 1234567890, "742275"},
      {"GEZDGNBVGY3TQOJQ", 2000000000, "068722"},
      {"AAAAAAAAAAAAAAAA", 0, "328482"},  // a key of ten zero bytes
      {"7777777777777777", 2147483647, "023805"},
      // Before 1970 the quotient truncates toward zero: -29 to 29 are all
      // step 0, and -31 is step -1, whose counter is 00000000FFFFFFFF.
      {"MFRGGZDFMZTWQ2LK", -29, "462371"},
      {"MFRGGZDFMZTWQ2LK", -1, "462371"},
      {"MFRGGZDFMZTWQ2LK", 29, "462371"},
      {"MFRGGZDFMZTWQ2LK", -31, "381111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.secret << " at " << c.unixSeconds);
    EXPECT_EQ(CodeAt(c.secret, FileTimeAt(c.unixSeconds)), c.code);
  }
}

std::vector<std::string> Secrets() {
  std::vector<std::string> secrets = {
      "JBSWY3DPEHPK3PXP", "GEZDGNBVGY3TQOJQ", "AAAAAAAAAAAAAAAA", "7777777777777777",
      "MFRGGZDFMZTWQ2LK", "ABCDEFGHIJKLMNOP", "QRSTUVWXYZ234567", "22222222AAAAAAAA",
  };
  std::mt19937 rng(6238);
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int i = 0; i < 24; ++i) {
    std::string secret;
    for (int j = 0; j < 16; ++j) secret += alphabet[pick(rng)];
    secrets.push_back(secret);
  }
  return secrets;
}

TEST_F(OneTimeCodeTest, MatchesLiboathAcrossSecretsAndTimes) {
  const std::int64_t times[] = {0,          1,          29,         30,         31,
                                59,         60,         89,         1111111109, 1111111111,
                                1234567890, 2000000000, 2147483647, 2147483648, 4294967295,
                                4294967296, 20000000000,
                                128849018879};  // step 2^32 - 1, the last before the step wraps
  for (const std::string& secret : Secrets()) {
    for (const std::int64_t t : times) {
      SCOPED_TRACE(testing::Message() << secret << " at " << t);
      const std::string expected = OathTotp(secret, t);
      ASSERT_EQ(expected.size(), 6u);
      EXPECT_EQ(CodeAt(secret, FileTimeInside(t)), expected);
      if (t < 100000000000) {  // exactly on the second, where the count is a whole double
        EXPECT_EQ(CodeAt(secret, FileTimeAt(t)), expected);
      }
    }
  }
}

TEST_F(OneTimeCodeTest, NegativeAndWrappedStepsUseTheLow32BitsWithZeroAbove) {
  struct Case {
    std::int64_t unixSeconds;
    std::uint64_t counter;
  };
  const Case cases[] = {
      {-1, 0},
      {-29, 0},
      {-30, 0xFFFFFFFF},
      {-31, 0xFFFFFFFF},
      {-59, 0xFFFFFFFF},
      {-60, 0xFFFFFFFE},
      {-61, 0xFFFFFFFE},
      {-1000000000, 0xFFFFFFFF - 33333333 + 1},        // step -33333333
      {-11644473585, 0x100000000 - 388149119},         // step -388149119, near 1601
      {128849018880, 0},                               // step 2^32
      {128849018880 + 45, 1},                          // step 2^32 + 1
      {257698037730, 0xFFFFFFFF},                      // step 2^33 - 1
  };
  for (const std::string& secret : {std::string("JBSWY3DPEHPK3PXP"), std::string("MFRGGZDFMZTWQ2LK"),
                                    std::string("7777777777777777")}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << secret << " at " << c.unixSeconds);
      EXPECT_EQ(CodeAt(secret, FileTimeInside(c.unixSeconds)), OathHotp(secret, c.counter));
    }
  }
}

TEST_F(OneTimeCodeTest, SameStepSameCodeAndTheCodeChangesAtTheStepBoundary) {
  const Text secret = "JBSWY3DPEHPK3PXP";
  const Text first = CodeAt(secret, FileTimeAt(1234567860));
  EXPECT_EQ(CodeAt(secret, FileTimeAt(1234567860)), first) << "the engine kept something";
  EXPECT_EQ(CodeAt(secret, FileTimeAt(1234567889) + test::kUnitsPerSecond - 100), first);
  const Text next = CodeAt(secret, FileTimeAt(1234567890));
  EXPECT_NE(next, first);
  EXPECT_EQ(next, "742275");
  // The count passes through a double, which rounds one unit short of the
  // boundary up onto it.
  EXPECT_EQ(CodeAt(secret, FileTimeAt(1234567890) - 1), next);
  // The previous code again, to show that nothing of the later call stayed.
  EXPECT_EQ(CodeAt(secret, FileTimeAt(1234567860)), first);
}

TEST_F(OneTimeCodeTest, CodeAlwaysHasSixDigits) {
  for (const std::string& secret : Secrets()) {
    for (std::int64_t step = 0; step < 40; ++step) {
      const Text code = CodeAt(secret, FileTimeInside(30 * step));
      ASSERT_EQ(code.size(), 6u) << secret << " step " << step;
      for (const char c : code) ASSERT_TRUE(c >= '0' && c <= '9') << code;
    }
  }
}

// --- Rejected secrets ------------------------------------------------------------------

TEST_F(OneTimeCodeTest, MalformedSecretsAreRejectedWithoutReadingTheClock) {
  const Text rejected[] = {
      "",
      "JBSWY3DPEHPK3PX",                   // 15
      "JBSWY3DPEHPK3PXPA",                 // 17
      "JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP",  // 32, a longer key that is well formed
      "JBSWY3DPEHPK3PX=",                  // 16 with a pad character
      "\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1",  // eight two-byte characters
      "JBSWY3D\xB0" "AHPK3PXP",  // a two-byte character at 8 whose second byte is an "A"
  };
  for (const Text& secret : rejected) {
    SCOPED_TRACE(testing::Message() << '"' << secret << "\" (" << secret.size() << " bytes)");
    EXPECT_EQ(ComputeOneTimeCode(secret), "");
  }
  EXPECT_EQ(ClockReads(), 0);
}

TEST_F(OneTimeCodeTest, EveryBadByteAtAnyPositionIsRejectedWithoutReadingTheClock) {
  struct Bad {
    const char* what;
    char byte;
  };
  const Bad bad[] = {
      {"lower-case a", 'a'},
      {"lower-case z", 'z'},
      {"0", '0'},
      {"1", '1'},
      {"8", '8'},
      {"9", '9'},
      {"=", '='},
      {"space", ' '},
      {"control byte 01", '\x01'},
      {"control byte 17", '\x17'},
      {"lead byte B0", '\xB0'},
      {"lead byte A3", '\xA3'},
      {"byte FF", '\xFF'},
      {"@ before A", '@'},
      {"[ after Z", '['},
  };
  const Text good = "JBSWY3DPEHPK3PXP";
  for (const int position : {1, 2, 9, 16}) {
    for (const Bad& b : bad) {
      SCOPED_TRACE(testing::Message() << b.what << " at position " << position);
      Text secret = good;
      secret[static_cast<std::size_t>(position - 1)] = b.byte;
      EXPECT_EQ(ComputeOneTimeCode(secret), "");
    }
  }
  EXPECT_EQ(ClockReads(), 0);
}

TEST_F(OneTimeCodeTest, EveryPositionIsChecked) {
  // A lower-case letter and a two-byte character at each position in turn.
  const Text good = "GEZDGNBVGY3TQOJQ";
  for (std::size_t i = 0; i < good.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "position " << i + 1);
    Text lower = good;
    lower[i] = static_cast<char>(lower[i] >= 'A' ? lower[i] - 'A' + 'a' : 'x');
    EXPECT_EQ(ComputeOneTimeCode(lower), "");
    if (i + 1 < good.size()) {
      Text wide = good;
      wide[i] = '\xC4';
      wide[i + 1] = '\xEA';
      EXPECT_EQ(ComputeOneTimeCode(wide), "");
    }
  }
  EXPECT_EQ(ClockReads(), 0);
  // The edges of the alphabet are accepted.
  EXPECT_EQ(CodeAt("AZ27AZ27AZ27AZ27", FileTimeAt(0)), OathTotp("AZ27AZ27AZ27AZ27", 0));
}

}  // namespace
}  // namespace qorvane
