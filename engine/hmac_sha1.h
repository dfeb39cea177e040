// HMAC-SHA-1 (RFC 2104, block 64 bytes, output 20 bytes).
#pragma once

#include "platform/values.h"

namespace qorvane {

// The 20-byte HMAC-SHA-1 of `message` under `key`; either may be empty, and
// neither is changed. A key longer than 64 bytes is replaced by its SHA-1.
// Lengths are bounded by the largest bit length that the SHA-1 takes: a
// message of more than 268,435,383 bytes, or a longer key of more than
// 268,435,447, ends the program.
ByteSet HmacSha1(const ByteSet& message, const ByteSet& key);

}  // namespace qorvane
