// TimerTick and GoClick with the local clock and the UTC clock fixed: the
// bar at every second of the minute, the refresh at seconds 0 and 30 and at
// the late first tick of a step, the known codes, and rejected secrets.
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/window/window_fixture.h"

namespace qorvane::test {
namespace {

constexpr char kMarker[] = "-";  // in the code box before a tick: not a code

class CodeRefreshTest : public CodeWindowTest {
 protected:
  void EnterSecret(const char* utf8) { secret_->setText(QString::fromUtf8(utf8)); }

  // One tick at `now`; true when it wrote the code box.
  bool TickAt(const DateTime& now) {
    code_->setText(QString::fromLatin1(kMarker));
    Clocks::local = now;
    TimerTick();
    const std::string shown = Utf8(code_->text());
    if (shown != kMarker) {
      EXPECT_EQ(shown, kHelloAt59);
    }
    return shown != kMarker;
  }
};

using TimerTickTest = CodeRefreshTest;
using GoClickTest = CodeRefreshTest;

TEST_F(TimerTickTest, BarAndRefreshAtEverySecondOfTheMinute) {
  EnterSecret(kHelloSecret);
  for (int s = 0; s < 60; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(TickAt(At(10, 23, s)), s == 0 || s == 30);
    EXPECT_EQ(Shown(bar_), BarAfterTickAt(s));
  }
  // Second 59's full bar gives way to the next minute's empty one.
  EXPECT_TRUE(TickAt(At(10, 24, 0)));
  EXPECT_EQ(Shown(bar_), BarAfterTickAt(0));
}

// The second comes from the date-time text, which drops its trailing zero
// parts: "...时23分" at second 0, "...10时" at a full hour, "...17日" at midnight.
TEST_F(TimerTickTest, ReadsTheSecondFromEveryFormOfTheDateTimeText) {
  struct FormCase {
    const char* name;
    DateTime now;
    int second;
  };
  const FormCase cases[] = {
      {"second 0, minute not 0", At(10, 23, 0), 0},
      {"second 0 at a full hour", At(10, 0, 0), 0},
      {"second 0 at midnight", At(0, 0, 0), 0},
      {"second 30 at midnight", At(0, 0, 30), 30},
      {"second 7 at a full hour", At(10, 0, 7), 7},
      {"second 45 at midnight", At(0, 0, 45), 45},
      {"second 0 of 1 January", {2025, 1, 1, 0, 0, 0}, 0},
  };
  EnterSecret(kHelloSecret);
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetPreviousTick();
    EXPECT_EQ(TickAt(c.now), c.second == 0 || c.second == 30);
    EXPECT_EQ(Shown(bar_), BarAfterTickAt(c.second));
  }
}

struct KnownCode {
  const char* secret;
  std::int64_t unixTime;
  const char* display;
};

constexpr KnownCode kKnownCodes[] = {
    {kHelloSecret, 59, kHelloAt59},
    {kHelloSecret, 0, kHelloAt0},
    {"AAAAAAAAAAAAAAAA", 0, "328 482"},
    {"GEZDGNBVGY3TQOJQ", 2000000000, "068 722"},  // the leading zero stays
};

TEST_F(TimerTickTest, BoundaryTicksWriteTheKnownCodes) {
  for (const KnownCode& k : kKnownCodes) {
    for (const int second : {0, 30}) {
      SCOPED_TRACE(std::string(k.secret) + " at Unix " + std::to_string(k.unixTime) +
                   ", local second " + std::to_string(second));
      EnterSecret(k.secret);
      code_->setText(QString::fromLatin1(kMarker));
      Clocks::fileTime = FileTimeAt(k.unixTime);
      Clocks::local = At(9, 41, second);
      TimerTick();
      EXPECT_EQ(Utf8(code_->text()), k.display);
      EXPECT_EQ(ReadProperty(编辑框1, property::kEditContent), k.display);
    }
  }
}

// A tick that is the first of a new 30-second step refreshes even when the
// step's boundary tick came late or not at all; the bar still follows the
// tick's own second.
TEST_F(TimerTickTest, FirstTickOfANewStepRefreshesWhenTheBoundaryWasMissed) {
  struct Tick {
    DateTime now;
    bool refreshes;
  };
  struct SequenceCase {
    const char* name;
    std::vector<Tick> ticks;  // from the state after start-up
  };
  const SequenceCase cases[] = {
      {"first tick after start-up at :05", {{At(10, 23, 5), false}}},
      {"first tick after start-up at :31", {{At(10, 23, 31), false}}},
      {":05 then :06", {{At(10, 23, 5), false}, {At(10, 23, 6), false}}},
      {":58 then :01 of the next minute",
       {{At(10, 23, 58), false}, {At(10, 24, 1), true}, {At(10, 24, 2), false}}},
      {":28 then :31", {{At(10, 23, 28), false}, {At(10, 23, 31), true}, {At(10, 23, 32), false}}},
      {":29, :30, :31", {{At(10, 23, 29), false}, {At(10, 23, 30), true}, {At(10, 23, 31), false}}},
      {":59 then :00", {{At(10, 23, 59), false}, {At(10, 24, 0), true}, {At(10, 24, 1), false}}},
      {"two ticks within second 0", {{At(10, 24, 0), true}, {At(10, 24, 0), true}}},
      {"a whole minute missed", {{At(10, 23, 5), false}, {At(10, 24, 5), true}}},
      {"the same time a day later", {{At(10, 23, 5), false}, {{2024, 5, 18, 10, 23, 5}, true}}},
      {"over midnight", {{{2024, 5, 17, 23, 59, 58}, false}, {{2024, 5, 18, 0, 0, 1}, true}}},
      {"over 29 February", {{{2024, 2, 29, 23, 59, 50}, false}, {{2024, 3, 1, 0, 0, 2}, true}}},
      {"over the new year", {{{2023, 12, 31, 23, 59, 45}, false}, {{2024, 1, 1, 0, 0, 3}, true}}},
  };
  EnterSecret(kHelloSecret);
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetPreviousTick();
    for (std::size_t i = 0; i < c.ticks.size(); ++i) {
      SCOPED_TRACE("tick " + std::to_string(i + 1));
      const Tick& tick = c.ticks[i];
      EXPECT_EQ(TickAt(tick.now), tick.refreshes);
      EXPECT_EQ(Shown(bar_), BarAfterTickAt(tick.now.second));
    }
  }
}

// Secrets that the engine rejects: only 16 bytes of A-Z and 2-7 pass.
constexpr const char* kRejectedSecrets[] = {
    "",
    "JBSWY3DPEHPK3PX",    // 15
    "JBSWY3DPEHPK3PXPA",  // 17
    "jbswy3dpehpk3pxp",
    "JBSWY3DPEHPK3PXp",
    "JBSWY3DPEHPK3PX1",
    "JBSWY3DPEHPK3PX0",
    "JBSWY3DPEHPK3PX8",
    "JBSWY3DPEHPK3PX=",
    "JBSWY3DP EHPK3PX",
    " JBSWY3DPEHPK3PXP",
    "密钥密钥密钥密钥",  // 16 bytes in GBK, none of them a Base32 letter
};

TEST_F(TimerTickTest, RejectedSecretLeavesTheCodeBoxAsItWas) {
  for (const char* secret : kRejectedSecrets) {
    for (const char* before : {"", "123 456"}) {
      SCOPED_TRACE(std::string("secret \"") + secret + "\", code box \"" + before + "\"");
      EnterSecret(secret);
      code_->setText(QString::fromUtf8(before));
      for (const int second : {0, 30}) {
        ForgetPreviousTick();
        Clocks::local = At(10, 23, second);
        TimerTick();
        EXPECT_EQ(Utf8(code_->text()), before);
        EXPECT_EQ(Shown(bar_), BarAfterTickAt(second));  // the bar moves all the same
      }
      // A late first tick of a step takes the same way.
      Clocks::local = At(10, 24, 3);
      TimerTick();
      EXPECT_EQ(Utf8(code_->text()), before);
    }
  }
}

TEST_F(GoClickTest, WritesTheCodeAtAnySecondAndLeavesTheBarAlone) {
  const int seconds[] = {0, 1, 17, 29, 30, 44, 59};
  for (const KnownCode& k : kKnownCodes) {
    for (const int second : seconds) {
      SCOPED_TRACE(std::string(k.secret) + " at Unix " + std::to_string(k.unixTime) +
                   ", local second " + std::to_string(second));
      // The bar as a tick at :15 leaves it; the click comes at another second.
      Clocks::local = At(10, 23, 15);
      TimerTick();
      EnterSecret(k.secret);
      code_->setText(QString::fromLatin1(kMarker));
      Clocks::fileTime = FileTimeAt(k.unixTime);
      Clocks::local = At(10, 23, second);
      GoClick();
      EXPECT_EQ(Utf8(code_->text()), k.display);
      EXPECT_EQ(Shown(bar_), BarAfterTickAt(15));
    }
  }
}

TEST_F(GoClickTest, LeavesTheBarOfAFreshWindowAlone) {
  EnterSecret(kHelloSecret);
  GoClick();
  EXPECT_EQ(Utf8(code_->text()), kHelloAt59);
  EXPECT_EQ(Shown(bar_), (BarState{0, 60, 0}));
}

TEST_F(GoClickTest, RejectedSecretChangesNothing) {
  WriteProperty(进度条1, property::kProgressPosition, 42);
  for (const char* secret : kRejectedSecrets) {
    for (const char* before : {"", "123 456"}) {
      SCOPED_TRACE(std::string("secret \"") + secret + "\", code box \"" + before + "\"");
      EnterSecret(secret);
      code_->setText(QString::fromUtf8(before));
      GoClick();
      EXPECT_EQ(Utf8(code_->text()), before);
      EXPECT_EQ(Utf8(secret_->text()), secret);
      EXPECT_EQ(Shown(bar_), (BarState{0, 60, 42}));
    }
  }
}

}  // namespace
}  // namespace qorvane::test
