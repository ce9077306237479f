/*
 * Gives the current time in the local time zone, using localtime_r so that threads share no static
 * result.
 */
#include "platform/local_time.h"

#include <chrono>

namespace lingban {

std::tm local_time_now() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace lingban
