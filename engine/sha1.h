// SHA-1 (FIPS 180-4) over word arrays, and the 32-bit word operations it is
// built from. Every value is a signed 32-bit integer; the operations act on
// its two's-complement bit pattern.
#pragma once

#include <cstdint>

#include "engine/word_array.h"

namespace qorvane {

// The largest message length, in bits, that Sha1Words takes: L + 64 must
// still fit in a signed 32-bit integer.
inline constexpr std::int32_t kSha1MaxBitLength = 2147483583;  // 2^31 - 65

// Hashes the first `bitLength` bits of `message` into `digest` (5 words, H0
// to H4). `message` is padded in place: it grows to P = 16 * ((L + 64) div 512
// + 1) words, gets the end-of-message bit after bit L and L in word P.
// `digest` is written only after the last block, so one array may be passed
// as both. Precondition: 0 <= L <= kSha1MaxBitLength, at most P words, every
// bit after bit L zero. A length outside that range ends the program; so does
// an array whose words beyond P would not fill whole blocks.
void Sha1Words(WordArray& message, std::int32_t bitLength, WordArray& digest);

// x rotated left by n places; n = 0 and n = 32 both give x.
std::int32_t RotateLeft(std::int32_t x, std::int32_t n);

// x shifted right by (n mod 32) places, zeros entering at the top.
std::int32_t ShiftRightLogical(std::int32_t x, std::int32_t n);

// f of step t: choose below 20, parity below 40, majority below 60, parity
// from 60 on (any larger t); a negative t takes the first row.
std::int32_t Sha1RoundFunction(std::int32_t t, std::int32_t b, std::int32_t c, std::int32_t d);

// x + y modulo 2^32.
std::int32_t SafeAdd(std::int32_t x, std::int32_t y);

// K of step t, with the thresholds of Sha1RoundFunction.
std::int32_t Sha1RoundConstant(std::int32_t t);

}  // namespace qorvane
