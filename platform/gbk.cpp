#include "platform/gbk.h"

#include <algorithm>

#ifdef _WIN32
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <iconv.h>

#include <cerrno>
#endif

namespace qorvane {

#ifdef _WIN32

namespace {

constexpr UINT kGbkCodePage = 936;

std::wstring Widen(UINT codePage, const std::string& bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int count = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), count);
  return wide;
}

std::string Narrow(UINT codePage, const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  // Code page 936 takes a default character; UTF-8 takes none.
  const char* fallback = codePage == CP_UTF8 ? nullptr : "?";
  const int count =
      WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, fallback, nullptr);
  std::string bytes(static_cast<std::size_t>(count), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), size, bytes.data(), count, fallback, nullptr);
  return bytes;
}

}  // namespace

// Without MB_ERR_INVALID_CHARS, invalid bytes come out as U+FFFD.
std::string GbkToUtf8(const Text& text) { return Narrow(CP_UTF8, Widen(kGbkCodePage, text)); }

Text Utf8ToGbk(const std::string& utf8) { return Narrow(kGbkCodePage, Widen(CP_UTF8, utf8)); }

#else

namespace {

// Runs `in` through iconv from `from` to `to`. At each byte that cannot be
// converted, `onFailure` appends its replacement to `out` and says how many
// input bytes it stands for.
template <typename OnFailure>
std::string Convert(const char* to, const char* from, const std::string& in, OnFailure onFailure) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    return out;
  }
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  char buffer[256];
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // EILSEQ, or EINVAL for a sequence cut off at the end.
      const std::size_t skip = std::min(onFailure(out, static_cast<unsigned char>(*inPtr)), inLeft);
      inPtr += skip;
      inLeft -= skip;
    }
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  iconv_close(cd);
  return out;
}

// The length of the UTF-8 sequence that begins with `lead`.
std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string GbkToUtf8(const Text& text) {
  return Convert("UTF-8", "GBK", text, [](std::string& out, unsigned char) {
    out += "\xEF\xBF\xBD";  // U+FFFD
    return std::size_t{1};
  });
}

Text Utf8ToGbk(const std::string& utf8) {
  return Convert("GBK", "UTF-8", utf8, [](std::string& out, unsigned char lead) {
    out += '?';
    return Utf8SequenceLength(lead);
  });
}

#endif

}  // namespace qorvane
