#include "platform/clock.h"

#include <ctime>

#ifdef _WIN32
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace qorvane {
namespace {

FileTimeSource fileTimeSource = nullptr;
LocalTimeSource localTimeSource = nullptr;

std::int64_t SystemFileTime() {
#ifdef _WIN32
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) |
                                   now.dwLowDateTime);
#else
  // 1601-01-01 to 1970-01-01 is 11644473600 s. tv_nsec is never negative, so
  // a time before 1970 still comes out as whole seconds plus a fraction.
  constexpr std::int64_t kEpochOffset = 116444736000000000;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 10000000 + now.tv_nsec / 100 + kEpochOffset;
#endif
}

DateTime SystemLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace

void GetSystemTimeAsFileTime(std::array<Byte, 8>& fileTime) {
  const auto count =
      static_cast<std::uint64_t>(fileTimeSource ? fileTimeSource() : SystemFileTime());
  for (std::size_t i = 0; i < fileTime.size(); ++i) {
    fileTime[i] = static_cast<Byte>(count >> (8 * i));
  }
}

DateTime CurrentDateTime() { return localTimeSource ? localTimeSource() : SystemLocalTime(); }

Text ToText(const DateTime& value) {
  // 年 月 日 时 分 秒 in GBK. The parts after the day end where all that
  // would follow is zero.
  Text text = ToText(value.year) + "\xC4\xEA" + ToText(value.month) + "\xD4\xC2" +
              ToText(value.day) + "\xC8\xD5";
  if (value.hour == 0 && value.minute == 0 && value.second == 0) {
    return text;
  }
  text += ToText(value.hour) + "\xCA\xB1";
  if (value.minute == 0 && value.second == 0) {
    return text;
  }
  text += ToText(value.minute) + "\xB7\xD6";
  if (value.second == 0) {
    return text;
  }
  return text + ToText(value.second) + "\xC3\xEB";
}

void SetFileTimeSource(FileTimeSource source) { fileTimeSource = source; }

void SetLocalTimeSource(LocalTimeSource source) { localTimeSource = source; }

}  // namespace qorvane
