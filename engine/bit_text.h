// Bit texts and byte reversal: the small conversions of the one-time code.
#pragma once

#include <cstdint>

#include "platform/values.h"

namespace qorvane {

// `n` in base 2, most significant digit first, made up to at least five
// characters with "0" in front: 0 gives "00000", 32 gives "100000". A
// negative n gives its decimal text with its minus sign, made up the same
// way ("000-1"); one of five or more characters comes back alone.
Text ToBinaryText5(std::int32_t n);

// `s` read as base-2 digits: the last byte has weight 1, the one before it 2,
// and so on; each byte counts with its decimal digit value (0 for a byte that
// is not a digit), and the sum keeps its low 32 bits. "" gives 0.
std::int32_t BinaryTextToInteger(const Text& s);

// The bytes of `b` in reverse order.
ByteSet ReverseBytes(const ByteSet& b);

}  // namespace qorvane
