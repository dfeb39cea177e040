// The conversion between the program's GBK texts and the UTF-8 of the
// widgets: both ways for every character GBK holds, "?" for a character it
// lacks, U+FFFD for bytes that are not GBK.
#include "platform/gbk.h"

#include <gtest/gtest.h>

#include <string>

namespace qorvane {
namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

std::string Times(int n, const std::string& part) {
  std::string out;
  for (int i = 0; i < n; ++i) out += part;
  return out;
}

struct SameText {
  const char* what;
  std::string gbk;
  std::string utf8;
};

TEST(GbkTest, ConvertsBothWaysWhatGbkHolds) {
  const SameText cases[] = {
      {"empty", "", ""},
      {"a secret", "JBSWY3DPEHPK3PXP", "JBSWY3DPEHPK3PXP"},
      {"ASCII punctuation and controls", "\t !\"#~\r\n\x7F", "\t !\"#~\r\n\x7F"},
      {"two characters", "\xB7\xD6\xC3\xEB", "\xE5\x88\x86\xE7\xA7\x92"},  // 分秒
      {"the quote word", "\x23\xD2\xFD\xBA\xC5", "#\xE5\xBC\x95\xE5\x8F\xB7"},  // #引号
      {"mixed", "Go \xC7\xE5" "1", "Go \xE6\xB8\x85" "1"},  // Go 清1
      {"a full-width digit", "\xA3\xB0", "\xEF\xBC\x90"},  // ０
      {"a date-time text", "5\xC8\xD5" "14\xCA\xB1",
       "5\xE6\x97\xA5" "14\xE6\x97\xB6"},  // 5日14时
      // Well past one 256-byte buffer of output.
      {"a long text", Times(300, "\xB7\xD6" "a"), Times(300, "\xE5\x88\x86" "a")},
  };
  for (const SameText& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8);
    EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk);
    EXPECT_EQ(Utf8ToGbk(GbkToUtf8(c.gbk)), c.gbk);
  }
}

TEST(GbkTest, BytesThatAreNotGbkShowAsReplacementCharacters) {
  const std::string r = kReplacement;
  struct Case {
    const char* what;
    std::string gbk;
    std::string utf8;
  };
  const Case cases[] = {
      {"a lone lead byte at the end", "A\xB7", "A" + r},
      {"a lone lead byte after a character", "\xB7\xD6\xC3", "\xE5\x88\x86" + r},  // 分, C3
      {"a lead byte before a byte that cannot follow it", "\x81" "0b", r + "0b"},
      {"FF is never GBK", "\xFF", r},
      {"each byte of an invalid pair", "\xFF\xFF", r + r},
      {"text goes on after an invalid byte", "\xFF\xB7\xD6" "x",
       r + "\xE5\x88\x86" "x"},  // FF 分x
      {"an invalid byte after a long text", Times(300, "\xB7\xD6") + "\xFF",
       Times(300, "\xE5\x88\x86") + r},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8);
  }
}

TEST(GbkTest, CharactersThatGbkLacksBecomeQuestionMarks) {
  struct Case {
    const char* what;
    std::string utf8;
    std::string gbk;
  };
  const Case cases[] = {
      {"an emoji", "\xF0\x9F\x98\x80", "?"},                        // U+1F600
      {"an emoji between letters", "a\xF0\x9F\x98\x80" "b", "a?b"},
      {"two emoji", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "??"},
      {"a Thai letter before a character", "\xE0\xB8\x81\xE5\x88\x86",
       "?\xB7\xD6"},  // U+0E01, 分
      {"after a long text", Times(300, "\xE5\x88\x86") + "\xF0\x9F\x98\x80",
       Times(300, "\xB7\xD6") + "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk);
  }
}

}  // namespace
}  // namespace qorvane
