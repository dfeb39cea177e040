// Word arrays: byte strings packed into big-endian 32-bit words, the form in
// which the SHA-1 of this engine takes its input and gives its digest.
#pragma once

#include <cstdint>

#include "platform/values.h"

namespace qorvane {

// A 1-based array of signed 32-bit words holding a string of bits, most
// significant bit first: bit p (from 0) is bit 31 - (p mod 32) of word
// (p div 32) + 1. Only the bit pattern of a word counts; a word whose top bit
// is set is a negative integer. The array does not record how many of its
// bits are meaningful. The arrays of one HMAC of a short message stay
// within 32 words, kept in place.
using WordArray = SmallVector<std::int32_t, 32>;

// Replaces `words` by (n div 4) + 1 words holding the n bytes big-endian,
// every bit after the last byte 0 (so a whole zero word ends the array when n
// is a multiple of 4). Takes at most 2^28 - 1 bytes: more ends the program.
void BytesToWords(const ByteSet& bytes, WordArray& words);

// Appends to `words` the words that BytesToWords makes of `bytes`, with the
// same limit: the join of an array and the packed bytes, built in place.
void AppendBytesAsWords(const ByteSet& bytes, WordArray& words);

// 4 bytes per word, most significant first; empty for an empty array.
ByteSet WordsToBytes(const WordArray& words);

}  // namespace qorvane
