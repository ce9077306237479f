// Program entry: the self-check, the usage text, the version, batch export or the window.
#include <cstdio>
#include <string>
#include <vector>

#include "main/batch_export.h"
#include "main/options.h"
#include "main/usage.h"
#include "platform/open_temp_files.h"
#include "selftest/selftest.h"

#ifdef LINGBAN_HAVE_APP
#include "app/run_app.h"
#include "app/start_options.h"
#endif

int main(int argc, char** argv) {
  using namespace lingban;
  install_temp_file_cleanup();  // Ctrl-C or SIGTERM removes the temporary files being written
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

  const RoadChoice choice = choose_road(args);
  switch (choice.road) {
    case Road::SelfCheck:
      return run_selftest();
    case Road::Help:
      std::fwrite(usage_text().data(), 1, usage_text().size(), stdout);
      return 0;
    case Road::Version:
      std::fputs(version_text().c_str(), stdout);
      return 0;
    case Road::BatchExport:
      return run_batch_export(choice.export_mode, args);
    case Road::Interactive:
      break;
  }
#ifdef LINGBAN_HAVE_APP
  return run_app(parse_start_options(args));
#else
  std::fputs("這個版本沒有視窗介面；可以用 --export 匯出字盤，或用 --selftest 自我檢查。\n", stderr);
  return 2;
#endif
}
