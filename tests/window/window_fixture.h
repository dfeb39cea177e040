// The start-up window under test: a fixture that loads it with both clocks
// fixed, finds its widgets by their control names and destroys it after each
// test, plus the known codes and the bar's expected state after a tick.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <ostream>
#include <string>

#include "platform/clock.h"
#include "platform/runtime.h"
#include "window/code_refresh.h"
#include "window/form_description.h"

namespace qorvane::test {

inline constexpr std::int64_t kUnixEpochFileTime = 116444736000000000;

// The UTC clock's 100-ns count at Unix second `seconds`.
constexpr std::int64_t FileTimeAt(std::int64_t seconds) {
  return kUnixEpochFileTime + seconds * 10000000;
}

// Secrets and the codes they give at a Unix time, as the code box shows them.
inline constexpr char kHelloSecret[] = "JBSWY3DPEHPK3PXP";
inline constexpr char kHelloAt59[] = "996 554";
inline constexpr char kHelloAt0[] = "282 760";

// Both clocks of the program, fixed by the tests.
struct Clocks {
  inline static DateTime local{2024, 5, 17, 10, 23, 5};
  inline static std::int64_t fileTime = FileTimeAt(59);

  static DateTime Local() { return local; }
  static std::int64_t FileTime() { return fileTime; }
};

inline DateTime At(std::int32_t hour, std::int32_t minute, std::int32_t second) {
  return {2024, 5, 17, hour, minute, second};
}

// What the bar shows after a tick at second `s` of the minute: 1 to 29 for
// the first half of the minute, 31 to 59 for the second; empty at the first
// two seconds of each half (0 and 1, 30 and 31) and full at its last.
struct BarState {
  int minimum = 0;
  int maximum = 0;
  int value = 0;
  friend bool operator==(const BarState&, const BarState&) = default;
  friend std::ostream& operator<<(std::ostream& os, const BarState& b) {
    return os << "range " << b.minimum << ".." << b.maximum << " at " << b.value;
  }
};

inline BarState BarAfterTickAt(int s) {
  if (s <= 1) return {1, 29, 1};
  if (s <= 29) return {1, 29, s};
  if (s <= 31) return {31, 59, 31};
  return {31, 59, s};
}

inline BarState Shown(const QProgressBar* bar) {
  return {bar->minimum(), bar->maximum(), bar->value()};
}

class CodeWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clocks::local = At(10, 23, 5);
    Clocks::fileTime = FileTimeAt(59);
    SetLocalTimeSource(&Clocks::Local);
    SetFileTimeSource(&Clocks::FileTime);
    ForgetPreviousTick();

    LoadWindow(kStartupWindow);
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->windowTitle() == QStringLiteral("Qorvane")) window_ = top;
    }
    ASSERT_NE(window_, nullptr) << "no window titled Qorvane after LoadWindow";
    secret_ = Find<QLineEdit>("编辑框2");
    code_ = Find<QLineEdit>("编辑框1");
    go_ = Find<QPushButton>("按钮1");
    clear_ = Find<QPushButton>("按钮2");
    bar_ = Find<QProgressBar>("进度条1");
    picture_ = Find<QLabel>("图片框1");
    ASSERT_TRUE(secret_ && code_ && go_ && clear_ && bar_ && picture_);
    const auto timers = window_->findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(timers.size(), 1);
    timer_ = timers.front();

    // The focus as LoadWindow left it, before the window system had a say.
    focusAtLoad_ = window_->focusWidget();
    timerActiveAtLoad_ = timer_->isActive();
    // The tests tick by hand; a real tick at the wrong moment would move
    // the bar or refresh the code box under them.
    timer_->stop();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
  }

  void TearDown() override {
    delete window_.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    SetLocalTimeSource(nullptr);
    SetFileTimeSource(nullptr);
    ForgetPreviousTick();
  }

  template <typename Widget>
  Widget* Find(const char* utf8Name) const {
    return window_->findChild<Widget*>(QString::fromUtf8(utf8Name));
  }

  // A key as the window system delivers it: to the window, which hands it
  // to its focus widget after the shortcuts have had their chance.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window_->windowHandle(), key, modifiers);
  }

  static std::string Utf8(const QString& text) { return text.toStdString(); }
  static QWidget* Focus() { return QApplication::focusWidget(); }

  QPointer<QWidget> window_;
  QLineEdit* secret_ = nullptr;
  QLineEdit* code_ = nullptr;
  QPushButton* go_ = nullptr;
  QPushButton* clear_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QLabel* picture_ = nullptr;
  QTimer* timer_ = nullptr;
  QWidget* focusAtLoad_ = nullptr;
  bool timerActiveAtLoad_ = false;
};

}  // namespace qorvane::test
