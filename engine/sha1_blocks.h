// The block loop of Sha1Words, in its two forms. Internal to the engine;
// its tests call both forms to show that they agree.
#pragma once

#include <array>
#include <cstdint>

#include "engine/word_array.h"

namespace qorvane::sha1_internal {

using HashState = std::array<std::int32_t, 5>;  // a to e

// Hashes every 16-word block of `message` (a whole number of blocks) into
// `state`, step by step with the word operations.
void HashBlocks(HashState& state, const WordArray& message);

// The same with the processor's SHA-1 instructions. Returns false, leaving
// `state` as it was, when the processor has none.
bool HashBlocksWithProcessor(HashState& state, const WordArray& message);

}  // namespace qorvane::sha1_internal
