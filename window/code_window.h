// The start-up routines and the small handlers of the start-up window.
#pragma once

#include <cstdint>

namespace qorvane {

// Raised once when the window and its controls exist, before it is shown:
// puts the keyboard focus into the secret box.
void WindowCreated();

// "清": empties the secret box. The code box keeps its code, and the focus
// stays on the button.
void ClearSecretClick();

// Run once by the entry before the start-up window is loaded; returns 0.
std::int32_t StartupRoutine();

// Does nothing; StartupRoutine calls it.
void EmptyInitRoutine();

}  // namespace qorvane
