// The program's entry: the start-up order, from the runtime to the message
// loop; the program ends when its window has closed.
#include "platform/runtime.h"
#include "window/code_window.h"
#include "window/form_description.h"

#ifndef QORVANE_VERSION
#define QORVANE_VERSION "0"
#endif

namespace {

// The program's global initialiser and exit routine: nothing to set up and
// nothing to save.
void GlobalInit() {}
void ExitRoutine() {}

}  // namespace

int main() {
  using namespace qorvane;
  InitRuntime({.name = "Qorvane",
               .version = QORVANE_VERSION,
               .desktopFileName = "qorvane",
               .icon = ProgramIconFile()},
              ProgramForm());
  GlobalInit();
  RegisterExitRoutine(ExitRoutine);
  StartupRoutine();
  LoadWindow(kStartupWindow);
  RunMessageLoop();
  return 0;
}
