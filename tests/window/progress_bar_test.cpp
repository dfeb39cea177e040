// The progress bar's properties as WriteProperty stores them (limited to 0
// to 32767) and as the bar then shows them, and the property pairs that the
// runtime ignores.
#include <utility>
#include <vector>

#include "tests/window/window_fixture.h"

namespace qorvane::test {
namespace {

using ProgressBarTest = CodeWindowTest;

struct Write {
  std::int32_t number;
  std::int32_t value;
};

struct BarCase {
  const char* name;
  std::vector<Write> writes;  // from the form's state: 0 to 60 at 0
  BarState shown;
};

constexpr std::int32_t kMin = property::kProgressMinimum;
constexpr std::int32_t kMax = property::kProgressMaximum;
constexpr std::int32_t kPos = property::kProgressPosition;

TEST_F(ProgressBarTest, ShowsTheStoredValuesLimitedAndClamped) {
  const BarCase cases[] = {
      {"position inside the range", {{kPos, 25}}, {0, 60, 25}},
      {"position at the maximum", {{kPos, 60}}, {0, 60, 60}},
      {"negative position", {{kPos, -5}}, {0, 60, 0}},
      {"negative minimum is stored as 0", {{kMin, -10}, {kPos, -10}}, {0, 60, 0}},
      {"negative maximum is stored as 0", {{kMax, -1}, {kPos, 10}}, {0, 0, 0}},
      {"position above the maximum: full", {{kMax, 40}, {kPos, 50}}, {0, 40, 40}},
      {"position below the minimum: empty", {{kMin, 20}, {kPos, 5}}, {20, 60, 20}},
      {"maximum above 32767", {{kMax, 40000}, {kPos, 50000}}, {0, 32767, 32767}},
      {"maximum of 32768", {{kMax, 32768}, {kPos, 32767}}, {0, 32767, 32767}},
      {"minimum above 32767", {{kMax, 100}, {kMin, 99999}, {kPos, 50}}, {100, 32767, 100}},
      {"minimum equal to maximum", {{kMin, 30}, {kMax, 30}, {kPos, 0}}, {30, 30, 30}},
      // With the minimum above the maximum the bar spans the two and sits at
      // the stored maximum, wherever the position was written.
      {"minimum above maximum, position between",
       {{kMin, 50}, {kMax, 20}, {kPos, 35}},
       {20, 50, 20}},
      {"minimum above maximum, position below both",
       {{kMax, 20}, {kMin, 50}, {kPos, 10}},
       {20, 50, 20}},
      {"minimum above maximum, position above both",
       {{kMin, 50}, {kMax, 20}, {kPos, 60}},
       {20, 50, 20}},
      {"the second half-minute's range", {{kMin, 31}, {kMax, 59}, {kPos, 5}}, {31, 59, 31}},
      {"back to the first half-minute's range",
       {{kMin, 31}, {kMax, 59}, {kPos, 59}, {kMin, 1}, {kMax, 29}, {kPos, 59}},
       {1, 29, 29}},
  };
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to the form's stored values, all three of them.
    WriteProperty(进度条1, kMin, 0);
    WriteProperty(进度条1, kMax, 60);
    WriteProperty(进度条1, kPos, 0);
    ASSERT_EQ(Shown(bar_), (BarState{0, 60, 0}));
    for (const Write& w : c.writes) WriteProperty(进度条1, w.number, w.value);
    EXPECT_EQ(Shown(bar_), c.shown);
  }
}

TEST_F(ProgressBarTest, OtherPairsAreIgnored) {
  WriteProperty(进度条1, kPos, 30);
  code_->setText(QStringLiteral("123 456"));
  const ControlReference otherWindow{kStartupWindow + 1, 进度条1.control};

  WriteProperty(进度条1, property::kEditContent, Text("7"));
  WriteProperty(进度条1, 14, 5);
  WriteProperty(otherWindow, kPos, 10);
  WriteProperty(编辑框1, kPos, 5);
  WriteProperty(编辑框1, kMax, 5);

  EXPECT_EQ(Shown(bar_), (BarState{0, 60, 30}));
  EXPECT_EQ(Utf8(code_->text()), "123 456");
  EXPECT_EQ(ReadProperty(进度条1, property::kEditContent), "");
  EXPECT_EQ(ReadProperty(编辑框1, 9), "");
  EXPECT_EQ(ReadProperty({kStartupWindow + 1, 编辑框1.control}, property::kEditContent), "");
  EXPECT_EQ(ReadProperty(编辑框1, property::kEditContent), "123 456");
}

}  // namespace
}  // namespace qorvane::test
