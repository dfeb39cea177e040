#include "window/code_refresh.h"

#include <cstdint>
#include <optional>

#include "engine/one_time_code.h"
#include "platform/clock.h"
#include "platform/runtime.h"
#include "window/form_description.h"
#include "window/text_routines.h"

namespace qorvane {
namespace {

constexpr char kMinuteMark[] = "\xB7\xD6";  // "分" in GBK
constexpr char kSecondMark[] = "\xC3\xEB";  // "秒" in GBK
constexpr std::int32_t kCodeDigits = 6;

// The 30-second step of the local time at the previous tick; nothing
// before the first tick.
std::optional<std::int64_t> previousStep;

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// Which 30-second step of the local clock `now` falls in.
std::int64_t LocalStep(const DateTime& now) {
  const std::int64_t seconds = DaysFromCivil(now.year, now.month, now.day) * 86400 +
                               now.hour * 3600 + now.minute * 60 + now.second;
  return (seconds >= 0 ? seconds : seconds - 29) / 30;
}

// Reads the secret box, computes the code and, when the secret was
// accepted, shows it as three digits, a space and three digits.
void RefreshCode(TextArray& parts) {
  const Text secret = ReadProperty(编辑框2, property::kEditContent);
  const Text code = ComputeOneTimeCode(secret);
  SplitCharacters(code, parts);
  if (code == Text()) {
    return;  // rejected: the code box keeps what it shows
  }
  const Text display = parts[0] + parts[1] + parts[2] + " " + parts[3] + parts[4] + parts[5];
  WriteProperty(编辑框1, property::kEditContent, display);
}

}  // namespace

void TimerTick() {
  TextArray parts(kCodeDigits);
  const DateTime now = CurrentDateTime();
  // A date-time text without seconds (second 0) has no "秒": s is then 0.
  const Text t = TextBetween(ToText(now), kMinuteMark, kSecondMark, 0, false);
  const std::int32_t s = ToInteger(t);

  WriteProperty(进度条1, property::kProgressMinimum, 31);
  WriteProperty(进度条1, property::kProgressMaximum, 59);
  WriteProperty(进度条1, property::kProgressPosition, s);
  if (s <= 29) {
    WriteProperty(进度条1, property::kProgressMinimum, 1);
    WriteProperty(进度条1, property::kProgressMaximum, 29);
    WriteProperty(进度条1, property::kProgressPosition, s);
  }

  const std::int64_t step = LocalStep(now);
  const bool missedBoundary = previousStep.has_value() && *previousStep != step;
  previousStep = step;
  if (s == 0 || s == 30) {
    WriteProperty(进度条1, property::kProgressPosition, 0);  // below both ranges: empty
  } else if (!missedBoundary) {
    return;
  }
  RefreshCode(parts);
}

void GoClick() {
  TextArray parts(kCodeDigits);
  RefreshCode(parts);
}

void ForgetPreviousTick() { previousStep.reset(); }

}  // namespace qorvane
