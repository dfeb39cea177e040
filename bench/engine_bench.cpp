// The engine's speed beside liboath and OpenSSL's libcrypto, in one run.
//
// Each routine of the engine has one or two peers that do the same work on
// the same inputs (bench_inputs.h). Every benchmark first checks that its
// routine gives the right answer, against the peer library, and reports an
// error instead of a time when it does not. After the run a summary prints,
// from the times just measured, each routine's time and throughput beside
// its peer's, the ratios, and whether the project's speed targets are met.
//
// The summary is a measurement, not a test: the program exits 0 whether the
// targets are met or missed. It exits 2 only when a benchmark's own answer
// check failed, since its time would then be meaningless, and 1 for an
// unknown command-line flag.
//
// Times are CPU time per iteration (the console's bytes_per_second is
// computed from the same); with --benchmark_repetitions the summary takes
// the median of the repetitions. The console output is plain text; for JSON
// use --benchmark_out=<file> --benchmark_out_format=json.
#include <benchmark/benchmark.h>
#include <liboath/oath.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/params.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_inputs.h"
#include "engine/hmac_sha1.h"
#include "engine/one_time_code.h"
#include "engine/sha1.h"
#include "engine/word_array.h"
#include "platform/clock.h"

namespace {

using qorvane::ByteSet;
using qorvane::Text;
using qorvane::WordArray;
namespace inputs = qorvane::bench;

constexpr std::int64_t k64 = 64;
constexpr std::int64_t k4KiB = 4096;
constexpr std::int64_t k1MiB = 1 << 20;

std::int64_t FixedFileTime() { return inputs::kFileTime; }

const char* KeyChars() { return reinterpret_cast<const char*>(inputs::kKey.data()); }

ByteSet KeyBytes() { return ByteSet(inputs::kKey.begin(), inputs::kKey.end()); }

// The HMAC benchmarks' messages: the step counter for the one-time code's
// own 8 bytes, else a prefix of the fixed pseudo-random bytes.
std::vector<std::uint8_t> HmacMessage(std::size_t n) {
  if (n == 8) {
    const auto counter = inputs::StepCounter();
    return {counter.begin(), counter.end()};
  }
  const auto& all = inputs::MessageBytes();
  return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n)};
}

bool SameBytes(const ByteSet& ours, const unsigned char* theirs, std::size_t n) {
  return ours.size() == n && std::memcmp(ours.data(), theirs, n) == 0;
}

// liboath's code for the benchmark's key and time, the answer that ours must
// give; empty if liboath fails.
std::string LiboathCode() {
  char otp[7] = {};
  if (oath_totp_generate(KeyChars(), inputs::kKey.size(), static_cast<time_t>(inputs::kUnixSeconds),
                         30, 0, 6, otp) != OATH_OK) {
    return {};
  }
  return otp;
}

// --- The one-time code ---------------------------------------------------

void Ours_ComputeOneTimeCode(benchmark::State& state) {
  qorvane::SetFileTimeSource(&FixedFileTime);
  const Text secret = inputs::kSecret;
  const std::string expected = LiboathCode();
  if (expected.empty() || qorvane::ComputeOneTimeCode(secret) != expected) {
    state.SkipWithError("ComputeOneTimeCode differs from liboath's code");
  } else {
    for ([[maybe_unused]] auto _ : state) {
      Text code = qorvane::ComputeOneTimeCode(secret);
      benchmark::DoNotOptimize(code);
    }
  }
  qorvane::SetFileTimeSource(nullptr);
}
BENCHMARK(Ours_ComputeOneTimeCode);

// From the raw 10-byte key: liboath does not decode the Base32 text here.
void Liboath_TotpGenerate(benchmark::State& state) {
  const time_t now = static_cast<time_t>(inputs::kUnixSeconds);
  char otp[7] = {};
  for ([[maybe_unused]] auto _ : state) {
    const int rc = oath_totp_generate(KeyChars(), inputs::kKey.size(), now, 30, 0, 6, otp);
    benchmark::DoNotOptimize(rc);
    benchmark::DoNotOptimize(otp);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Liboath_TotpGenerate);

// From the Base32 text, as ours starts: decode, generate, free the key.
void Liboath_Base32DecodeTotpGenerate(benchmark::State& state) {
  const time_t now = static_cast<time_t>(inputs::kUnixSeconds);
  char otp[7] = {};
  for ([[maybe_unused]] auto _ : state) {
    char* key = nullptr;
    std::size_t keyLength = 0;
    int rc = oath_base32_decode(inputs::kSecret, sizeof inputs::kSecret - 1, &key, &keyLength);
    if (rc == OATH_OK) {
      rc = oath_totp_generate(key, keyLength, now, 30, 0, 6, otp);
    }
    std::free(key);
    benchmark::DoNotOptimize(rc);
    benchmark::DoNotOptimize(otp);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Liboath_Base32DecodeTotpGenerate);

// --- HMAC-SHA-1 ----------------------------------------------------------

void Ours_HmacSha1(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto bytes = HmacMessage(n);
  const ByteSet message(bytes.begin(), bytes.end());
  const ByteSet key = KeyBytes();
  unsigned char expected[EVP_MAX_MD_SIZE];
  unsigned int expectedLength = 0;
  HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), bytes.data(), n, expected,
       &expectedLength);
  if (!SameBytes(qorvane::HmacSha1(message, key), expected, expectedLength)) {
    state.SkipWithError("HmacSha1 differs from OpenSSL's HMAC");
    return;
  }
  for ([[maybe_unused]] auto _ : state) {
    ByteSet mac = qorvane::HmacSha1(message, key);
    benchmark::DoNotOptimize(mac);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(n));
}
BENCHMARK(Ours_HmacSha1)->Arg(8)->Arg(k4KiB)->Arg(k1MiB);

// The one-call HMAC(), which sets up a MAC context of its own every time.
void OpenSSL_HMAC(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto message = HmacMessage(n);
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int macLength = 0;
  for ([[maybe_unused]] auto _ : state) {
    const unsigned char* out = HMAC(EVP_sha1(), inputs::kKey.data(),
                                    static_cast<int>(inputs::kKey.size()), message.data(), n, mac,
                                    &macLength);
    benchmark::DoNotOptimize(out);
    benchmark::DoNotOptimize(mac);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(n));
}
BENCHMARK(OpenSSL_HMAC)->Arg(8)->Arg(k4KiB)->Arg(k1MiB);

// EVP_MAC with the HMAC fetched and the context made once: each iteration
// still keys the MAC afresh, as ours does, but pays no lookup.
void OpenSSL_EVP_MAC(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto message = HmacMessage(n);
  EVP_MAC* hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  EVP_MAC_CTX* context = hmac != nullptr ? EVP_MAC_CTX_new(hmac) : nullptr;
  char digestName[] = "SHA1";
  const OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
      OSSL_PARAM_construct_end()};
  if (context == nullptr || EVP_MAC_CTX_set_params(context, params) != 1) {
    state.SkipWithError("EVP_MAC HMAC-SHA1 unavailable");
  } else {
    unsigned char mac[EVP_MAX_MD_SIZE];
    std::size_t macLength = 0;
    for ([[maybe_unused]] auto _ : state) {
      const bool ok =
          EVP_MAC_init(context, inputs::kKey.data(), inputs::kKey.size(), nullptr) == 1 &&
          EVP_MAC_update(context, message.data(), n) == 1 &&
          EVP_MAC_final(context, mac, &macLength, sizeof mac) == 1;
      if (!ok) {
        state.SkipWithError("EVP_MAC failed");
        break;
      }
      benchmark::DoNotOptimize(mac);
      benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(n));
  }
  EVP_MAC_CTX_free(context);
  EVP_MAC_free(hmac);
}
BENCHMARK(OpenSSL_EVP_MAC)->Arg(8)->Arg(k4KiB)->Arg(k1MiB);

// --- SHA-1 ---------------------------------------------------------------

void Ours_Sha1Words(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto& all = inputs::MessageBytes();
  const ByteSet bytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
  const auto bitLength = static_cast<std::int32_t>(8 * n);
  WordArray message;
  qorvane::BytesToWords(bytes, message);
  WordArray digest;
  // Sha1Words pads the array in place. Padding is idempotent once the array
  // holds its P words: the end-of-message bit is ORed into a word that has it
  // already, and word P is set to L again. So the array is padded once here
  // and every iteration hashes the same P words, with no copy to restore;
  // the second call below checks that it gives the same digest.
  qorvane::Sha1Words(message, bitLength, digest);
  const std::size_t paddedWords = message.size();
  unsigned char expected[SHA_DIGEST_LENGTH];
  SHA1(all.data(), n, expected);
  if (!SameBytes(qorvane::WordsToBytes(digest), expected, sizeof expected)) {
    state.SkipWithError("Sha1Words differs from OpenSSL's SHA1");
    return;
  }
  qorvane::Sha1Words(message, bitLength, digest);
  if (message.size() != paddedWords ||
      !SameBytes(qorvane::WordsToBytes(digest), expected, sizeof expected)) {
    state.SkipWithError("Sha1Words on its own padded array gives another digest");
    return;
  }
  for ([[maybe_unused]] auto _ : state) {
    qorvane::Sha1Words(message, bitLength, digest);
    benchmark::DoNotOptimize(digest.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(n));
}
BENCHMARK(Ours_Sha1Words)->Arg(k64)->Arg(k4KiB)->Arg(k1MiB);

// The one-call SHA1().
void OpenSSL_SHA1(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const unsigned char* data = inputs::MessageBytes().data();
  unsigned char md[SHA_DIGEST_LENGTH];
  for ([[maybe_unused]] auto _ : state) {
    const unsigned char* out = SHA1(data, n, md);
    benchmark::DoNotOptimize(out);
    benchmark::DoNotOptimize(md);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(n));
}
BENCHMARK(OpenSSL_SHA1)->Arg(k64)->Arg(k4KiB)->Arg(k1MiB);

// EVP digest with the SHA-1 fetched and the context made once.
void OpenSSL_EVP_Digest(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const unsigned char* data = inputs::MessageBytes().data();
  EVP_MD* sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  if (sha1 == nullptr || context == nullptr) {
    state.SkipWithError("EVP SHA1 unavailable");
  } else {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int mdLength = 0;
    for ([[maybe_unused]] auto _ : state) {
      const bool ok = EVP_DigestInit_ex2(context, sha1, nullptr) == 1 &&
                      EVP_DigestUpdate(context, data, n) == 1 &&
                      EVP_DigestFinal_ex(context, md, &mdLength) == 1;
      if (!ok) {
        state.SkipWithError("EVP digest failed");
        break;
      }
      benchmark::DoNotOptimize(md);
      benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(n));
  }
  EVP_MD_CTX_free(context);
  EVP_MD_free(sha1);
}
BENCHMARK(OpenSSL_EVP_Digest)->Arg(k64)->Arg(k4KiB)->Arg(k1MiB);

// --- The summary -----------------------------------------------------------

// The console output, and beside it the CPU time per iteration of every
// run, by benchmark name ("Ours_Sha1Words/4096").
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  CollectingReporter() : benchmark::ConsoleReporter(OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) {
        continue;
      }
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) {
        name += "/" + run.run_name.args;
      }
      if (run.error_occurred) {
        failed_.push_back(name + ": " + run.error_message);
        continue;
      }
      if (run.iterations > 0) {
        times_[name].push_back(run.cpu_accumulated_time / static_cast<double>(run.iterations));
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Seconds per iteration, the median over repetitions; none if the
  // benchmark did not run (filtered out) or failed.
  std::optional<double> Seconds(const std::string& name) const {
    const auto found = times_.find(name);
    if (found == times_.end() || found->second.empty()) {
      return std::nullopt;
    }
    std::vector<double> sorted = found->second;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t mid = sorted.size() / 2;
    return sorted.size() % 2 == 1 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
  }

  const std::vector<std::string>& Failed() const { return failed_; }

 private:
  std::map<std::string, std::vector<double>> times_;
  std::vector<std::string> failed_;
};

std::string FormatTime(double seconds) {
  char text[32];
  if (seconds < 1e-6) {
    std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
  } else if (seconds < 1e-3) {
    std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
  }
  return text;
}

std::string FormatRate(double bytes, double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB/s", bytes / seconds / (1024.0 * 1024.0));
  return text;
}

struct Pair {
  const char* label;
  std::string ours;
  std::string theirs;
  std::int64_t bytes;  // per call, 0 for the one-time code
};

void PrintPairs(const CollectingReporter& r, const std::vector<Pair>& pairs) {
  std::printf("%-44s %12s %12s %10s %10s %14s %14s\n", "ours vs theirs", "ours", "theirs",
              "time o/t", "speed o/t", "ours rate", "theirs rate");
  for (const Pair& p : pairs) {
    const auto ours = r.Seconds(p.ours);
    const auto theirs = r.Seconds(p.theirs);
    if (!ours || !theirs) {
      std::printf("%-44s %12s\n", p.label, "n/a (not run or failed)");
      continue;
    }
    std::printf("%-44s %12s %12s %10.3f %10.3f", p.label, FormatTime(*ours).c_str(),
                FormatTime(*theirs).c_str(), *ours / *theirs, *theirs / *ours);
    if (p.bytes > 0) {
      const auto b = static_cast<double>(p.bytes);
      std::printf(" %14s %14s", FormatRate(b, *ours).c_str(), FormatRate(b, *theirs).c_str());
    }
    std::printf("\n");
  }
}

// The faster (smaller time) of two peers, with its name.
std::optional<std::pair<double, std::string>> Faster(const CollectingReporter& r,
                                                     const std::string& a, const std::string& b) {
  const auto ta = r.Seconds(a);
  const auto tb = r.Seconds(b);
  if (ta && (!tb || *ta <= *tb)) {
    return std::make_pair(*ta, a);
  }
  if (tb) {
    return std::make_pair(*tb, b);
  }
  return std::nullopt;
}

void PrintTarget(const char* what, std::optional<double> value, const char* measure, bool met) {
  if (!value) {
    std::printf("  n/a   %s: not measured in this run\n", what);
    return;
  }
  std::printf("  %-5s %s: %s %.3f\n", met ? "PASS" : "MISS", what, measure, *value);
}

void PrintSummary(const CollectingReporter& r) {
  std::printf("\n=== Qorvane engine beside liboath and OpenSSL (CPU time per call) ===\n");
  std::printf("time o/t = our time / theirs (below 1: ours is faster); "
              "speed o/t = their time / ours (our throughput as a share of theirs)\n\n");

  PrintPairs(r, {
      {"ComputeOneTimeCode | oath_totp_generate", "Ours_ComputeOneTimeCode",
       "Liboath_TotpGenerate", 0},
      {"ComputeOneTimeCode | base32_decode+totp", "Ours_ComputeOneTimeCode",
       "Liboath_Base32DecodeTotpGenerate", 0},
      {"HmacSha1 8 B | HMAC()", "Ours_HmacSha1/8", "OpenSSL_HMAC/8", 8},
      {"HmacSha1 8 B | EVP_MAC", "Ours_HmacSha1/8", "OpenSSL_EVP_MAC/8", 8},
      {"HmacSha1 4 KiB | HMAC()", "Ours_HmacSha1/4096", "OpenSSL_HMAC/4096", k4KiB},
      {"HmacSha1 4 KiB | EVP_MAC", "Ours_HmacSha1/4096", "OpenSSL_EVP_MAC/4096", k4KiB},
      {"HmacSha1 1 MiB | HMAC()", "Ours_HmacSha1/1048576", "OpenSSL_HMAC/1048576", k1MiB},
      {"HmacSha1 1 MiB | EVP_MAC", "Ours_HmacSha1/1048576", "OpenSSL_EVP_MAC/1048576", k1MiB},
      {"Sha1Words 64 B | SHA1()", "Ours_Sha1Words/64", "OpenSSL_SHA1/64", k64},
      {"Sha1Words 64 B | EVP digest", "Ours_Sha1Words/64", "OpenSSL_EVP_Digest/64", k64},
      {"Sha1Words 4 KiB | SHA1()", "Ours_Sha1Words/4096", "OpenSSL_SHA1/4096", k4KiB},
      {"Sha1Words 4 KiB | EVP digest", "Ours_Sha1Words/4096", "OpenSSL_EVP_Digest/4096", k4KiB},
      {"Sha1Words 1 MiB | SHA1()", "Ours_Sha1Words/1048576", "OpenSSL_SHA1/1048576", k1MiB},
      {"Sha1Words 1 MiB | EVP digest", "Ours_Sha1Words/1048576", "OpenSSL_EVP_Digest/1048576",
       k1MiB},
  });

  std::printf("\nTargets (the OpenSSL peer is the faster of its two forms):\n");

  const auto otp = r.Seconds("Ours_ComputeOneTimeCode");
  const auto totp = r.Seconds("Liboath_TotpGenerate");
  const auto decodeTotp = r.Seconds("Liboath_Base32DecodeTotpGenerate");
  {
    std::optional<double> ratio;
    if (otp && totp) ratio = *otp / *totp;
    PrintTarget("ComputeOneTimeCode no slower per call than oath_totp_generate", ratio,
                "time ours/theirs =", ratio && *ratio <= 1.0);
  }
  {
    std::optional<double> ratio;
    if (otp && decodeTotp) ratio = *otp / *decodeTotp;
    PrintTarget("ComputeOneTimeCode no slower per call than oath_base32_decode+oath_totp_generate",
                ratio, "time ours/theirs =", ratio && *ratio <= 1.0);
  }

  const auto shaOurs = r.Seconds("Ours_Sha1Words/1048576");
  const auto shaTheirs = Faster(r, "OpenSSL_SHA1/1048576", "OpenSSL_EVP_Digest/1048576");
  {
    std::optional<double> share;
    if (shaOurs && shaTheirs) share = shaTheirs->first / *shaOurs;
    PrintTarget("Sha1Words at 1 MiB >= 0.5 of OpenSSL's SHA-1 throughput", share,
                "share =", share && *share >= 0.5);
  }
  const auto hmacOurs = r.Seconds("Ours_HmacSha1/1048576");
  const auto hmacTheirs = Faster(r, "OpenSSL_HMAC/1048576", "OpenSSL_EVP_MAC/1048576");
  {
    std::optional<double> share;
    if (hmacOurs && hmacTheirs) share = hmacTheirs->first / *hmacOurs;
    PrintTarget("HmacSha1 at 1 MiB >= 0.4 of OpenSSL's HMAC throughput", share, "share =",
                share && *share >= 0.4);
  }

  // Throughput at 1 MiB over that at 4 KiB: within 15% either way.
  const auto scaling = [&](const char* what, const std::string& small, const std::string& large) {
    const auto ts = r.Seconds(small);
    const auto tl = r.Seconds(large);
    std::optional<double> ratio;
    if (ts && tl) ratio = (static_cast<double>(k1MiB) / *tl) / (static_cast<double>(k4KiB) / *ts);
    PrintTarget(what, ratio, "throughput 1 MiB / 4 KiB =",
                ratio && *ratio >= 0.85 && *ratio <= 1.15);
  };
  scaling("Sha1Words throughput at 1 MiB within 15% of that at 4 KiB", "Ours_Sha1Words/4096",
          "Ours_Sha1Words/1048576");
  scaling("HmacSha1 throughput at 1 MiB within 15% of that at 4 KiB", "Ours_HmacSha1/4096",
          "Ours_HmacSha1/1048576");

  if (shaTheirs) std::printf("  (SHA-1 peer at 1 MiB: %s)\n", shaTheirs->second.c_str());
  if (hmacTheirs) std::printf("  (HMAC peer at 1 MiB: %s)\n", hmacTheirs->second.c_str());

  if (!r.Failed().empty()) {
    std::printf("\nBenchmarks whose answer check failed (their times are not used):\n");
    for (const auto& line : r.Failed()) {
      std::printf("  ERROR %s\n", line.c_str());
    }
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  if (oath_init() != OATH_OK) {
    std::fprintf(stderr, "liboath failed to initialise\n");
    return 1;
  }
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintSummary(reporter);
  oath_done();
  return reporter.Failed().empty() ? 0 : 2;
}
