// The window operations of the runtime: it builds a window from a form
// description, raises the controls' events by calling the bound handlers on
// the one thread of the program, and reads and writes controls' properties.
// Texts cross this boundary as GBK; the conversion to the window system's
// characters happens inside.
#pragma once

#include <cstdint>
#include <span>

#include "platform/form.h"
#include "platform/values.h"

namespace qorvane {

// Addresses a control: the window's identifier and the control's, both fixed
// by the form description.
struct ControlReference {
  std::uint32_t window = 0;
  std::uint32_t control = 0;
};

// Property numbers, each kind numbering its own.
namespace property {
inline constexpr std::int32_t kEditContent = 8;       // edit box: the text in the box
inline constexpr std::int32_t kProgressMinimum = 11;  // progress bar
inline constexpr std::int32_t kProgressMaximum = 12;
inline constexpr std::int32_t kProgressPosition = 13;
}  // namespace property

// What the window system shows of the program beside its windows.
struct ProgramIdentity {
  const char* name = "";             // application name
  const char* version = "";          // application version
  const char* desktopFileName = "";  // the desktop entry, so task bars find the icon
  std::span<const Byte> icon;        // a complete icon file: caption bar and task bar
};

// Prepares the runtime and takes the program's form description, whose
// event bindings it attaches to the program's handlers. Call once, first.
// The program takes no command line. `form` must outlive the runtime.
void InitRuntime(const ProgramIdentity& program, const FormDescription& form);

// Records a routine to be called when the program ends.
void RegisterExitRoutine(Handler routine);

// Builds the window `windowId` and its controls, centred on the screen when
// its settings say so (its timers start counting), shows each control whose
// visible flag is set, raises the window's event 0 (created) and then shows
// the window, leaving the focus where the handler put it. When the window
// cannot be built, shows the fatal message "载入启动窗口失败" and ends the
// program with a non-zero status.
void LoadWindow(std::uint32_t windowId);

// Handles the window system's messages and raises the controls' events until
// no window of the program is left; returns at once when there is none.
void RunMessageLoop();

// The present text of an edit box's content (8): exactly as typed, also
// from a password box. Any other control or property gives the empty text.
Text ReadProperty(ControlReference control, std::int32_t number);

// Replaces the whole text of an edit box (8). Other pairs are ignored.
void WriteProperty(ControlReference control, std::int32_t number, const Text& value);

// Sets a progress bar's minimum (11), maximum (12) or position (13). The value
// is limited to 0 to 32767 and stored. After a minimum or maximum the bar
// shows the range from the smaller to the larger stored value; after a
// position, the stored position raised to the stored minimum and then
// lowered to the stored maximum, so the stored maximum when the minimum lies
// above it. Other pairs are ignored.
void WriteProperty(ControlReference control, std::int32_t number, std::int32_t value);

// Gives the keyboard focus to the control.
void SetFocus(ControlReference control);

// Ends the program after showing `message` (GBK) as the runtime's fatal
// error; it is also written to standard error.
[[noreturn]] void FatalError(const Text& message);

// Test seam, reachable from code only: while set, fatal messages go to
// `sink` instead of a message box. nullptr restores the message box.
using FatalMessageSink = void (*)(const Text& message);
void SetFatalMessageSink(FatalMessageSink sink);

}  // namespace qorvane
