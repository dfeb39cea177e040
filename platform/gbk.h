// Conversion between the program's GBK texts and UTF-8, at the boundary to
// the window system. Uses the operating system's converter: iconv's "GBK"
// on Linux, code page 936 on Windows.
#pragma once

#include <string>

#include "platform/values.h"

namespace qorvane {

// Bytes that are not GBK each become U+FFFD.
std::string GbkToUtf8(const Text& text);

// A character that GBK cannot hold becomes "?". `utf8` must be valid UTF-8.
Text Utf8ToGbk(const std::string& utf8);

}  // namespace qorvane
