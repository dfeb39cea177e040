// The handlers that put the one-time code on the screen.
#pragma once

namespace qorvane {

// Every tick of the one-second timer: shows in the progress bar how much of
// the 30-second step has run (seconds 0 to 29 and 30 to 59 each in their own
// range, empty at the first two seconds and full at the last), and at
// seconds 0 and 30 refreshes the code box from the secret box. A tick that is
// the first of a new step at any other second, because the boundary's tick
// was late or missed, refreshes the code box too.
void TimerTick();

// "Go": refreshes the code box at once; leaves the progress bar alone.
void GoClick();

// Forgets the step of the previous tick, so that the next tick is handled as
// the first after start-up. For tests.
void ForgetPreviousTick();

}  // namespace qorvane
