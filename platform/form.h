// The form description: a window and its controls as data, which the
// runtime builds into a real window (see runtime.h). A program keeps one
// description; nothing about a particular control is known to the runtime
// beyond what its record says.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "platform/values.h"

namespace qorvane {

// An event handler of the program: no arguments, no result.
using Handler = void (*)();

struct EventBinding {
  std::int32_t event = 0;  // numbered from 0 within each kind of control
  Handler handler = nullptr;
};

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// A colour setting: a value, or nullopt for the default colour, which is the
// system's colour for the faces of buttons.
using Colour = std::optional<Rgb>;

// A font by the height of its characters in pixels (not of the whole
// character cell). An empty face name leaves the face to the system.
struct FontSpec {
  std::int32_t characterHeight = 0;
  std::int32_t weight = 400;  // 400 is normal
  Text faceName{};
};

enum class Alignment { kLeft, kCentre, kRight };

struct WindowSettings {
  Text title{};
  bool fixedFrame = true;  // the user cannot resize the window
  bool closeBox = true;    // with the system menu
  bool minimiseBox = false;
  bool maximiseBox = false;
  bool stayOnTop = false;
  bool taskBarButton = true;
  bool centred = true;     // centred on the primary screen when built; else at its left, top
  bool escCloses = false;  // Esc without Shift, Ctrl or Alt closes the window
  Colour background{};
  std::optional<FontSpec> font{};  // nullopt: the system's default font for controls
};

struct PictureBoxSettings {
  bool border = false;
  Colour background{};
  // A complete icon file of one image, drawn at its natural size in the
  // box's top-left corner; empty for no picture.
  std::span<const Byte> picture{};
};

struct TransparentLabelSettings {
  Text caption{};
  Rgb textColour{};
  Alignment alignment = Alignment::kLeft;
  bool wordWrap = true;
  std::optional<FontSpec> font{};
};

// A plain push button; none is a default button, so Enter clicks nothing.
struct ButtonSettings {
  Text caption{};
  std::optional<FontSpec> font{};
};

struct EditBoxSettings {
  Text content{};
  Rgb textColour{};
  Rgb background{255, 255, 255};
  std::optional<FontSpec> font{};
  bool password = false;  // each character shown as "*"
  bool border = true;     // a thin one-pixel border
  Alignment alignment = Alignment::kLeft;
  bool hideSelection = true;  // while the box does not have the focus
};

// Drawn as the system's progress bar: horizontal, no text.
struct ProgressBarSettings {
  std::int32_t minimum = 0;
  std::int32_t maximum = 100;
  std::int32_t position = 0;
};

struct TimerSettings {
  std::int32_t intervalMilliseconds = 1000;  // event 0 follows every expiry
};

// The settings of a control's kind; the kind is the type held.
using ControlSettings =
    std::variant<WindowSettings, PictureBoxSettings, TransparentLabelSettings, ButtonSettings,
                 EditBoxSettings, ProgressBarSettings, TimerSettings>;

struct ControlRecord {
  std::uint32_t id = 0;  // fixed by the form; with the window's id, a ControlReference
  Text name{};           // unique within the window; the window's own name is empty
  // The window's position is on the screen and its size its outer size,
  // frame included; a control's position is from the top-left corner of the
  // window's client area.
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool visible = true;
  bool disabled = false;
  bool tabStop = false;  // takes the focus when clicked, and belongs to the Tab cycle
  // The Tab cycle runs by ascending tab-order value; controls with equal
  // values follow each other in the reverse of the form's order.
  std::int32_t tabOrder = 0;
  std::vector<EventBinding> events{};
  ControlSettings settings{};
};

struct FormDescription {
  ControlRecord window{};  // holds WindowSettings
  // In the form's order; where controls overlap, each lies above those
  // before it.
  std::vector<ControlRecord> controls{};
};

}  // namespace qorvane
