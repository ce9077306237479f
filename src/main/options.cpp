/*
 * Turns the argument list into one road by testing the options in a fixed order and returning at
 * the first hit, so the order of the tests is the precedence.
 */
#include "main/options.h"

namespace lingban {

RoadChoice choose_road(const std::vector<std::string>& args) {
  if (has_option(args, "--selftest")) return {Road::SelfCheck, LayoutMode::Poster};
  if (has_option(args, "--help")) return {Road::Help, LayoutMode::Poster};
  if (has_option(args, "--version")) return {Road::Version, LayoutMode::Poster};
  if (const auto word = option_value(args, "--export")) return {Road::BatchExport, mode_from_word(*word)};
  return {Road::Interactive, LayoutMode::Poster};
}

}  // namespace lingban
