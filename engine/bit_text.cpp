#include "engine/bit_text.h"

#include <array>

namespace qorvane {

Text ToBinaryText5(std::int32_t n) {
  // The digits come out lowest first, and each goes in front of those
  // before it: they fill a buffer from its end, which is the text's front.
  // 31 digits at most, for n up to 2^31 - 1.
  std::array<char, 32> digits{};
  std::size_t front = digits.size();
  // A negative n never enters the loop: it keeps its decimal form.
  while (n > 1) {
    const std::int32_t d = ToInteger(Remainder(static_cast<double>(n), 2.0));
    n = ToInteger(IntegerDivide(static_cast<double>(n), 2.0));
    digits[--front] = static_cast<char>('0' + d);  // ToText of 0 or 1
  }
  Text s = ToText(n);
  s.append(digits.data() + front, digits.size() - front);
  Text padded = RepeatText(5 - TextLength(s), "0");
  padded += s;
  return padded;
}

std::int32_t BinaryTextToInteger(const Text& s) {
  const std::int32_t L = TextLength(s);
  std::int32_t v = 0;
  for (std::int32_t i = 1; i <= L; ++i) {
    const double d = ToNumber(MidText(s, i, 1));
    v = ToInteger(v + d * Power(2.0, L - i));
  }
  return v;
}

ByteSet ReverseBytes(const ByteSet& b) {
  ByteSet r;
  for (std::int32_t i = 1; i <= BytesLength(b); ++i) {
    r = JoinBytes(ToBytes(ByteAt(b, i)), r);
  }
  return r;
}

}  // namespace qorvane
