// HMAC-SHA-1 against the RFC 2202 test cases and against OpenSSL for the
// key and message lengths where the blocks change: keys used as they are up
// to 64 bytes and hashed beyond, inner hashes of two, three and four blocks.
#include "engine/hmac_sha1.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdint>
#include <random>
#include <string>

#include "tests/test_support.h"

namespace qorvane {
namespace {

using test::BytesOf;
using test::Filled;
using test::FromHex;
using test::ToHex;

std::string OpenSslHmacHex(const ByteSet& message, const ByteSet& key) {
  static const unsigned char kNoBytes = 0;  // a valid pointer for an empty key or message
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  const unsigned char* result =
      HMAC(EVP_sha1(), key.empty() ? &kNoBytes : key.data(), static_cast<int>(key.size()),
           message.empty() ? &kNoBytes : message.data(), message.size(), md, &size);
  EXPECT_NE(result, nullptr);
  EXPECT_EQ(size, 20u);
  return ToHex(md, size);
}

ByteSet CheckedHmac(const ByteSet& message, const ByteSet& key) {
  const ByteSet messageBefore = message;
  const ByteSet keyBefore = key;
  ByteSet digest = HmacSha1(message, key);
  EXPECT_EQ(message, messageBefore) << "the message changed";
  EXPECT_EQ(key, keyBefore) << "the key changed";
  EXPECT_EQ(BytesLength(digest), 20);
  return digest;
}

TEST(HmacSha1Test, Rfc2202TestCases) {
  ByteSet key25;
  for (int b = 1; b <= 25; ++b) key25.push_back(static_cast<Byte>(b));
  struct Case {
    const char* name;
    ByteSet key;
    ByteSet message;
    const char* digest;
  };
  const Case cases[] = {
      {"1", Filled(20, 0x0B), BytesOf("Hi There"), "b617318655057264e28bc0b6fb378c8ef146be00"},
      {"2", BytesOf("Jefe"), BytesOf("what do ya want for nothing?"),
       "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
      {"3", Filled(20, 0xAA), Filled(50, 0xDD), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
      {"4", key25, Filled(50, 0xCD), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
      {"5", Filled(20, 0x0C), BytesOf("Test With Truncation"),
       "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
      {"6", Filled(80, 0xAA), BytesOf("Test Using Larger Than Block-Size Key - Hash Key First"),
       "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
      {"7", Filled(80, 0xAA),
       BytesOf("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"),
       "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "RFC 2202 case " << c.name);
    EXPECT_EQ(ToHex(CheckedHmac(c.message, c.key)), c.digest);
  }
}

TEST(HmacSha1Test, KeyAndMessageLengthsAtTheBlockEdgesMatchOpenSsl) {
  std::mt19937 rng(2104);
  for (const std::size_t keyLength : {0u, 1u, 10u, 59u, 60u, 63u, 64u, 65u, 128u, 200u}) {
    for (const std::size_t messageLength : {0u, 1u, 8u, 55u, 56u, 63u, 64u, 119u, 120u, 200u}) {
      SCOPED_TRACE(testing::Message() << keyLength << "-byte key, " << messageLength
                                      << "-byte message");
      const ByteSet key = test::RandomBytes(rng, keyLength);
      const ByteSet message = test::RandomBytes(rng, messageLength);
      EXPECT_EQ(ToHex(CheckedHmac(message, key)), OpenSslHmacHex(message, key));
    }
  }
}

TEST(HmacSha1Test, EveryMessageLengthUpTo140UnderACodeSizedKeyMatchesOpenSsl) {
  std::mt19937 rng(6238);
  const ByteSet key = test::RandomBytes(rng, 10);
  for (std::size_t n = 0; n <= 140; ++n) {
    SCOPED_TRACE(testing::Message() << n << "-byte message");
    const ByteSet message = test::RandomBytes(rng, n);
    EXPECT_EQ(ToHex(CheckedHmac(message, key)), OpenSslHmacHex(message, key));
  }
}

TEST(HmacSha1Test, EveryKeyLengthUpTo140MatchesOpenSsl) {
  std::mt19937 rng(4226);
  const ByteSet message = FromHex("00 00 00 00 03 23 b5 39");
  for (std::size_t k = 0; k <= 140; ++k) {
    SCOPED_TRACE(testing::Message() << k << "-byte key");
    const ByteSet key = test::RandomBytes(rng, k);
    EXPECT_EQ(ToHex(CheckedHmac(message, key)), OpenSslHmacHex(message, key));
  }
}

TEST(HmacSha1Test, EmptyKeyAndEmptyMessage) {
  // RFC 2104 with the key all zero bytes: the well-known HMAC-SHA-1 of
  // nothing under nothing.
  EXPECT_EQ(ToHex(CheckedHmac(ByteSet{}, ByteSet{})), "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d");
  // An empty key is the same as 64 zero bytes, and as any shorter run of
  // zeros, since the key is zero-filled to the block.
  const ByteSet message = BytesOf("message");
  const ByteSet empty = HmacSha1(message, ByteSet{});
  EXPECT_EQ(HmacSha1(message, Filled(64, 0)), empty);
  EXPECT_EQ(HmacSha1(message, Filled(7, 0)), empty);
  // A key longer than the block counts by its digest, not its bytes.
  EXPECT_NE(HmacSha1(message, Filled(65, 0)), empty);
}

TEST(HmacSha1Test, LongKeyEqualsItsSha1Digest) {
  // RFC 2104: a key longer than 64 bytes is replaced by its SHA-1.
  const ByteSet longKey = Filled(80, 0xAA);
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  ASSERT_EQ(EVP_Digest(longKey.data(), longKey.size(), md, &size, EVP_sha1(), nullptr), 1);
  const ByteSet hashedKey(md, md + size);
  const ByteSet message = BytesOf("Test Using Larger Than Block-Size Key - Hash Key First");
  EXPECT_EQ(HmacSha1(message, longKey), HmacSha1(message, hashedKey));
}

}  // namespace
}  // namespace qorvane
