// The start-up window: its form description and the references by which the
// handlers address its controls.
#pragma once

#include <cstdint>
#include <span>

#include "platform/form.h"
#include "platform/runtime.h"

namespace qorvane {

inline constexpr std::uint32_t kStartupWindow = 0x00010001;

// The controls, by the names that the form gives them.
inline constexpr ControlReference 图片框1{kStartupWindow, 0x00020001};    // the icon
inline constexpr ControlReference 透明标签1{kStartupWindow, 0x00020002};  // draws nothing
inline constexpr ControlReference 按钮2{kStartupWindow, 0x00020003};      // "清"
inline constexpr ControlReference 按钮1{kStartupWindow, 0x00020004};      // "Go"
inline constexpr ControlReference 编辑框2{kStartupWindow, 0x00020005};    // the secret box
inline constexpr ControlReference 编辑框1{kStartupWindow, 0x00020006};    // the code box
inline constexpr ControlReference 进度条1{kStartupWindow, 0x00020007};    // the step's progress
inline constexpr ControlReference 时钟1{kStartupWindow, 0x00020008};      // the one-second tick

// The window and its eight controls, built once on first use.
const FormDescription& ProgramForm();

// The program's icon: a complete icon file of one image, 47 x 48 at 32 bits
// per pixel with alpha and a mask.
std::span<const std::uint8_t> ProgramIconFile();

}  // namespace qorvane
