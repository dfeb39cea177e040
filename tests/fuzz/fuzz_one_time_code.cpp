// Fuzzes ComputeOneTimeCode against liboath.
//
// Input: 8 bytes of clock count (100-ns units since 1601-01-01, least
// significant byte first, the top bit cleared: the range of the system
// clock), then the secret text (the rest, any bytes).
//
// For each input the code must be "" or six ASCII digits; "" whenever the
// text is not 16 bytes or holds a byte outside "A"-"Z" and "2"-"7"; and for
// an accepted text, liboath's code for the key that liboath decodes from it,
// at the Unix time of the clock count.
//
// The Unix time. The engine takes whole seconds since 1970, truncated toward
// zero, from the count after a trip through a double; that rounds the count
// to the double's precision (16 units today, up to 1024 near the top of the
// range), so within a few hundred units of a whole second it may land on
// either side. The time here is worked out exactly in integers; when the
// count lies within that margin of a second's edge, the second across the
// edge is accepted as well, and nowhere else.
//
// The counter. From 1970 until the step number reaches 2^32 (the year 6053)
// the code is RFC 6238's, and is compared with oath_totp_generate (step 30,
// start 0). Outside that range the engine keeps the low 32 bits of the step
// number, truncated toward zero, in a counter whose high four bytes are 0,
// where RFC 6238 would carry the whole step; there the code is compared with
// oath_hotp_generate on that 32-bit counter.
#include <liboath/oath.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/one_time_code.h"
#include "platform/clock.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

using qorvane::fuzz::Fail;
using qorvane::fuzz::Hex;

constexpr std::int64_t kEpochFileTime = 116444736000000000;  // 1970-01-01 in 100-ns units
constexpr std::int64_t kUnitsPerSecond = 10000000;
constexpr std::int64_t kStepSeconds = 30;
constexpr std::int64_t kStepLimit = std::int64_t{1} << 32;

std::int64_t clockCount = 0;
std::int64_t FuzzedFileTime() { return clockCount; }

bool IsBase32(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= '2' && c <= '7'); }

bool Accepted(const std::string& secret) {
  if (secret.size() != 16) return false;
  for (const char c : secret) {
    if (!IsBase32(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool IsSixDigits(const std::string& code) {
  if (code.size() != 6) return false;
  for (const char c : code) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Distance between neighbouring doubles at the magnitude of `count`: 1 below
// 2^53, doubling with each power of two above.
std::int64_t DoubleSpacing(std::int64_t count) {
  std::int64_t spacing = 1;
  for (int e = 53; e < 63 && count >= (std::int64_t{1} << e); ++e) spacing <<= 1;
  return spacing;
}

// The Unix seconds that the count may give: the exact whole seconds,
// truncated toward zero, and the neighbour across the nearer edge of the
// second when the count lies within the rounding margin of it.
std::vector<std::int64_t> CandidateSeconds(std::int64_t count) {
  const std::int64_t units = count - kEpochFileTime;  // count >= 0: no overflow
  const std::int64_t sign = units < 0 ? -1 : 1;
  const std::int64_t magnitude = units < 0 ? -units : units;
  const std::int64_t whole = magnitude / kUnitsPerSecond;
  const std::int64_t rest = magnitude % kUnitsPerSecond;
  // The count's own rounding, that of the subtraction, and that of the
  // division by 10^7 (at most a few hundred units at these magnitudes).
  const std::int64_t margin = 8 * DoubleSpacing(count) + 4096;
  std::vector<std::int64_t> seconds = {sign * whole};
  if (rest >= kUnitsPerSecond - margin) seconds.push_back(sign * (whole + 1));
  if (rest <= margin && whole >= 1) seconds.push_back(sign * (whole - 1));
  return seconds;
}

// liboath's code for `key` at Unix time `t`.
std::string ReferenceCode(const std::string& key, std::int64_t t) {
  char otp[7] = {};
  int rc = OATH_OK;
  if (t >= 0 && t / kStepSeconds < kStepLimit) {
    rc = oath_totp_generate(key.data(), key.size(), static_cast<time_t>(t), 30, 0, 6, otp);
  } else {
    const auto counter = static_cast<std::uint32_t>(static_cast<std::uint64_t>(t / kStepSeconds));
    rc = oath_hotp_generate(key.data(), key.size(), counter, 6, false,
                            OATH_HOTP_DYNAMIC_TRUNCATION, otp);
  }
  if (rc != OATH_OK) {
    Fail("liboath failed to generate a code: " + std::string(oath_strerror(rc)));
  }
  return otp;
}

std::string Describe(const std::string& secret) {
  return "secret " + Hex(reinterpret_cast<const std::uint8_t*>(secret.data()), secret.size()) +
         " at count " + std::to_string(clockCount);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (oath_init() != OATH_OK) Fail("liboath failed to initialise");
  qorvane::SetFileTimeSource(&FuzzedFileTime);
  // A known answer, so that a fault in how liboath is called cannot pass for
  // agreement: RFC 6238's SHA-1 key at T = 59 gives 94287082; six digits
  // are its last six.
  if (ReferenceCode("12345678901234567890", 59) != "287082") {
    Fail("liboath reference: RFC 6238 at T = 59");
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qorvane::fuzz::InputReader input(data, size);
  clockCount = static_cast<std::int64_t>(input.Unsigned(8) & 0x7FFFFFFFFFFFFFFFu);
  std::size_t length = 0;
  const std::uint8_t* text = input.Take(input.Remaining(), length);
  const std::string secret(reinterpret_cast<const char*>(text), length);

  const std::string code = qorvane::ComputeOneTimeCode(secret);
  if (!code.empty() && !IsSixDigits(code)) {
    Fail("code \"" + code + "\" is neither empty nor six digits, " + Describe(secret));
  }
  if (!Accepted(secret)) {
    if (!code.empty()) Fail("code \"" + code + "\" for a rejected " + Describe(secret));
    return 0;
  }
  if (code.empty()) Fail("no code for an accepted " + Describe(secret));

  char* key = nullptr;
  std::size_t keyLength = 0;
  const int rc = oath_base32_decode(secret.data(), secret.size(), &key, &keyLength);
  if (rc != OATH_OK || keyLength != 10) {
    std::free(key);
    Fail("liboath could not decode the accepted " + Describe(secret));
  }
  const std::string decoded(key, keyLength);
  std::free(key);

  std::string expected;
  for (const std::int64_t t : CandidateSeconds(clockCount)) {
    const std::string reference = ReferenceCode(decoded, t);
    if (reference == code) return 0;
    if (!expected.empty()) expected += " or ";
    expected += reference + " (Unix time " + std::to_string(t) + ")";
  }
  Fail("code " + code + " for " + Describe(secret) + ", key " +
       Hex(reinterpret_cast<const std::uint8_t*>(decoded.data()), decoded.size()) +
       "; liboath gives " + expected);
}
