/*
 * Builds the description of the start-up window and its controls as plain data, and ties the
 * window's events to the handlers that run it. Each control carries the id from its reference
 * constant, so a handler that reads or writes a property through that constant reaches the control
 * described here. The timer drives TimerTick, the two buttons call GoClick and ClearSecretClick,
 * and the window's creation calls WindowCreated. The description is assembled on the first call of
 * ProgramForm and then shared, read-only, by later callers.
 */
#include "window/form_description.h"

#include "window/code_refresh.h"
#include "window/code_window.h"

namespace qorvane {
namespace {

// Red is used only for the text of the code box; the label and the secret box write in black.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// Names and captions are GBK. A hex escape runs on over hex digits, so a
// digit after one stands in a literal of its own.
FormDescription BuildForm() {
  // Designated initialisers must follow the order in which the members are declared, and a member
  // left out takes its default, so a new entry has to keep the same sequence.
  FormDescription form;
  form.window = {
      .id = kStartupWindow,
      .name = "",
      .left = 50,  // not used: the window is centred
      .top = 50,
      .width = 214,
      .height = 251,
      .visible = true,
      .events = {{0, WindowCreated}},
      .settings =
          WindowSettings{
              .title = "Qorvane",
              .fixedFrame = true,
              .closeBox = true,
              .minimiseBox = false,
              .maximiseBox = false,
              .stayOnTop = false,
              .taskBarButton = true,
              .centred = true,
              .escCloses = true,
              .background = std::nullopt,
              .font = std::nullopt,
          },
  };

  // The boxes line up by arithmetic, so moving one means moving its neighbours: the secret box
  // ends at 29 + 150 = 179 and the clear button starts 4 further on, at 183; the code box ends at
  // 96 + 20 = 116 and the progress bar starts at 117. The progress bar's range of 0 to 60 holds
  // only until the first tick, when TimerTick sets 1 to 29 or 31 to 59. TimerTick also counts on
  // the timer's 1000 ms interval to meet seconds 0 and 30.
  form.controls = {
      {
          .id = 图片框1.control,
          .name = "\xCD\xBC\xC6\xAC\xBF\xF2"
                  "1",  // 图片框1
          .left = 80,
          .top = 8,
          .width = 48,
          .height = 48,
          .settings =
              PictureBoxSettings{
                  .border = false, .background = std::nullopt, .picture = ProgramIconFile()},
      },
      {
          .id = 透明标签1.control,
          .name = "\xCD\xB8\xC3\xF7\xB1\xEA\xC7\xA9"
                  "1",  // 透明标签1
          .left = 24,
          .top = 98,
          .width = 168,
          .height = 32,
          .settings = TransparentLabelSettings{.caption = "",
                                               .textColour = kBlack,
                                               .alignment = Alignment::kLeft,
                                               .wordWrap = true,
                                               .font = std::nullopt},
      },
      {
          .id = 按钮2.control,
          .name = "\xB0\xB4\xC5\xA5"
                  "2",  // 按钮2
          .left = 183,
          .top = 72,
          .width = 20,
          .height = 20,
          .tabStop = true,
          .events = {{0, ClearSecretClick}},
          .settings = ButtonSettings{.caption = "\xC7\xE5", .font = std::nullopt},  // 清
      },
      {
          .id = 按钮1.control,
          .name = "\xB0\xB4\xC5\xA5"
                  "1",  // 按钮1
          .left = 64,
          .top = 136,
          .width = 80,
          .height = 32,
          .tabStop = true,
          .events = {{0, GoClick}},
          .settings = ButtonSettings{.caption = "Go", .font = std::nullopt},
      },
      {
          .id = 编辑框2.control,
          .name = "\xB1\xE0\xBC\xAD\xBF\xF2"
                  "2",  // 编辑框2
          .left = 29,
          .top = 72,
          .width = 150,
          .height = 20,
          .tabStop = true,
          .settings = EditBoxSettings{.content = "",
                                      .textColour = kBlack,
                                      .background = kWhite,
                                      .font = FontSpec{16, 400, ""},
                                      .password = true,
                                      .border = true,
                                      .alignment = Alignment::kCentre,
                                      .hideSelection = true},
      },
      {
          .id = 编辑框1.control,
          .name = "\xB1\xE0\xBC\xAD\xBF\xF2"
                  "1",  // 编辑框1
          .left = 29,
          .top = 96,
          .width = 150,
          .height = 20,
          .tabStop = true,
          .settings = EditBoxSettings{.content = "",
                                      .textColour = kRed,
                                      .background = kWhite,
                                      .font = FontSpec{19, 400, ""},
                                      .password = false,
                                      .border = true,
                                      .alignment = Alignment::kCentre,
                                      .hideSelection = true},
      },
      {
          .id = 进度条1.control,
          .name = "\xBD\xF8\xB6\xC8\xCC\xF5"
                  "1",  // 进度条1
          .left = 29,
          .top = 117,
          .width = 150,
          .height = 10,
          .settings = ProgressBarSettings{.minimum = 0, .maximum = 60, .position = 0},
      },
      {
          .id = 时钟1.control,
          .name = "\xCA\xB1\xD6\xD3"
                  "1",  // 时钟1
          .left = 42,
          .top = 168,
          .width = 26,
          .height = 26,
          .visible = false,
          .events = {{0, TimerTick}},
          .settings = TimerSettings{.intervalMilliseconds = 1000},
      },
  };
  return form;
}

}  // namespace

// The function-local static is initialised on the first call, and that happens once even if
// threads race for it. The reference stays valid until the program exits, so callers may keep it.
const FormDescription& ProgramForm() {
  static const FormDescription form = BuildForm();
  return form;
}

}  // namespace qorvane
