// The start-up window as LoadWindow builds it, its keyboard (Tab cycle, Esc,
// Enter, Space), the "清" button, the message loop, and the fatal end when
// the window cannot be loaded.
#include "window/code_window.h"

#include <sys/wait.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/window/window_fixture.h"

namespace qorvane::test {
namespace {

// --- The window after LoadWindow -------------------------------------------

using CodeWindowAtLoad = CodeWindowTest;

// The fixture stops the timer right after loading, so no tick has yet moved the bar from the
// form's range of 0 to 60. The focus is checked twice, as LoadWindow left it and again now,
// because activating the window could still have moved it.
TEST_F(CodeWindowAtLoad, HasItsTitleEmptyBoxesEmptyBarAndFocusInTheSecretBox) {
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("Qorvane"));
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(secret_->text().isEmpty());
  EXPECT_TRUE(code_->text().isEmpty());
  EXPECT_EQ(ReadProperty(编辑框2, property::kEditContent), "");
  EXPECT_EQ(ReadProperty(编辑框1, property::kEditContent), "");
  EXPECT_EQ(Shown(bar_), (BarState{0, 60, 0}));
  EXPECT_FALSE(bar_->isTextVisible());
  EXPECT_EQ(focusAtLoad_, secret_);
  EXPECT_EQ(Focus(), secret_);
}

TEST_F(CodeWindowAtLoad, StandsCentredAtItsFixedOuterSize) {
  const QRect frame = window_->frameGeometry();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(frame.size(), QSize(214, 251));
  // The halves are integer divisions: on a screen 800 wide the left edge is (800 - 214) / 2 = 293.
  // frameGeometry includes the window frame, which geometry would leave out.
  EXPECT_EQ(frame.topLeft(), QPoint(screen.left() + (screen.width() - 214) / 2,
                                    screen.top() + (screen.height() - 251) / 2));
  EXPECT_EQ(window_->minimumSize(), window_->maximumSize());
}

TEST_F(CodeWindowAtLoad, SecretBoxEchoesStarsAndReadsBackWhatWasTyped) {
  EXPECT_EQ(secret_->echoMode(), QLineEdit::Password);
  QTest::keyClicks(secret_, QString::fromLatin1(kHelloSecret));
  // displayText gives what is painted and text what was typed, so the sixteen characters must show
  // as sixteen stars while ReadProperty still returns them in clear.
  EXPECT_EQ(secret_->displayText(), QString(16, QLatin1Char('*')));
  EXPECT_EQ(ReadProperty(编辑框2, property::kEditContent), kHelloSecret);
  // The code box shows its text as it is.
  code_->setText(QStringLiteral("123 456"));
  EXPECT_EQ(code_->displayText(), QStringLiteral("123 456"));
}

// Both boxes cross the GBK boundary in both directions.
TEST_F(CodeWindowAtLoad, EditBoxContentIsGbkToTheProgram) {
  secret_->setText(QString::fromUtf8("密钥"));
  EXPECT_EQ(ReadProperty(编辑框2, property::kEditContent), "\xC3\xDC\xD4\xBF");
  // The literal is split because a hex escape takes every hex digit that follows, and the 1 would
  // otherwise become part of \xDC.
  WriteProperty(编辑框1, property::kEditContent,
                Text("\xC3\xDC"
                     "1"));
  EXPECT_EQ(Utf8(code_->text()), "密1");
  WriteProperty(编辑框1, property::kEditContent, Text());
  EXPECT_TRUE(code_->text().isEmpty());
}

TEST_F(CodeWindowAtLoad, CodeBoxTextIsRedAndBothBoxesFitTheirFonts) {
  // Qt applies style settings to a widget when it polishes it. Doing that first makes sure that
  // the palettes read below are the final ones.
  code_->ensurePolished();
  secret_->ensurePolished();
  EXPECT_EQ(code_->palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_EQ(secret_->palette().color(QPalette::Text), QColor(0, 0, 0));

  struct BoxCase {
    const char* name;
    QLineEdit* box;
    int pixelSize;
    QRect formGeometry;
  };
  const BoxCase boxes[] = {{"secret box", secret_, 16, {29, 72, 150, 20}},
                           {"code box", code_, 19, {29, 96, 150, 20}}};
  for (const BoxCase& c : boxes) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.box->font().pixelSize(), c.pixelSize);
    // One line of the font and the one-pixel border above and below.
    const int needed = QFontMetrics(c.box->font()).height() + 2;
    // A font line of 18 pixels needs exactly the form's 20 and would let the next check pass
    // without growth; one of 19 needs 21.
    ASSERT_GT(needed, c.formGeometry.height()) << "this font would not show the growth";
    // The box grows downwards, with its top-left corner and its width kept.
    EXPECT_EQ(c.box->geometry(), QRect(c.formGeometry.topLeft(), QSize(150, needed)));
  }
}

TEST_F(CodeWindowAtLoad, PictureBoxShowsTheIconAgainstItsTopLeftCorner) {
  EXPECT_EQ(picture_->geometry(), QRect(80, 8, 48, 48));
  ASSERT_FALSE(picture_->pixmap().isNull());
  EXPECT_EQ(picture_->pixmap().size(), QSize(47, 48));
  EXPECT_EQ(picture_->alignment(), Qt::AlignLeft | Qt::AlignTop);

  const QImage drawn = picture_->grab().toImage();
  ASSERT_EQ(drawn.size(), QSize(48, 48));
  const QRgb background = QApplication::palette().color(QPalette::Button).rgb();
  bool iconDrawn = false;
  for (int y = 0; y < 48; ++y) {
    // The icon is 47 pixels wide in a box of 48, so with left alignment column 47 has to stay
    // background. A picture stretched to the box could paint it.
    ASSERT_EQ(drawn.pixel(47, y), background) << "rightmost column, row " << y;
    for (int x = 0; x < 47; ++x) iconDrawn = iconDrawn || drawn.pixel(x, y) != background;
  }
  EXPECT_TRUE(iconDrawn);
}

TEST_F(CodeWindowAtLoad, TimerRunsEverySecondAndTicksTheBar) {
  EXPECT_TRUE(timerActiveAtLoad_);
  EXPECT_EQ(timer_->interval(), 1000);
  // The clock stands still at second 12, so however many ticks pass during the wait, the bar must
  // settle at 12 in the range 1 to 29.
  Clocks::local = At(10, 23, 12);
  timer_->start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Shown(bar_) == BarAfterTickAt(12); }, 5000))
      << Shown(bar_);
}

// --- The keyboard and the mouse -------------------------------------------

using CodeWindowKeys = CodeWindowTest;

TEST_F(CodeWindowKeys, TabAndShiftTabRunTheCycleFromEachControl) {
  struct TabCase {
    const char* name;
    QWidget* from;
    QWidget* next;
    QWidget* previous;
  };
  const TabCase cases[] = {
      {"code box", code_, secret_, clear_},
      {"secret box", secret_, go_, code_},
      {"Go", go_, clear_, secret_},
      {"清", clear_, code_, go_},
  };
  for (const TabCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.from->setFocus();
    ASSERT_EQ(Focus(), c.from);
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focus(), c.next);
    c.from->setFocus();
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focus(), c.previous);
  }
}

TEST_F(CodeWindowKeys, TabFromTheSecretBoxComesBackAfterFourSteps) {
  ASSERT_EQ(Focus(), secret_);
  for (QWidget* expected : {static_cast<QWidget*>(go_), static_cast<QWidget*>(clear_),
                            static_cast<QWidget*>(code_), static_cast<QWidget*>(secret_)}) {
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focus(), expected) << Utf8(expected->objectName());
  }
}

TEST_F(CodeWindowKeys, EnterOnAnyControlDoesNothing) {
  QWidget* const controls[] = {code_, secret_, go_, clear_};
  const std::pair<Qt::Key, Qt::KeyboardModifiers> enters[] = {{Qt::Key_Return, Qt::NoModifier},
                                                              {Qt::Key_Enter, Qt::KeypadModifier}};
  for (QWidget* control : controls) {
    for (const auto& [key, modifiers] : enters) {
      SCOPED_TRACE(Utf8(control->objectName()) + (key == Qt::Key_Return ? " Return" : " Enter"));
      secret_->setText(QString::fromLatin1(kHelloSecret));
      // The dash is a marker: with this secret Go would replace it by a code, and 清 would empty
      // the secret box, so either click leaves a trace.
      code_->setText(QStringLiteral("-"));
      control->setFocus();
      Press(key, modifiers);
      EXPECT_EQ(Focus(), control);
      EXPECT_EQ(Utf8(secret_->text()), kHelloSecret) << "清 was clicked";
      EXPECT_EQ(Utf8(code_->text()), "-") << "Go was clicked";
      EXPECT_TRUE(window_->isVisible());
    }
  }
}

TEST_F(CodeWindowKeys, SpaceOrAClickOnAButtonClicksItAndLeavesItTheFocus) {
  struct ButtonCase {
    const char* name;
    QPushButton* button;
    bool byMouse;
    const char* secretAfter;
    const char* codeAfter;
  };
  // The fixture fixes the UTC clock at Unix second 59, which is why Go gives kHelloAt59. The dash
  // outlives 清 because that button does not touch the code box.
  const ButtonCase cases[] = {
      {"Space on Go", go_, false, kHelloSecret, kHelloAt59},
      {"Space on 清", clear_, false, "", "-"},
      {"click on Go", go_, true, kHelloSecret, kHelloAt59},
      {"click on 清", clear_, true, "", "-"},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.name);
    secret_->setText(QString::fromLatin1(kHelloSecret));
    code_->setText(QStringLiteral("-"));
    if (c.byMouse) {
      // The focus starts in another control so that the click itself has to bring it to the
      // button.
      secret_->setFocus();
      QTest::mouseClick(c.button, Qt::LeftButton);
    } else {
      c.button->setFocus();
      Press(Qt::Key_Space);
    }
    EXPECT_EQ(Focus(), c.button);
    EXPECT_EQ(Utf8(secret_->text()), c.secretAfter);
    EXPECT_EQ(Utf8(code_->text()), c.codeAfter);
  }
}

// Esc closes the window from each control that can hold the focus; with a
// modifier held it is not the close key.
struct EscCase {
  // This becomes the last part of the test's name, where GoogleTest accepts ASCII letters, digits
  // and underscores.
  std::string name;
  const char* control;  // UTF-8 control name
  Qt::KeyboardModifiers modifiers;
  bool closes;
};

void PrintTo(const EscCase& c, std::ostream* os) { *os << c.name; }

class EscTest : public CodeWindowTest, public ::testing::WithParamInterface<EscCase> {};

TEST_P(EscTest, ClosesTheWindowOnlyWithoutModifiers) {
  const EscCase& c = GetParam();
  QWidget* control = Find<QWidget>(c.control);
  ASSERT_NE(control, nullptr);
  control->setFocus();
  ASSERT_EQ(Focus(), control);
  Press(Qt::Key_Escape, c.modifiers);
  // Closing leads to a deferred deletion, whose event is delivered here. Without this step
  // window_, a QPointer, would still point to the closed window. Once it is null, the delete in
  // TearDown does nothing.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (c.closes) {
    EXPECT_TRUE(window_.isNull()) << "the window is still there";
  } else {
    ASSERT_FALSE(window_.isNull());
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(Focus(), control);
  }
}

std::vector<EscCase> EscCases() {
  struct Control {
    const char* name;
    const char* utf8;
  };
  const Control controls[] = {
      {"CodeBox", "编辑框1"}, {"SecretBox", "编辑框2"}, {"Go", "按钮1"}, {"Clear", "按钮2"}};
  const std::pair<const char*, Qt::KeyboardModifiers> modifiers[] = {{"", Qt::NoModifier},
                                                                     {"_Shift", Qt::ShiftModifier},
                                                                     {"_Ctrl", Qt::ControlModifier},
                                                                     {"_Alt", Qt::AltModifier}};
  std::vector<EscCase> cases;
  for (const Control& control : controls) {
    for (const auto& [suffix, mods] : modifiers) {
      // Go with the Ctrl suffix becomes "Go_Ctrl" and expects the window to stay; plain "Go"
      // expects it to close.
      cases.push_back(
          {std::string(control.name) + suffix, control.utf8, mods, mods == Qt::NoModifier});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EachFocusableControl, EscTest, ::testing::ValuesIn(EscCases()),
                         [](const ::testing::TestParamInfo<EscCase>& info) {
                           return info.param.name;
                         });

// --- "清" ---------------------------------------------------------------------

using ClearSecretTest = CodeWindowTest;

TEST_F(ClearSecretTest, EmptiesOnlyTheSecretBoxAndTabThenGoesToTheCodeBox) {
  secret_->setText(QString::fromLatin1(kHelloSecret));
  QTest::mouseClick(go_, Qt::LeftButton);
  ASSERT_EQ(Utf8(code_->text()), kHelloAt59);
  // With the timer stopped the bar still has the form's range, so 30 is neither its start value
  // nor an end. A 清 that reset or refreshed the bar would show.
  WriteProperty(进度条1, property::kProgressPosition, 30);

  QTest::mouseClick(clear_, Qt::LeftButton);
  EXPECT_EQ(ReadProperty(编辑框2, property::kEditContent), "");
  EXPECT_TRUE(secret_->displayText().isEmpty());
  EXPECT_EQ(Utf8(code_->text()), kHelloAt59);
  EXPECT_EQ(Shown(bar_), (BarState{0, 60, 30}));
  EXPECT_EQ(Focus(), clear_);
  Press(Qt::Key_Tab);
  EXPECT_EQ(Focus(), code_);
}

TEST_F(ClearSecretTest, OnAnEmptySecretBoxLeavesBothBoxesEmpty) {
  QTest::mouseClick(clear_, Qt::LeftButton);
  EXPECT_EQ(ReadProperty(编辑框2, property::kEditContent), "");
  EXPECT_EQ(ReadProperty(编辑框1, property::kEditContent), "");
  EXPECT_EQ(Focus(), clear_);
}

TEST_F(ClearSecretTest, LaterBoundaryTicksAndGoLeaveTheLastCode) {
  secret_->setText(QString::fromLatin1(kHelloSecret));
  // Go and 清 are called here as plain functions, and so is the tick below, since the fixture has
  // stopped the timer.
  GoClick();
  ASSERT_EQ(Utf8(code_->text()), kHelloAt59);
  ClearSecretClick();
  EXPECT_EQ(ReadProperty(编辑框2, property::kEditContent), "");

  Clocks::fileTime = FileTimeAt(60);  // another step: a new code if there were a secret
  // Seconds 0 and 30 open the two halves of a minute. The last tick, at second 1, comes in a new
  // minute whose second 0 had no tick. The bar stands at 1, 31 and 1 in turn while the code stays.
  for (const DateTime& tick : {At(10, 24, 0), At(10, 24, 30), At(10, 25, 1)}) {
    SCOPED_TRACE(tick.second);
    Clocks::local = tick;
    TimerTick();
    EXPECT_EQ(Utf8(code_->text()), kHelloAt59);
    EXPECT_EQ(Shown(bar_), BarAfterTickAt(tick.second));
  }
  GoClick();
  EXPECT_EQ(Utf8(code_->text()), kHelloAt59);
}

// --- The message loop -------------------------------------------------------

// Quits a loop that should not be running, so that a wrong loop fails the
// test instead of hanging it.
class LoopGuard {
 public:
  // The five seconds run from construction, so a guard belongs directly before the loop it
  // watches. The timeout can fire only while events are being processed.
  LoopGuard() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // Set before quitting, so that the caller can tell a forced end from a loop that ended by
      // itself.
      fired_ = true;
      QCoreApplication::quit();
    });
    timer_.start(5000);
  }
  bool Fired() const { return fired_; }

 private:
  QTimer timer_;
  bool fired_ = false;
};

TEST(RunMessageLoopTest, ReturnsAtOnceWithoutAWindow) {
  // This test loads no window itself. One left by an earlier test would give the loop a reason to
  // run and make the result meaningless.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    ASSERT_NE(top->windowTitle(), QStringLiteral("Qorvane")) << "a window is left over";
  }
  LoopGuard guard;
  RunMessageLoop();
  EXPECT_FALSE(guard.Fired()) << "the loop ran with no window";
}

using RunMessageLoopWithWindow = CodeWindowTest;

TEST_F(RunMessageLoopWithWindow, EndsWhenEscHasClosedTheWindow) {
  QWindow* handle = window_->windowHandle();
  // A zero timeout fires once the loop handles events, so Esc arrives inside RunMessageLoop and
  // not before it. With window_ as the context object the call is dropped if the window is
  // destroyed first.
  QTimer::singleShot(0, window_, [handle] { QTest::keyClick(handle, Qt::Key_Escape); });
  LoopGuard guard;
  RunMessageLoop();
  EXPECT_FALSE(guard.Fired()) << "the loop went on after the window closed";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window_.isNull());
  // With the window gone the loop has nothing to run for.
  LoopGuard second;
  RunMessageLoop();
  EXPECT_FALSE(second.Fired());
}

// --- Loading a window that the form does not hold -------------------------------

void HexSink(const Text& message) {
  std::fputs("fatal sink:", stderr);
  // The cast stops sign extension: where char is signed, the byte d4 would otherwise print as
  // ffffffd4. Hex also lets the expected pattern match the GBK bytes as ASCII.
  for (const char c : message) std::fprintf(stderr, " %02x", static_cast<unsigned char>(c));
  std::fputs("\n", stderr);
}

// WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED comes first. A death by signal,
// such as abort, gives false here.
bool ExitedNonZero(int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }

TEST(LoadWindowDeathTest, UnknownWindowIdShowsTheFatalMessageAndExits) {
  // "载入启动窗口失败": the sink gets it in GBK, standard error in UTF-8.
  const char* const expected =
      "载入启动窗口失败.*fatal sink: d4 d8 c8 eb c6 f4 b6 af b4 b0 bf da ca a7 b0 dc\n";
  // Zero, the number after the start-up window's, and the id of a control in place of a window.
  for (const std::uint32_t id : {0u, kStartupWindow + 1, 编辑框2.control}) {
    SCOPED_TRACE(id);
    // The death test style set in main starts the program afresh for this statement, so the sink
    // is installed in the child process and the parent's stays as it was.
    EXPECT_EXIT(
        {
          SetFatalMessageSink(&HexSink);
          LoadWindow(id);
        },
        ExitedNonZero, expected);
  }
}

// The entry returns 0 once the window has closed and the loop has ended; the
// program then ends with that status, whichever way the window was closed.
TEST(ProgramEndDeathTest, ClosingTheWindowEndsTheProgramWithStatusZero) {
  struct Closer {
    const char* name;
    void (*close)(QWidget* window);
  };
  const Closer closers[] = {
      {"the close box", [](QWidget* window) { window->close(); }},
      {"Esc", [](QWidget* window) { QTest::keyClick(window->windowHandle(), Qt::Key_Escape); }},
  };
  for (const Closer& closer : closers) {
    SCOPED_TRACE(closer.name);
    // The exit statuses tell failures apart: 2 for no active window, 3 for a loop still running
    // after five seconds. Status 0 must come with the text "loop ended", which is printed after
    // RunMessageLoop returns, so an exit from within the loop would not pass.
    EXPECT_EXIT(
        {
          LoadWindow(kStartupWindow);
          QWidget* window = nullptr;
          for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->windowTitle() == QStringLiteral("Qorvane")) window = top;
          }
          if (window == nullptr || !QTest::qWaitForWindowActive(window)) std::_Exit(2);
          QTimer::singleShot(0, window, [&closer, window] { closer.close(window); });
          QTimer::singleShot(5000, [] { std::_Exit(3); });  // the loop did not end
          RunMessageLoop();
          std::fputs("loop ended\n", stderr);
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "loop ended");
  }
}

}  // namespace
}  // namespace qorvane::test
