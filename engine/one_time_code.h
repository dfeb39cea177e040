// The one-time code of a Base32 secret (RFC 6238 with HMAC-SHA-1, T0 = 0, a
// 30-second step, six digits).
#pragma once

#include "platform/values.h"

namespace qorvane {

// The six-digit code, with leading zeros, of the current 30-second step of
// the UTC clock for `secret`: 16 bytes, each "A" to "Z" or "2" to "7", which
// decode to a 10-byte key. Any other text gives the empty text, without
// reading the clock. Keeps nothing between calls.
Text ComputeOneTimeCode(const Text& secret);

}  // namespace qorvane
