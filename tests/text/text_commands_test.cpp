// The text commands the window's routines are built from: FindText and
// ReplaceSubtext with their two-byte stepping, the texts of a byte set and
// of a date-time, and the local clock behind its test seam. Positions are
// 1-based and count bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "platform/clock.h"
#include "platform/values.h"

namespace qorvane {
namespace {

// Turning this start into a 0-based offset by a plain 32-bit minus 1 would overflow, so the row
// that passes it requires the start to be clamped first. The search must still give 1 for "a" in
// "abcabc".
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
// As a start this lies past the end of every text in the tables: FindText gives -1 and
// ReplaceSubtext returns the text unchanged.
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

// GBK: 分 B7 D6, 秒 C3 EB. Together they hold D6 C3 across the boundary of
// the two characters, which no character-by-character scan may find.
constexpr const char* kFen = "\xB7\xD6";         // 分
constexpr const char* kMiao = "\xC3\xEB";        // 秒
// kFen followed by kMiao, spelled out byte by byte, so a change to either constant has to be
// repeated here. The characters start at bytes 1 and 3.
constexpr const char* kFenMiao = "\xB7\xD6\xC3\xEB";  // 分秒
// Bytes 2 and 3 of kFenMiao. A plain byte search would report 2; a scan from 1 visits only bytes 1
// and 3 and gives -1. Only a start of 2 finds it.
constexpr const char* kAcross = "\xD6\xC3";      // tail of 分, head of 秒

// --- FindText ----------------------------------------------------------------

TEST(FindTextTest, FindsTheFirstOccurrenceAtOrAfterTheStart) {
  // The rows below fill these fields by position, so a new or moved field means changing each row.
  struct Case {
    const char* what;
    Text text;
    Text sought;
    // A start of 0 or less behaves as 1. A start past the last byte gives -1, even for an empty
    // sought text.
    std::int32_t start;
    // The opposite sense of the caseSensitive flag that ReplaceSubtext takes: true here means that
    // A-Z and a-z match each other.
    bool ignoreCase;
    // Counted from the beginning of the text, not from the start: "c" in "abcabc" from 4 gives 6,
    // not 3. The value -1 means not found.
    std::int32_t expected;
  };
  // A byte of 0x80 or more moves the scan on by two, a lower one by one, whatever follows. In 80
  // 'A' 'B' the scan visits bytes 1 and 3, so "A" at 2 is missed and "B" is found at 3. In B7 D6
  // 'A' from 2, D6 counts as a lead byte and takes the "A" along, hence -1. The literals are split
  // after an escape because "\x81AA" would be read as one long hex escape.
  const Case cases[] = {
      {"start 1", "abcabc", "c", 1, false, 3},
      {"start 0 searches from the first byte", "abcabc", "c", 0, false, 3},
      {"negative start", "abcabc", "c", -5, false, 3},
      {"lowest start", "abcabc", "a", kMin32, false, 1},
      {"match at the start byte itself", "abcabc", "c", 3, false, 3},
      {"start k passes over earlier ones", "abcabc", "c", 4, false, 6},
      {"start at the last byte", "abcabc", "c", 6, false, 6},
      {"start beyond the last byte", "abcabc", "c", 7, false, -1},
      {"start far beyond", "abcabc", "a", kMax32, false, -1},
      {"several bytes", "abcabc", "ca", 1, false, 3},
      {"ends at the last byte", "abcabc", "bc", 5, false, 5},
      {"runs past the end", "abcab", "abc", 2, false, -1},
      {"longer than the text", "ab", "abc", 1, false, -1},
      {"not there", "abcabc", "d", 1, false, -1},
      {"empty text", "", "a", 1, false, -1},

      {"exact case: capital is not small", "abcABC", "B", 1, false, 5},
      {"ignore case: capital finds small", "abcABC", "B", 1, true, 2},
      {"ignore case: small finds capital", "ABCabc", "b", 1, true, 2},
      {"exact case: small is not capital", "ABC", "b", 1, false, -1},
      {"ignore case over several bytes", "xxHeLLo", "hello", 1, true, 3},
      // Only A-Z fold: '@' and '`' differ by the same 0x20 as 'A' and 'a'.
      {"ignore case leaves other bytes alone", "@", "`", 1, true, -1},
      {"ignore case leaves GBK bytes alone", "\xC1\xA1", "\xE1\xA1", 1, true, -1},

      {"a whole two-byte character", kFenMiao, kMiao, 1, false, 3},
      {"across two two-byte characters", kFenMiao, kAcross, 1, false, -1},
      {"across, found when the scan starts inside", kFenMiao, kAcross, 2, false, 2},
      {"an ASCII trail byte is stepped over", "\x81" "AA", "A", 1, false, 3},
      {"0x80 steps two as well", "\x80" "AB", "A", 1, false, -1},
      {"0x80 then the byte after the pair", "\x80" "AB", "B", 1, false, 3},
      {"0x7F steps one", "\x7F" "AB", "A", 1, false, 2},
      {"a start inside a character shifts the steps", "\xB7\xD6" "A", "A", 2, false, -1},
      {"a lone lead byte at the end", "A\xB7", "\xB7", 1, false, 2},

      {"empty sought, start 1", "abc", "", 1, false, 1},
      {"empty sought gives 1, not the start", "abc", "", 3, false, 1},
      {"empty sought, start 0", "abc", "", 0, false, 1},
      {"empty sought, negative start", "abc", "", -2, false, 1},
      {"empty sought, start beyond the end", "abc", "", 4, false, -1},
      {"empty sought in the empty text", "", "", 1, false, -1},
      {"empty sought in the empty text, start 0", "", "", 0, false, -1},
  };
  for (const Case& c : cases) {
    // Adds the row's name to a failure message; the trace ends with the loop body, so each row
    // reports only its own.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FindText(c.text, c.sought, c.start, c.ignoreCase), c.expected);
  }
}

// --- ReplaceSubtext ----------------------------------------------------------

TEST(ReplaceSubtextTest, ReplacesWhatTheScanMeetsFromTheStart) {
  using std::nullopt;
  struct Case {
    const char* what;
    Text text;
    Text old;
    Text replacement;
    // Left out, it means the first byte, as do 1, 0 and negative values.
    std::optional<std::int32_t> start;
    // Left out, it means no limit, which differs from 0, where nothing is replaced. Occurrences
    // before the start don't use it up: "a-b-c-d" from 3 with count 1 gives "a-b+c-d".
    std::optional<std::int32_t> count;
    bool caseSensitive;
    // The whole text, including the bytes before the start, which are copied unchanged.
    Text expected;
  };
  // After a match the scan goes on behind the old text and never looks at what it wrote: "aaa"
  // with "aa" to "b" matches at 1, goes on at 3 and gives "ba". Bytes that don't match are copied
  // in the same one- or two-byte steps as in FindText. In the 秒-秒 row, start 2 pairs EB with the
  // hyphen and so lands on byte 4, where the second 秒 begins and is replaced.
  const Case cases[] = {
      {"all, start and count omitted", "a-b-c", "-", "+", nullopt, nullopt, true, "a+b+c"},
      {"start 1", "a-b-c", "-", "+", 1, nullopt, true, "a+b+c"},
      {"start 0", "a-b-c", "-", "+", 0, nullopt, true, "a+b+c"},
      {"negative start", "a-b-c", "-", "+", -3, nullopt, true, "a+b+c"},
      {"start k copies the bytes before it", "a-b-c", "-", "+", 3, nullopt, true, "a-b+c"},
      {"start at an occurrence", "a-b-c", "-", "+", 4, nullopt, true, "a-b+c"},
      {"start at the last byte", "a-b-c", "-", "+", 5, nullopt, true, "a-b-c"},
      {"start beyond the last byte", "a-b-c", "-", "+", 6, nullopt, true, "a-b-c"},
      {"start far beyond", "a-b-c", "-", "+", kMax32, nullopt, true, "a-b-c"},

      {"count 1", "a-b-c-d", "-", "+", nullopt, 1, true, "a+b-c-d"},
      {"count 2", "a-b-c-d", "-", "+", nullopt, 2, true, "a+b+c-d"},
      {"count above the occurrences", "a-b", "-", "+", nullopt, 5, true, "a+b"},
      {"count 0 replaces nothing", "a-b-c", "-", "+", nullopt, 0, true, "a-b-c"},
      {"count counts from the start", "a-b-c-d", "-", "+", 3, 1, true, "a-b+c-d"},

      {"case-sensitive", "aXbxc", "x", "-", nullopt, nullopt, true, "aXb-c"},
      {"case-insensitive, small old", "aXbxc", "x", "-", nullopt, nullopt, false, "a-b-c"},
      {"case-insensitive, capital old", "aXbxc", "X", "-", nullopt, nullopt, false, "a-b-c"},
      {"case-insensitive keeps the new text's case", "ab", "B", "Cd", nullopt, nullopt, false,
       "aCd"},
      {"case-insensitive leaves GBK bytes alone", "\xC1\xA1", "\xE1\xA1", "-", nullopt, nullopt,
       false, "\xC1\xA1"},

      {"empty text", "", "a", "b", nullopt, nullopt, true, ""},
      {"empty old", "abc", "", "x", nullopt, nullopt, true, "abc"},
      {"empty new deletes", "a-b-c", "-", "", nullopt, nullopt, true, "abc"},
      {"longer new", "a-b", "-", "<->", nullopt, nullopt, true, "a<->b"},
      {"old of several bytes", "one, two, three", ", ", "/", nullopt, nullopt, true,
       "one/two/three"},
      {"left to right, without overlaps", "aaa", "aa", "b", nullopt, nullopt, true, "ba"},
      {"the new text is not scanned again", "ab", "a", "aa", nullopt, nullopt, true, "aab"},
      {"old runs past the end", "abc", "cd", "x", nullopt, nullopt, true, "abc"},
      {"whole text", "abc", "abc", "", nullopt, nullopt, true, ""},

      {"a whole two-byte character", kFenMiao, kMiao, "s", nullopt, nullopt, true,
       "\xB7\xD6" "s"},  // 分s
      {"across two two-byte characters", kFenMiao, kAcross, "x", nullopt, nullopt, true,
       kFenMiao},
      {"an ASCII trail byte is copied with its lead", "\x81" "AA", "A", "b", nullopt, nullopt,
       true, "\x81" "Ab"},
      {"0x80 takes its trail byte along", "\x80" "AA", "A", "b", nullopt, nullopt, true,
       "\x80" "Ab"},
      {"a start inside a character shifts the steps", "\xB7\xD6" "D", "D", "x", 2, nullopt, true,
       "\xB7\xD6" "D"},
      {"a start after the character", "\xB7\xD6" "D", "D", "x", 3, nullopt, true,
       "\xB7\xD6" "x"},
      {"bytes before the start stay even when they match", "\xC3\xEB" "-\xC3\xEB", kMiao, "s", 2,
       nullopt, true, "\xC3\xEB" "-s"},  // 秒-秒 -> 秒-s
      {"a lone lead byte at the end", "a\xB7", "\xB7", "x", nullopt, nullopt, true, "ax"},
      // The word that the window's delimiters use for a double quote.
      {"the quote word", "a#\xD2\xFD\xBA\xC5" "b", "#\xD2\xFD\xBA\xC5", "\"", nullopt, nullopt,
       true, "a\"b"},  // a#引号b -> a"b
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // EXPECT rather than ASSERT lets the remaining rows run after one fails.
    EXPECT_EQ(ReplaceSubtext(c.text, c.old, c.replacement, c.start, c.count, c.caseSensitive),
              c.expected);
  }
}

TEST(ReplaceSubtextTest, DefaultsAreFromTheFirstByteAllOccurrencesCaseSensitive) {
  // One text checks all three defaults: the first x changes, so the scan starts at byte 1; the
  // last x changes too, so there is no limit; the X stays, so case counts.
  EXPECT_EQ(ReplaceSubtext("xXx", "x", "y"), "yXy");
}

// --- ToText of a byte set ----------------------------------------------------

TEST(ToTextOfBytesTest, StopsAtTheFirstZeroByte) {
  struct Case {
    const char* what;
    ByteSet bytes;
    Text expected;
  };
  // The first zero ends the text and is not part of it; everything behind it is dropped, as with
  // 'c' and the second zero in the middle row. A set without a zero is converted whole.
  const Case cases[] = {
      {"empty", {}, ""},
      {"no zero", {'a', 'b', 'c'}, "abc"},
      {"zero first", {0, 'a'}, ""},
      {"zero in the middle", {'a', 'b', 0, 'c', 0}, "ab"},
      {"zero last", {0xB7, 0xD6, 0}, kFen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The ByteSet type of the field selects this overload; the date-time test below calls the same
    // name with a DateTime.
    EXPECT_EQ(ToText(c.bytes), c.expected);
  }
}

// --- ToText of a date-time ---------------------------------------------------

// 年 C4 EA, 月 D4 C2, 日 C8 D5, 时 CA B1, 分 B7 D6, 秒 C3 EB.
TEST(ToTextOfDateTimeTest, DropsTheTrailingPartsThatAreZero) {
  struct Case {
    const char* what;
    // Filled in the order year, month, day, hour, minute, second.
    DateTime value;
    Text expected;
  };
  // The last part of the time that is not 0 decides where the text ends, and zeros before it are
  // still shown. So 0:30:00 gives hour 0 and minute 30 without a second, while 8:00:00 stops after
  // the hour. The date is shown even at midnight.
  const Case cases[] = {
      {"second not 0", {2024, 3, 5, 14, 7, 9},
       "2024\xC4\xEA" "3\xD4\xC2" "5\xC8\xD5" "14\xCA\xB1" "7\xB7\xD6" "9\xC3\xEB"},
      {"two-digit parts", {2038, 12, 31, 23, 59, 58},
       "2038\xC4\xEA" "12\xD4\xC2" "31\xC8\xD5" "23\xCA\xB1" "59\xB7\xD6" "58\xC3\xEB"},
      {"second not 0 shows zero hour and minute", {2024, 1, 2, 0, 0, 5},
       "2024\xC4\xEA" "1\xD4\xC2" "2\xC8\xD5" "0\xCA\xB1" "0\xB7\xD6" "5\xC3\xEB"},
      {"second 0, minute not 0", {2024, 12, 31, 23, 59, 0},
       "2024\xC4\xEA" "12\xD4\xC2" "31\xC8\xD5" "23\xCA\xB1" "59\xB7\xD6"},
      {"second 0, minute not 0, hour 0", {2024, 1, 2, 0, 30, 0},
       "2024\xC4\xEA" "1\xD4\xC2" "2\xC8\xD5" "0\xCA\xB1" "30\xB7\xD6"},
      {"second and minute 0, hour not 0", {2024, 1, 2, 8, 0, 0},
       "2024\xC4\xEA" "1\xD4\xC2" "2\xC8\xD5" "8\xCA\xB1"},
      {"midnight", {2024, 1, 2, 0, 0, 0}, "2024\xC4\xEA" "1\xD4\xC2" "2\xC8\xD5"},
      {"no leading zeros", {2009, 1, 9, 3, 4, 6},
       "2009\xC4\xEA" "1\xD4\xC2" "9\xC8\xD5" "3\xCA\xB1" "4\xB7\xD6" "6\xC3\xEB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ToText(c.value), c.expected);
  }
}

// --- CurrentDateTime ---------------------------------------------------------

// Puts a fixed local clock in place of the system's; the system clock comes
// back after each test, whatever the test did.
class CurrentDateTimeTest : public ::testing::Test {
 protected:
  // All six values differ, so two swapped fields would show up in the comparison. The past year
  // also keeps it apart from the real time in the system clock test.
  static constexpr DateTime kFixed{1999, 12, 31, 23, 59, 58};

  void SetUp() override {
    // The counter is static and outlives each test's fixture object, so it has to be reset before
    // the source is installed.
    reads_ = 0;
    SetLocalTimeSource(&Fixed);
  }
  void TearDown() override { SetLocalTimeSource(nullptr); }

  // Static, so that it can be installed without a fixture object; the counter it updates must
  // therefore be static too.
  static DateTime Fixed() {
    ++reads_;
    return kFixed;
  }

  inline static int reads_ = 0;
};

TEST_F(CurrentDateTimeTest, ReadsTheSourceWhileOneIsSet) {
  EXPECT_EQ(CurrentDateTime(), kFixed);
  EXPECT_EQ(CurrentDateTime(), kFixed);
  // Two calls make two reads, so a CurrentDateTime that kept its first result would fail here.
  EXPECT_EQ(reads_, 2);
}

TEST_F(CurrentDateTimeTest, NullptrRestoresTheSystemClock) {
  // Undoes what SetUp installed; TearDown later makes the same call again.
  SetLocalTimeSource(nullptr);
  // Read once, so that all the checks below look at the same moment.
  const DateTime now = CurrentDateTime();
  // Shows that the fixed source was not called at all, which the comparison of values alone would
  // not prove.
  EXPECT_EQ(reads_, 0);
  EXPECT_NE(now, kFixed);
  // Relies on the clock of the machine that runs the test being set to 2024 or later.
  EXPECT_GE(now.year, 2024);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.day, 1);
  EXPECT_LE(now.day, 31);
  EXPECT_GE(now.hour, 0);
  EXPECT_LE(now.hour, 23);
  EXPECT_GE(now.minute, 0);
  EXPECT_LE(now.minute, 59);
  EXPECT_GE(now.second, 0);
  EXPECT_LE(now.second, 60);  // a leap second
}

}  // namespace
}  // namespace qorvane
