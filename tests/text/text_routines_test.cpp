// The window's two text routines: TextBetween, which the timer uses to cut
// the second out of the local date-time text, and SplitCharacters, which
// breaks the code into its digits.
#include "window/text_routines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace qorvane {
namespace {

// Feeds GBK byte strings to two text functions and compares the results with literal expected
// bytes. Most checks sit in tables of Case rows; the loop puts a row's name into SCOPED_TRACE, and
// EXPECT does not stop the test, so several failing rows are reported by name in one run.
// TextBetween is judged by its return value alone. SplitCharacters fills an array that the caller
// hands in, so both the returned count and the array are checked, also with an array that already
// holds elements.
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();

// GBK: 分 B7 D6, 秒 C3 EB; "#引号" is 23 D2 FD BA C5.
constexpr const char* kFen = "\xB7\xD6";   // 分
constexpr const char* kMiao = "\xC3\xEB";  // 秒
// Five bytes: an ASCII '#' and two two-byte characters. In a delimiter the word stands for one
// double quote, byte 0x22, as the quote rows below show.
constexpr const char* kQuoteWord = "#\xD2\xFD\xBA\xC5";  // #引号

// --- TextBetween ---------------------------------------------------------------

// The local date-time texts that the timer reads, 年 月 日 时 分 秒 written out.
TEST(TextBetweenTest, CutsTheSecondOutOfADateTimeText) {
  struct Case {
    const char* what;
    Text dateTime;
    Text expected;
  };
  // The literals are split because a hex escape takes in all hex digits that follow it: "\xEA3"
  // would be one escape, not EA and then '3'. In the first row the front delimiter ends before "9"
  // and the back one follows it, giving "9". The last three rows lack the back delimiter, so they
  // give the empty text.
  const Case cases[] = {
      {"one-digit second",
       "2024\xC4\xEA" "3\xD4\xC2" "5\xC8\xD5" "14\xCA\xB1" "7\xB7\xD6" "9\xC3\xEB", "9"},
      {"two-digit second",
       "2024\xC4\xEA" "3\xD4\xC2" "5\xC8\xD5" "14\xCA\xB1" "7\xB7\xD6" "45\xC3\xEB", "45"},
      {"zero minute and hour before the second",
       "2024\xC4\xEA" "1\xD4\xC2" "2\xC8\xD5" "0\xCA\xB1" "0\xB7\xD6" "30\xC3\xEB", "30"},
      {"ends at the minute", "2024\xC4\xEA" "3\xD4\xC2" "5\xC8\xD5" "14\xCA\xB1" "7\xB7\xD6", ""},
      {"ends at the hour", "2024\xC4\xEA" "3\xD4\xC2" "5\xC8\xD5" "14\xCA\xB1", ""},
      {"ends at the day", "2024\xC4\xEA" "3\xD4\xC2" "5\xC8\xD5", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // As the timer calls it: start and case left at their defaults.
    EXPECT_EQ(TextBetween(c.dateTime, kFen, kMiao), c.expected);
  }
}

// The rows fix the order of the search: the first front at or after the start, then the first back
// that begins behind that front's end. In "<a<b>" the front is byte 1 and the back byte 5, so
// "a<b" comes out. In "aba" with "ab" and "ba" the back would share the 'b', so nothing is found.
TEST(TextBetweenTest, GivesTheBytesBetweenTheDelimiters) {
  struct Case {
    const char* what;
    Text text;
    // With an empty front the result begins at byte 1, and the start merely decides whether there
    // is one: in the 8 bytes of "abc!def!" start 8 still gives "abc", start 9 gives the empty
    // text.
    Text front;
    Text back;
    // A 1-based byte position; 0 and negative values act as 1. In "<a><b>" start 4 is exactly the
    // second front and gives "b", while start 5 is past it and gives the empty text.
    std::int32_t start;
    bool ignoreCase;
    Text expected;
  };
  // The front search moves by whole characters, and a byte from 0x80 up takes the next one with
  // it. In "\x80<x>" the '<' is thus swallowed and no front is found. The bytes D6 C3 occur inside
  // B7 D6 C3 EB, but across two characters, so they do not match.
  const Case cases[] = {
      {"plain", "key=<value>;", "<", ">", 0, false, "value"},
      {"delimiters of several bytes", "a[[x]]b", "[[", "]]", 0, false, "x"},
      {"two-byte characters between", "[\xB7\xD6\xC3\xEB]", "[", "]", 0, false,
       "\xB7\xD6\xC3\xEB"},  // [分秒]
      {"no front delimiter", "abc>", "<", ">", 0, false, ""},
      {"no back delimiter", "<abc", "<", ">", 0, false, ""},
      {"back delimiter only before the front", "a>b<c", "<", ">", 0, false, ""},
      {"empty text", "", "<", ">", 0, false, ""},
      {"front ends at the last byte", "abc<", "<", ">", 0, false, ""},
      {"back follows front directly", "<>x>", "<", ">", 0, false, ""},
      {"back may not overlap the front", "aba", "ab", "ba", 0, false, ""},
      {"first front and the first back after it", "<a><b>", "<", ">", 0, false, "a"},
      {"a later back does not count", "<a>b>", "<", ">", 0, false, "a"},
      {"a front inside the result is ordinary text", "<a<b>", "<", ">", 0, false, "a<b"},

      {"start 1", "<a><b>", "<", ">", 1, false, "a"},
      {"negative start", "<a><b>", "<", ">", -4, false, "a"},
      {"lowest start", "<a><b>", "<", ">", kMin32, false, "a"},
      {"start k passes over an earlier front", "<a><b>", "<", ">", 2, false, "b"},
      {"start at a front", "<a><b>", "<", ">", 4, false, "b"},
      {"start after the last front", "<a><b>", "<", ">", 5, false, ""},
      {"start beyond the last byte", "<a><b>", "<", ">", 7, false, ""},
      {"start between front and back still stops at the first back", "<a>b<c>", "<", ">", 3,
       false, "c"},

      {"front only across two characters", "\xB7\xD6\xC3\xEB" "x!", "\xD6\xC3", "!", 0, false,
       ""},  // 分秒x!
      {"back only across two characters", "[\xB7\xD6\xC3\xEB]", "[", "\xD6\xC3", 0, false, ""},
      {"back found on a character boundary", "[\xB7\xD6\xC3\xEB]", "[", kMiao, 0, false, kFen},
      {"0x80 steps over the byte after it", "\x80<x>", "<", ">", 0, false, ""},
      {"0x7F does not", "\x7F<x>", "<", ">", 0, false, "x"},

      {"quote word as both delimiters", "say \"hi\" and \"bye\"", kQuoteWord, kQuoteWord, 0,
       false, "hi"},
      {"quote word among other characters", "x=\"v\";", "=#\xD2\xFD\xBA\xC5",
       "#\xD2\xFD\xBA\xC5;", 0, false, "v"},  // =#引号 and #引号;
      {"quote word twice in a delimiter", "a\"\"b\"\"c", "#\xD2\xFD\xBA\xC5#\xD2\xFD\xBA\xC5",
       "#\xD2\xFD\xBA\xC5#\xD2\xFD\xBA\xC5", 0, false, "b"},
      {"the front advances by the quote's one byte", "\"x\"", kQuoteWord, kQuoteWord, 0, false,
       "x"},
      {"the word in the text stays a word", "#\xD2\xFD\xBA\xC5" "a#\xD2\xFD\xBA\xC5", kQuoteWord,
       kQuoteWord, 0, false, ""},
      {"part of the word is not replaced", "#\xD2\xFD" "ab\"", "#\xD2\xFD", kQuoteWord, 0,
       false, "ab"},  // #引 ab "

      {"ignore case: small delimiters find capitals", "<TAG>x</TAG>", "<tag>", "</tag>", 0, true,
       "x"},
      {"ignore case: capital delimiters find small", "<tag>y</tag>", "<TAG>", "</TAG>", 0, true,
       "y"},
      {"exact case: small delimiters miss capitals", "<TAG>x</TAG>", "<tag>", "</tag>", 0, false,
       ""},
      {"exact case: capital delimiters miss small", "<tag>y</tag>", "<TAG>", "</TAG>", 0, false,
       ""},
      {"exact case applies to the back", "<a>x</A>", "<a>", "</a>", 0, false, ""},
      {"ignore case applies to the back", "<a>x</A>", "<a>", "</a>", 0, true, "x"},

      {"empty front: everything before the first back", "abc!def!", "", "!", 0, false, "abc"},
      {"empty front: from the first byte whatever the start", "abc!def!", "", "!", 5, false,
       "abc"},
      {"empty front, start at the last byte", "abc!def!", "", "!", 8, false, "abc"},
      {"empty front, start beyond the last byte", "abc!def!", "", "!", 9, false, ""},
      {"empty front, no back", "abc", "", "!", 0, false, ""},
      {"empty front in the empty text", "", "", "!", 0, false, ""},
      {"empty back", "a<b>c", "<", "", 0, false, ""},
      {"empty back after a front at the end", "a<", "<", "", 0, false, ""},
      {"both empty", "abc", "", "", 0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TextBetween(c.text, c.front, c.back, c.start, c.ignoreCase), c.expected);
  }
}

TEST(TextBetweenTest, LeavesTheCallersDelimitersAlone) {
  // Named variables, so that they can be looked at after the call. Replacing the quote word has to
  // work on copies of the delimiters.
  const Text front = kQuoteWord;
  const Text back = kQuoteWord;
  // The text is the three bytes quote, q, quote. Getting "q" proves that the word was replaced
  // during the call, which gives the two checks after it their meaning.
  EXPECT_EQ(TextBetween("\"q\"", front, back), "q");
  EXPECT_EQ(front, kQuoteWord);
  EXPECT_EQ(back, kQuoteWord);
}

// --- SplitCharacters -----------------------------------------------------------

TEST(SplitCharactersTest, GivesOneElementPerCharacter) {
  struct Case {
    const char* what;
    Text text;
    TextArray expected;
  };
  // A byte from 0x81 up takes whatever byte follows, even a CR: "\x81\r\n" splits into "\x81\r"
  // and "\n", so the lead byte wins over the CR LF pair. With nothing after it, it stands alone.
  // Unlike in TextBetween, 0x80 takes no second byte here.
  const Case cases[] = {
      {"empty text", "", {}},
      {"six digits", "123456", {"1", "2", "3", "4", "5", "6"}},
      {"a two-byte character then a letter", "\xB7\xD6" "a", {"\xB7\xD6", "a"}},  // 分a
      {"two two-byte characters", "\xB7\xD6\xC3\xEB", {"\xB7\xD6", "\xC3\xEB"}},  // 分秒
      {"CR LF", "\r\n", {"\r\n"}},
      {"CR LF between letters", "a\r\nb", {"a", "\r\n", "b"}},
      {"CR without LF", "\rx", {"\r", "x"}},
      {"LF alone", "\n", {"\n"}},
      {"LF CR", "\n\r", {"\n", "\r"}},
      {"CR CR LF", "\r\r\n", {"\r", "\r\n"}},
      {"a lead byte last", "a\xB7", {"a", "\xB7"}},
      {"a lone lead byte", "\xB7", {"\xB7"}},
      {"CR last", "a\r", {"a", "\r"}},
      {"0x80 stands alone", "\x80" "a", {"\x80", "a"}},
      {"0x80 before a lead byte", "\x80\xB7\xD6", {"\x80", "\xB7\xD6"}},
      {"0x81 takes a letter", "\x81" "a", {"\x81" "a"}},
      {"0x81 takes a CR", "\x81\r\n", {"\x81\r", "\n"}},
      {"0xFF takes the next byte", "\xFF\xFF" "1", {"\xFF\xFF", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextArray parts;
    // The cast turns the unsigned size() into a signed number before it is compared with the
    // returned count.
    EXPECT_EQ(SplitCharacters(c.text, parts), static_cast<std::int32_t>(c.expected.size()));
    EXPECT_EQ(parts, c.expected);
  }
}

// The timer hands in the array that it made with six empty elements, and
// the one it filled on the last tick: nothing of that may survive.
class SplitCharactersIntoUsedArrayTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so all start from these six elements.
  // They differ from "0".."5" at every index, so a leftover shows up wherever it stays.
  TextArray parts_{"9", "8", "7", "6", "5", "4"};
};

// Three bytes but two characters, so the count is 2, and the array must shrink from six elements.
TEST_F(SplitCharactersIntoUsedArrayTest, ShorterTextLeavesOnlyItsOwnElements) {
  EXPECT_EQ(SplitCharacters("a\xB7\xD6", parts_), 2);  // a分
  EXPECT_EQ(parts_, (TextArray{"a", "\xB7\xD6"}));
}

// The array has to be emptied even when there is no character to store; returning early without
// clearing it would leave the six old digits.
TEST_F(SplitCharactersIntoUsedArrayTest, EmptyTextLeavesNoElement) {
  EXPECT_EQ(SplitCharacters("", parts_), 0);
  EXPECT_TRUE(parts_.empty());
}

// Old and new size are equal here, so the count alone could not reveal a stale element; the
// comparison of contents does.
TEST_F(SplitCharactersIntoUsedArrayTest, SixDigitsReplaceSixElements) {
  EXPECT_EQ(SplitCharacters("012345", parts_), 6);
  EXPECT_EQ(parts_, (TextArray{"0", "1", "2", "3", "4", "5"}));
}

TEST(SplitCharactersTest, ElementsAreTheArraysOwnCopies) {
  Text text = "ab";
  TextArray parts;
  SplitCharacters(text, parts);
  // Overwrites the source after the split. Elements that merely pointed into its buffer would now
  // read "x" and "y".
  text = "xy";
  EXPECT_EQ(parts, (TextArray{"a", "b"}));
}

}  // namespace
}  // namespace qorvane
