#include "engine/one_time_code.h"

#include "engine/bit_text.h"
#include "engine/hmac_sha1.h"
#include "engine/unix_time.h"

namespace qorvane {
namespace {

constexpr std::int32_t kSecretBytes = 16;
constexpr std::int32_t kGroupBytes = 8;  // eight characters decode to five bytes
constexpr std::int32_t kStepSeconds = 30;

bool IsBase32Character(Byte c) { return (c >= 'A' && c <= 'Z') || (c >= '2' && c <= '7'); }

// RFC 4648's values: "A" to "Z" are 0 to 25 and "2" to "7" are 26 to 31.
std::int32_t CharacterValue(Byte c) { return c >= 'A' ? c - 65 : c - 24; }

// Appends the bytes of the group of eight characters that starts at byte
// `first`: their 5-bit values joined as one bit text, cut into slices of 8.
void DecodeGroup(const ByteSet& bytes, std::int32_t first, ByteSet& key) {
  Text bits;
  bits.reserve(5 * kGroupBytes);
  for (std::int32_t j = first; j < first + kGroupBytes; ++j) {
    bits += ToBinaryText5(CharacterValue(ByteAt(bytes, j)));
  }
  const std::int32_t L = TextLength(bits);
  for (std::int32_t m = 1; m <= L / 8; ++m) {
    const std::int32_t n = BinaryTextToInteger(MidText(bits, 8 * m - 7, 8));
    AppendBytes(key, ToBytes(ToByte(n)));
  }
}

}  // namespace

Text ComputeOneTimeCode(const Text& secret) {
  if (TextLength(secret) != kSecretBytes) {
    return {};
  }
  const ByteSet bytes = ToBytes(secret);
  // Every byte is checked: a byte outside the alphabet would still decode to
  // some key, and the code of that key would be shown as if it were right.
  for (std::int32_t i = 1; i <= kSecretBytes; ++i) {
    if (!IsBase32Character(ByteAt(bytes, i))) {
      return {};
    }
  }
  ByteSet key;
  DecodeGroup(bytes, 1, key);
  DecodeGroup(bytes, 1 + kGroupBytes, key);

  // The step number is the low 32 bits of T / 30 truncated toward zero; the
  // counter's high four bytes stay zero.
  const std::int64_t T = UnixSecondsNow();
  const std::int32_t step = ToInteger(static_cast<double>(T) / kStepSeconds);
  const ByteSet counter = JoinBytes(ByteSet(4, 0), ReverseBytes(ToBytes(step)));

  const ByteSet digest = HmacSha1(counter, key);
  // Dynamic truncation (RFC 4226): four bytes from the offset that the low
  // nibble of the last byte gives, big-endian, top bit cleared. The offset is
  // at most 15, so the last byte is never among the four.
  const std::int32_t offset = BitAnd(ByteAt(digest, BytesLength(digest)), 15);
  const ByteSet picked = BytesLeft(BytesRight(digest, BytesLength(digest) - offset), 4);
  const std::int32_t value =
      BitAnd(ReadBytesValue(ReverseBytes(picked), ValueType::kInteger32), 0x7FFFFFFF);
  const std::int32_t number = ToInteger(Remainder(static_cast<double>(value), Power(10, 6)));

  const Text digits = ToText(number);
  return RepeatText(6 - TextLength(digits), "0") + digits;
}

}  // namespace qorvane
