// Fuzzes the engine's SHA-1 and HMAC-SHA-1 against OpenSSL's libcrypto.
//
// Input: 2 bytes key length selector, 4 bytes bit length selector, 1 byte of
// flags, then the key, then the message (the rest). Missing bytes read as 0.
//
// For each input:
//  - BytesToWords and WordsToBytes must pack and unpack the message exactly;
//  - Sha1Words on the message's first L bits (0 <= L <= 8n, the bits after
//    L cleared, the array anywhere from the words that hold those bits up to
//    the P words of the padding) must pad the array to what the padding
//    should be, and give the digest of the portable block loop, which must
//    equal that of the processor's block loop when the processor has one;
//    when L is a whole number of bytes the digest must also be OpenSSL's
//    SHA1 of those bytes (OpenSSL takes whole bytes only). Called again on
//    its own padded array, and with one array as message and digest, it
//    must give the same digest;
//  - HmacSha1 of the message under the key (any length, past 64 bytes too)
//    must be OpenSSL's HMAC with SHA-1.
// Any difference aborts with the values.
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/sha.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/hmac_sha1.h"
#include "engine/sha1.h"
#include "engine/sha1_blocks.h"
#include "engine/word_array.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

using qorvane::ByteSet;
using qorvane::WordArray;
using qorvane::fuzz::Fail;
using qorvane::fuzz::Hex;
using qorvane::sha1_internal::HashState;

constexpr std::size_t kMaxKeyBytes = 256;

// SHA-1's initial hash value, H0 to H4.
HashState InitialState() {
  return {static_cast<std::int32_t>(0x67452301u), static_cast<std::int32_t>(0xEFCDAB89u),
          static_cast<std::int32_t>(0x98BADCFEu), static_cast<std::int32_t>(0x10325476u),
          static_cast<std::int32_t>(0xC3D2E1F0u)};
}

std::string HexWords(const WordArray& words) {
  std::string text;
  char word[12];
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::snprintf(word, sizeof word, "%s%08x", i == 0 ? "" : " ",
                  static_cast<std::uint32_t>(words[i]));
    text += word;
  }
  return text;
}

std::string HexState(const HashState& state) {
  WordArray words;
  for (const auto word : state) words.push_back(word);
  return HexWords(words);
}

// OpenSSL's HMAC-SHA-1, with the MAC fetched and its context made once. The
// key pointer is never null, since a null key means "keep the last key".
ByteSet ReferenceHmac(const std::uint8_t* key, std::size_t keyLength, const std::uint8_t* message,
                      std::size_t messageLength) {
  static EVP_MAC_CTX* const context = [] {
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX* made = mac != nullptr ? EVP_MAC_CTX_new(mac) : nullptr;
    EVP_MAC_free(mac);  // the context keeps its own reference
    char digest[] = "SHA1";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    if (made == nullptr || EVP_MAC_CTX_set_params(made, params) != 1) {
      Fail("OpenSSL has no HMAC-SHA1");
    }
    return made;
  }();
  static const std::uint8_t kNoBytes[1] = {0};
  unsigned char mac[EVP_MAX_MD_SIZE];
  std::size_t macLength = 0;
  if (EVP_MAC_init(context, keyLength != 0 ? key : kNoBytes, keyLength, nullptr) != 1 ||
      EVP_MAC_update(context, messageLength != 0 ? message : kNoBytes, messageLength) != 1 ||
      EVP_MAC_final(context, mac, &macLength, sizeof mac) != 1) {
    Fail("OpenSSL's HMAC failed");
  }
  return ByteSet(mac, mac + macLength);
}

ByteSet ReferenceSha1(const std::uint8_t* message, std::size_t length) {
  static const std::uint8_t kNoBytes[1] = {0};
  unsigned char md[SHA_DIGEST_LENGTH];
  SHA1(length != 0 ? message : kNoBytes, length, md);
  return ByteSet(md, md + sizeof md);
}

ByteSet FromHex(const char* hex) {
  ByteSet bytes;
  for (; hex[0] != '\0' && hex[1] != '\0'; hex += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex, 2), nullptr, 16)));
  }
  return bytes;
}

// The references are checked once on known answers, so that a fault in how
// they are called cannot pass for agreement.
void CheckReferences() {
  const ByteSet empty = ReferenceHmac(nullptr, 0, nullptr, 0);
  if (!(empty == FromHex("fbdb1d1b18aa6c08324b7d64b71fb76370690e1d"))) {
    Fail("OpenSSL reference: HMAC-SHA1 of the empty message under the empty key");
  }
  // RFC 2202, test cases 1 and 6 (a key longer than the block).
  const std::vector<std::uint8_t> key1(20, 0x0b);
  const char* message1 = "Hi There";
  if (!(ReferenceHmac(key1.data(), key1.size(), reinterpret_cast<const std::uint8_t*>(message1),
                      std::strlen(message1)) ==
        FromHex("b617318655057264e28bc0b6fb378c8ef146be00"))) {
    Fail("OpenSSL reference: RFC 2202 case 1");
  }
  const std::vector<std::uint8_t> key6(80, 0xaa);
  const char* message6 = "Test Using Larger Than Block-Size Key - Hash Key First";
  if (!(ReferenceHmac(key6.data(), key6.size(), reinterpret_cast<const std::uint8_t*>(message6),
                      std::strlen(message6)) ==
        FromHex("aa4ae5e15272d00e95705637ce8a3b55ed402112"))) {
    Fail("OpenSSL reference: RFC 2202 case 6");
  }
  if (!(ReferenceSha1(reinterpret_cast<const std::uint8_t*>("abc"), 3) ==
        FromHex("a9993e364706816aba3e25717850c26c9cd0d89d"))) {
    Fail("OpenSSL reference: SHA1 of \"abc\"");
  }
}

void CheckPacking(const ByteSet& message) {
  const std::size_t n = message.size();
  WordArray packed;
  qorvane::BytesToWords(message, packed);
  if (packed.size() != n / 4 + 1) {
    Fail("BytesToWords of " + std::to_string(n) + " bytes gave " + std::to_string(packed.size()) +
         " words");
  }
  ByteSet expected = message;
  while (expected.size() < 4 * packed.size()) expected.push_back(0);
  for (std::size_t j = 0; j < expected.size(); ++j) {
    const auto word = static_cast<std::uint32_t>(packed[j / 4]);
    if (((word >> (24 - 8 * (j % 4))) & 0xFF) != expected[j]) {
      Fail("BytesToWords: byte " + std::to_string(j) + " of " + Hex(message.data(), n) + " -> " +
           HexWords(packed));
    }
  }
  const ByteSet unpacked = qorvane::WordsToBytes(packed);
  if (!(unpacked == expected)) {
    Fail("WordsToBytes(BytesToWords(" + Hex(message.data(), n) + ")) = " +
         Hex(unpacked.data(), unpacked.size()));
  }
}

void CheckSha1(const ByteSet& message, std::int32_t bitLength, std::size_t extraWords) {
  const auto L = static_cast<std::uint32_t>(bitLength);
  const std::size_t P = 16 * ((L + 64) / 512 + 1);
  const std::size_t needed = (L + 31) / 32;  // words that hold the L bits

  // The message's first L bits, the rest of the array cleared, in anything
  // from `needed` to P words.
  WordArray words;
  qorvane::BytesToWords(message, words);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::size_t first = 32 * i;
    if (first >= L) {
      words[i] = 0;
    } else if (L - first < 32) {
      const std::uint32_t keep = ~0u << (32 - (L - first));
      words[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(words[i]) & keep);
    }
  }
  words.resize(needed + extraWords % (P - needed + 1));

  // The padding, built here from its definition: the bits, a 1 bit after
  // them, zeros, and L as a 64-bit count in the last two words.
  WordArray padded(P);
  for (std::size_t i = 0; i < words.size(); ++i) padded[i] = words[i];
  padded[L / 32] = static_cast<std::int32_t>(static_cast<std::uint32_t>(padded[L / 32]) |
                                             (1u << (31 - L % 32)));
  padded[P - 2] = 0;
  padded[P - 1] = static_cast<std::int32_t>(L);

  HashState portable = InitialState();
  qorvane::sha1_internal::HashBlocks(portable, padded);
  HashState processor = InitialState();
  if (qorvane::sha1_internal::HashBlocksWithProcessor(processor, padded)) {
    if (processor != portable) {
      Fail("block loops differ for L = " + std::to_string(L) + " on " + HexWords(padded) +
           ": portable " + HexState(portable) + ", processor " + HexState(processor));
    }
  } else if (processor != InitialState()) {
    Fail("HashBlocksWithProcessor changed the state without the processor's instructions");
  }
  const std::string context = "L = " + std::to_string(L) + ", " + std::to_string(words.size()) +
                              " words " + HexWords(words);

  WordArray work = words;
  WordArray digest;
  qorvane::Sha1Words(work, bitLength, digest);
  if (!(work == padded)) {
    Fail("Sha1Words padding, " + context + ": got " + HexWords(work) + ", expected " +
         HexWords(padded));
  }
  WordArray expected;
  for (const auto word : portable) expected.push_back(word);
  if (!(digest == expected)) {
    Fail("Sha1Words digest, " + context + ": got " + HexWords(digest) + ", expected " +
         HexWords(expected));
  }
  if (L % 8 == 0) {
    const ByteSet reference = ReferenceSha1(message.data(), L / 8);
    const ByteSet ours = qorvane::WordsToBytes(digest);
    if (!(ours == reference)) {
      Fail("Sha1Words vs OpenSSL SHA1 of " + Hex(message.data(), L / 8) + ": got " +
           Hex(ours.data(), ours.size()) + ", expected " + Hex(reference.data(), reference.size()));
    }
  }

  // Once padded, the array pads to itself: the same words, the same digest.
  WordArray again;
  qorvane::Sha1Words(work, bitLength, again);
  if (!(work == padded) || !(again == expected)) {
    Fail("Sha1Words on its own padded array, " + context + ": digest " + HexWords(again));
  }

  // One array as both message and digest.
  WordArray shared = words;
  qorvane::Sha1Words(shared, bitLength, shared);
  if (!(shared == expected)) {
    Fail("Sha1Words with message and digest one array, " + context + ": got " +
         HexWords(shared));
  }
}

void CheckHmac(const ByteSet& message, const ByteSet& key) {
  const ByteSet messageBefore = message;
  const ByteSet keyBefore = key;
  const ByteSet ours = qorvane::HmacSha1(message, key);
  const ByteSet reference = ReferenceHmac(key.data(), key.size(), message.data(), message.size());
  if (!(ours == reference)) {
    Fail("HmacSha1(message " + Hex(message.data(), message.size()) + ", key " +
         Hex(key.data(), key.size()) + "): got " + Hex(ours.data(), ours.size()) +
         ", expected " + Hex(reference.data(), reference.size()));
  }
  if (!(message == messageBefore) || !(key == keyBefore)) {
    Fail("HmacSha1 changed its arguments");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CheckReferences();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qorvane::fuzz::InputReader input(data, size);
  const std::size_t keySelector = input.Unsigned(2);
  const auto bitSelector = static_cast<std::uint32_t>(input.Unsigned(4));
  const std::uint8_t flags = input.Byte();

  std::size_t keyLength = 0;
  const std::uint8_t* keyBytes = input.Take(keySelector % (kMaxKeyBytes + 1), keyLength);
  std::size_t messageLength = 0;
  const std::uint8_t* messageBytes = input.Take(input.Remaining(), messageLength);
  const ByteSet key(keyBytes, keyBytes + keyLength);
  const ByteSet message(messageBytes, messageBytes + messageLength);

  // Half the inputs hash the whole message; the others a fuzzer-chosen
  // number of its bits, whole bytes or not.
  const auto bits = static_cast<std::uint32_t>(8 * messageLength);
  const std::uint32_t bitLength = (flags & 1) != 0 ? bits : bitSelector % (bits + 1);

  CheckPacking(message);
  CheckSha1(message, static_cast<std::int32_t>(bitLength), flags >> 1);
  CheckHmac(message, key);
  return 0;
}
