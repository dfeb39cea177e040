/*
 * Handles the start-up window's creation and its clear button, and supplies a start-up routine
 * that always reports 0.
 */
#include "window/code_window.h"

#include "platform/runtime.h"
#include "window/form_description.h"

namespace qorvane {

void WindowCreated() { SetFocus(编辑框2); }

void ClearSecretClick() { WriteProperty(编辑框2, property::kEditContent, Text()); }

std::int32_t StartupRoutine() {
  EmptyInitRoutine();
  return 0;
}

void EmptyInitRoutine() {}

}  // namespace qorvane
