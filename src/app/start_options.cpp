/*
 * Maps each command-line switch to its field on its own, so the order of the arguments between
 * switches does not matter here and one bad value does not affect the others.
 */
#include "app/start_options.h"

#include <algorithm>

#include "settings/command_line.h"

namespace lingban {

StartOptions parse_start_options(const std::vector<std::string>& args) {
  StartOptions o;
  o.shot_path = option_value(args, "--shot");
  if (const auto word = option_value(args, "--mode")) o.mode = mode_from_word(*word);
  o.circle_page = has_option(args, "--circle-page");
  o.cosmos_scene = option_u64(args, "--cosmos");
  o.halo_level = option_u64(args, "--halo");
  o.halo_len = option_f32(args, "--halo-len");
  o.paper = option_f32(args, "--paper");
  o.fullscreen = has_option(args, "--fullscreen");
  o.monitor = option_u64(args, "--monitor");
  o.seed = option_u64(args, "--seed");
  // The self-comparison is false for NaN, which std::clamp would pass through; the delay then
  // stays 0. A value of 75 becomes 60.
  if (const auto delay = option_f32(args, "--shot-delay"); delay && *delay == *delay) {
    o.shot_delay = std::clamp(static_cast<double>(*delay), 0.0, 60.0);
  }
  return o;
}

}  // namespace lingban
