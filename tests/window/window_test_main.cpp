// The window tests' own entry: Qt needs its application object, which the
// runtime creates, before any widget exists, and the offscreen platform so
// that the tests run without a display.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include "platform/runtime.h"
#include "window/form_description.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A death test runs in a fresh copy of this program rather than in a fork
  // of a process that already holds a window system connection.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
  qorvane::InitRuntime({.name = "Qorvane",
                        .version = "test",
                        .desktopFileName = "qorvane",
                        .icon = qorvane::ProgramIconFile()},
                       qorvane::ProgramForm());
  return RUN_ALL_TESTS();
}
