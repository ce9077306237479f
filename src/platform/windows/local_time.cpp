/*
 * Breaks the current system time down into a std::tm in local time, working out the day of the
 * year by hand because SYSTEMTIME does not carry it.
 */
#include "platform/local_time.h"

#include <windows.h>

namespace lingban {

std::tm local_time_now() {
  FILETIME utc{};
  ::GetSystemTimePreciseAsFileTime(&utc);
  SYSTEMTIME utc_parts{};
  SYSTEMTIME local{};
  std::tm out{};
  if (!::FileTimeToSystemTime(&utc, &utc_parts)) return out;
  // Without the time-zone rules the time stays in UTC, as the header allows.
  if (!::SystemTimeToTzSpecificLocalTime(nullptr, &utc_parts, &local)) local = utc_parts;
  out.tm_year = local.wYear - 1900;
  out.tm_mon = local.wMonth - 1;
  out.tm_mday = local.wDay;
  out.tm_hour = local.wHour;
  out.tm_min = local.wMinute;
  out.tm_sec = local.wSecond;
  out.tm_wday = local.wDayOfWeek;
  // Day of the year, counted from 0.
  static constexpr int BEFORE_MONTH[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int y = local.wYear;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // For 1 March 2024 this is 59 + 1 - 1 + 1 = 60: the leap day counts only after February.
  out.tm_yday = BEFORE_MONTH[local.wMonth - 1] + local.wDay - 1 + (leap && local.wMonth > 2 ? 1 : 0);
  TIME_ZONE_INFORMATION tz{};
  const DWORD zone = ::GetTimeZoneInformation(&tz);
  // A zone without daylight saving reports neither value and gives -1 (unknown), as does a failed
  // call.
  out.tm_isdst = zone == TIME_ZONE_ID_DAYLIGHT ? 1 : (zone == TIME_ZONE_ID_STANDARD ? 0 : -1);
  return out;
}

}  // namespace lingban
