// The block loop of SHA-1 on the x86 SHA extensions. sha1rnds4 does four
// steps at once on a, b, c, d (one register, a in the top lane) with e and
// the schedule words folded into its second operand; sha1nexte turns the a
// of four steps back into the next e; sha1msg1, sha1msg2 and an exclusive or
// extend the schedule four words at a time.
#include <utility>

#include "engine/sha1_blocks.h"

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__) || defined(_M_IX86)
#define QORVANE_X86 1
#include <immintrin.h>
#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#define QORVANE_SHA_TARGET
#else
#include <cpuid.h>
#define QORVANE_SHA_TARGET __attribute__((target("sha,sse4.1")))
#endif
#endif

namespace qorvane::sha1_internal {

#ifdef QORVANE_X86
namespace {

bool ProcessorHasSha() {
  unsigned leaf1[4] = {};
  unsigned leaf7[4] = {};
#if defined(_MSC_VER) && !defined(__clang__)
  int regs[4] = {};
  __cpuid(regs, 0);
  if (regs[0] < 7) return false;
  __cpuidex(regs, 1, 0);
  for (int i = 0; i < 4; ++i) leaf1[i] = static_cast<unsigned>(regs[i]);
  __cpuidex(regs, 7, 0);
  for (int i = 0; i < 4; ++i) leaf7[i] = static_cast<unsigned>(regs[i]);
#else
  if (__get_cpuid_max(0, nullptr) < 7) return false;
  __get_cpuid(1, &leaf1[0], &leaf1[1], &leaf1[2], &leaf1[3]);
  __get_cpuid_count(7, 0, &leaf7[0], &leaf7[1], &leaf7[2], &leaf7[3]);
#endif
  const bool ssse3 = (leaf1[2] >> 9) & 1;
  const bool sse41 = (leaf1[2] >> 19) & 1;
  const bool sha = (leaf7[1] >> 29) & 1;
  return ssse3 && sse41 && sha;
}

// One group of four steps, g = 0 to 19. m holds the schedule words of groups
// g to g + 3 (group g's in m[g % 4]); each group also advances the schedule
// of the groups ahead. e alternates between two registers: the one that
// takes this group's words, and the one that keeps a for the next group.
template <int g>
QORVANE_SHA_TARGET inline void Group(__m128i& abcd, __m128i& e0, __m128i& e1, __m128i (&m)[4]) {
  __m128i& e = (g % 2 == 0) ? e0 : e1;
  __m128i& next = (g % 2 == 0) ? e1 : e0;
  const __m128i w = m[g % 4];
  e = g == 0 ? _mm_add_epi32(e, w) : _mm_sha1nexte_epu32(e, w);
  next = abcd;
  if constexpr (g >= 3 && g <= 18) m[(g + 1) % 4] = _mm_sha1msg2_epu32(m[(g + 1) % 4], w);
  abcd = _mm_sha1rnds4_epu32(abcd, e, g / 5);
  if constexpr (g >= 1 && g <= 16) m[(g + 3) % 4] = _mm_sha1msg1_epu32(m[(g + 3) % 4], w);
  if constexpr (g >= 2 && g <= 17) m[(g + 2) % 4] = _mm_xor_si128(m[(g + 2) % 4], w);
}

template <int... g>
QORVANE_SHA_TARGET inline void AllGroups(__m128i& abcd, __m128i& e0, __m128i& e1, __m128i (&m)[4],
                                         std::integer_sequence<int, g...>) {
  (Group<g>(abcd, e0, e1, m), ...);
}

QORVANE_SHA_TARGET void HashOneBlock(__m128i& abcd, __m128i& e0, const std::int32_t* block) {
  const __m128i savedAbcd = abcd;
  const __m128i savedE = e0;
  // Word 4g of the block goes into the top lane; the words are already
  // big-endian values, so no byte swap.
  __m128i m[4];
  for (int j = 0; j < 4; ++j) {
    m[j] =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 4 * j)), 0x1B);
  }
  __m128i e1 = _mm_setzero_si128();
  AllGroups(abcd, e0, e1, m, std::make_integer_sequence<int, 20>{});
  // After group 19, e0 holds the a of step 75: the e of the block's end.
  e0 = _mm_sha1nexte_epu32(e0, savedE);
  abcd = _mm_add_epi32(abcd, savedAbcd);
}

QORVANE_SHA_TARGET void HashAllBlocks(HashState& state, const WordArray& message) {
  __m128i abcd = _mm_set_epi32(state[0], state[1], state[2], state[3]);
  __m128i e = _mm_set_epi32(state[4], 0, 0, 0);
  for (std::size_t i = 0; i < message.size(); i += 16) {
    HashOneBlock(abcd, e, message.data() + i);
  }
  alignas(16) std::int32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), abcd);
  state = {lanes[3], lanes[2], lanes[1], lanes[0], _mm_extract_epi32(e, 3)};
}

}  // namespace

bool HashBlocksWithProcessor(HashState& state, const WordArray& message) {
  static const bool available = ProcessorHasSha();
  if (!available) {
    return false;
  }
  HashAllBlocks(state, message);
  return true;
}

#else

bool HashBlocksWithProcessor(HashState&, const WordArray&) { return false; }

#endif

}  // namespace qorvane::sha1_internal
