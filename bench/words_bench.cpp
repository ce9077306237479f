// Word-source parsing speed: the built-in sources, and large word-library texts (many lines,
// one enormous line) to show the parsers stay linear in the input size.

#include <benchmark/benchmark.h>

#include <string>

#include "gen/word_library.h"
#include "settings/text_syntax.h"

namespace {

// The loop stops at the first whole line that reaches the wanted size, so the text may exceed it
// by less than one line; the reserve covers that and avoids regrowth.
std::string many_lines(size_t bytes) {
  const std::string line = "山川 河流 abcdefghijklmnopqrstuvwxyz 0123456789 ,,,, 。。 @@靈\r\n";
  std::string text = "@大 生活\n";
  text.reserve(bytes + line.size());
  while (text.size() < bytes) text += line;
  return text;
}

// After the heading there is no further line break, so the rest of the text is a single line
// ending at the end of the input.
std::string one_line(size_t bytes) {
  std::string text = "@大\n";
  text.reserve(bytes + 8);
  while (text.size() < bytes) text += "x山 水，";
  return text;
}

void BM_BuiltinSources(benchmark::State& state) {
  for (auto _ : state) {
    lingban::WordLibrary lib = lingban::parse_word_library(lingban::builtin_word_library_text());
    lib.common_chars = lingban::parse_common_chars(lingban::builtin_common_chars_text());
    benchmark::DoNotOptimize(lib);
  }
}
BENCHMARK(BM_BuiltinSources);

void BM_ManyLines(benchmark::State& state) {
  // The argument counts MiB: 5 << 20 is 5242880 bytes.
  const std::string text = many_lines(static_cast<size_t>(state.range(0)) << 20);
  for (auto _ : state) {
    // The UTF-8 check is timed together with the parse.
    benchmark::DoNotOptimize(lingban::is_well_formed_utf8(text));
    benchmark::DoNotOptimize(lingban::parse_word_library(text));
  }
  // Uses the real text size, so a linear parser shows about the same bytes per second at both
  // arguments.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ManyLines)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_OneLine(benchmark::State& state) {
  const std::string text = one_line(static_cast<size_t>(state.range(0)) << 20);
  for (auto _ : state) benchmark::DoNotOptimize(lingban::parse_word_library(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_OneLine)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
