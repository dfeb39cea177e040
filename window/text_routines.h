// Two text routines of the window's handlers.
#pragma once

#include <cstdint>

#include "platform/values.h"

namespace qorvane {

// The bytes between the first `front` delimiter that begins at or after byte
// `start` (1 and below: the first byte) and the first `back` delimiter after
// it; the empty text when either is missing or nothing lies between. In
// either delimiter the word "#引号" stands for a double quote. With
// `ignoreCase`, A-Z match a-z. Both searches step over two-byte characters,
// so they find nothing that begins inside one.
Text TextBetween(const Text& text, const Text& front, const Text& back, std::int32_t start = 0,
                 bool ignoreCase = false);

// Empties `parts` and gives it one element per character of `text`: one
// byte; two when the first is 0x81 to 0xFF and not the last byte; or CR LF.
// Returns the number of elements.
std::int32_t SplitCharacters(const Text& text, TextArray& parts);

}  // namespace qorvane
