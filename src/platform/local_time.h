// The clock as the user reads it: the current time in the machine's local time zone.
#pragma once

#include <ctime>

namespace lingban {

// The current local time, broken down (tm_year counts from 1900, tm_mon from 0). Never fails: when
// the time zone cannot be read the system reports the time in UTC.
std::tm local_time_now();

}  // namespace lingban
