#include "engine/hmac_sha1.h"

#include "engine/sha1.h"
#include "engine/word_array.h"

namespace qorvane {
namespace {

constexpr std::int32_t kBlockBytes = 64;
constexpr std::int32_t kBlockWords = 16;
constexpr std::int32_t kInnerPad = 0x36363636;  // RFC 2104's ipad byte in each byte place
constexpr std::int32_t kOuterPad = 0x5C5C5C5C;  // and its opad byte
// 512 bits of outer pad and 160 bits of inner digest.
constexpr std::int32_t kOuterBitLength = 672;
// 512 + 8n and 8k must stay within the SHA-1's bit length.
constexpr std::int32_t kMaxMessageBytes = (kSha1MaxBitLength - 512) / 8;
constexpr std::int32_t kMaxHashedKeyBytes = kSha1MaxBitLength / 8;

}  // namespace

ByteSet HmacSha1(const ByteSet& message, const ByteSet& key) {
  const std::int32_t n = BytesLength(message);
  const std::int32_t k = BytesLength(key);
  if (n > kMaxMessageBytes || k > kMaxHashedKeyBytes) {
    FatalRuntimeError("HmacSha1: message or key too long");
  }

  WordArray keyWords;
  BytesToWords(key, keyWords);
  if (k > kBlockBytes) {
    Sha1Words(keyWords, 8 * k, keyWords);
  }
  if (ElementCount(keyWords) < kBlockWords) {
    Redimension(keyWords, kBlockWords, true);
  }

  // A 64-byte key has a 17th word, always zero; only words 1 to 16 enter.
  WordArray inner(kBlockWords);
  WordArray outer(kBlockWords);
  for (std::int32_t i = 1; i <= kBlockWords; ++i) {
    inner[i - 1] = BitXor(keyWords[i - 1], kInnerPad);
    outer[i - 1] = BitXor(keyWords[i - 1], kOuterPad);
  }

  // The inner block array: the pad words, then the message's words, so that
  // its first byte is the top byte of word 17. The message's zero tail words
  // lie past the bit length, where the SHA-1 counts them as its zero fill.
  // The array is reserved with room for the block of padding that the SHA-1
  // may add, so that a long message is packed once and never copied.
  inner.reserve(kBlockWords + static_cast<std::size_t>(n / 4 + 1) + kBlockWords);
  AppendBytesAsWords(message, inner);
  WordArray innerDigest;
  Sha1Words(inner, 512 + 8 * n, innerDigest);

  AppendArray(outer, innerDigest);
  WordArray outerDigest;
  Sha1Words(outer, kOuterBitLength, outerDigest);
  return WordsToBytes(outerDigest);
}

}  // namespace qorvane
