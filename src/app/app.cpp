/*
 * Carries out the application's actions on one shared App record: start-up, board building, font
 * changes, saving, export polling, screenshots and the full-screen view. init_app fills the record
 * first. From then on ensure_board compares a key made from the settings and the font face with
 * the key of the last build, and rebuilds when they differ. Saving works against app.saved, the
 * settings as last handed to the writer, with a separate flag for a file that is behind. Full
 * screen shows its own copy of the board. Messages for the user go to app.status, and window
 * requests go to app.shell, which may be null.
 */
#include "app/app.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

#include "app/export_actions.h"
#include "app/halo_mesh.h"
#include "app/panel_logic.h"
#include "export/export_names.h"
#include "platform/local_time.h"
#include "platform/utf8_path.h"
#include "cosmos/shader_source.h"
#include "layout/placement.h"
#include "layout/word_links.h"
#include "platform/display.h"
#include "settings/settings_file.h"

namespace lingban {

namespace {

float clamp_float(float v, float lo, float hi) {
  if (!(v >= lo)) return lo;  // NaN gives the low end
  return v > hi ? hi : v;
}

std::string fallback_status(const LoadedFont& f) { return f.fallback_reason + "；改用 " + f.display_name; }

}  // namespace

bool font_is_listed(std::string_view font) {
  return std::any_of(FONT_NAME_TABLE.begin(), FONT_NAME_TABLE.end(),
                     [font](const FontNameRow& row) { return row.display_name == font; });
}

// Only options that were given override the loaded settings. Whole numbers are capped while still
// 64 bits wide, because narrowing first could wrap: 4294967296 would become 0, whereas here it
// becomes 25 for the scene.
void apply_start_options(BoardSettings& s, const StartOptions& opts) {
  if (opts.cosmos_scene) {
    s.cosmos_on = true;
    s.cosmos_mode = 2;
    s.cosmos_fixed = static_cast<uint32_t>(std::min<uint64_t>(*opts.cosmos_scene, 25));
  }
  if (opts.halo_level) s.halo = static_cast<uint32_t>(std::min<uint64_t>(*opts.halo_level, 2));
  if (opts.halo_len) s.halo_len = clamp_float(*opts.halo_len, 0, 10);
  if (opts.paper) s.paper = clamp_float(*opts.paper, 0, 1);
  if (opts.mode) s.mode = *opts.mode;
  if (opts.seed) s.seed = *opts.seed;
}

bool notice_open_at_start(const BoardSettings& s, const StartOptions& opts) {
  return !s.notice_seen && !opts.shot_path;
}

// A program that failed is stored too; its ready() then keeps the cosmos from asking for frames in
// wants_continuous_frames. A later good program clears the old error.
void adopt_cosmos_program(App& app, CosmosProgram program) {
  app.cosmos_program = std::move(program);
  if (app.cosmos_program.ready()) {
    app.cosmos_error.reset();
    return;
  }
  app.cosmos_error = app.cosmos_program.error;
  if (app.shot_path) write_cosmos_log(*app.shot_path, app.cosmos_program.error);
}

bool wants_continuous_frames(const App& app) {
  const BoardSettings& s = app.settings;
  const bool screen_view = app.fullscreen.has_value() || s.mode == LayoutMode::Screen;
  // Screenshot runs are left out because screenshot_step requests its own repaints.
  if (!screen_view || app.shot_path) return false;
  const Board& shown = app.fullscreen ? app.fullscreen->board : app.board;
  return (s.cosmos_on && app.cosmos_program.ready()) || halo_shows(shown.centre_circles, halo_settings(s));
}

void init_app(App& app, BoardSettings loaded, const StartOptions& opts, LoadedFont font, WordLibrary words) {
  app.settings = std::move(loaded);
  apply_start_options(app.settings, opts);
  app.cosmos = make_cosmos_sequencer();
  if (opts.cosmos_scene) force_cosmos_scene(app.cosmos, app.settings, *opts.cosmos_scene);
  // Taken after the start options are applied, so those overrides alone do not count as unsaved
  // changes.
  app.saved = app.settings;
  app.font = font.rasterizer;
  // Keeps the name that was asked for even when a fallback was loaded, so apply_font_change does
  // not try the same font again until the setting changes.
  app.requested_font = app.settings.font;
  app.face_in_use = font.display_name;
  app.words = std::move(words);
  app.status = font.fallback_reason.empty() ? word_sources_ready_status(app.words) : fallback_status(font);
  app.font_listed = font_is_listed(app.settings.font);
  app.other_font_text = app.font_listed ? std::string() : app.settings.font;
  app.circle_page_open = opts.circle_page;
  app.notice_open = notice_open_at_start(app.settings, opts);
  app.shot_path = opts.shot_path;
  app.shot_delay = opts.shot_delay;
  app.fullscreen_at_start = opts.fullscreen;
  if (opts.monitor) app.fullscreen_monitor = static_cast<int>(std::min<uint64_t>(*opts.monitor, 1000));
  app.board = Board{};
  // An empty key makes the next ensure_board build whatever the settings are.
  app.board_key.clear();
}

Board place_board_for(const BoardSettings& s, const WordLibrary& words, const GlyphRasterizer& font) {
  return place_board(s, s.mode, words, has_glyph_query(font), screen_px_per_mm(), can_draw_query(font));
}

std::string typed_fallback_status(const BoardSettings& s, const GlyphRasterizer& font) {
  return join_texts(fallback_notes(font, typed_text(build_layout_params(s, s.mode, screen_px_per_mm()))), "；");
}

// Returns true when a font was loaded. The board is then still the old one, and ensure_board must
// follow to replace it.
bool apply_font_change(App& app) {
  if (app.settings.font == app.requested_font) return false;
  LoadedFont f = app.font_loader ? app.font_loader(app.settings.font) : load_font(app.settings.font);
  app.font = f.rasterizer;  // running export jobs keep the handle they hold
  app.face_in_use = f.display_name;
  if (!f.fallback_reason.empty()) {
    app.status = fallback_status(f);
    app.settings.font = f.display_name;
  }
  // Read after the fallback may have rewritten the setting; otherwise the next call would see a
  // difference and load once more.
  app.requested_font = app.settings.font;
  app.board_key.clear();
  return true;
}

// Returns true only when a new board was built. With neither a builder nor a font nothing is built
// and the key is left alone, so a later call tries again.
bool ensure_board(App& app) {
  // A screen size too large to build (from the settings file, the panel or a monitor) is capped
  // before any board is made of it.
  if (std::optional<std::string> note = cap_screen_size(app.settings)) app.status = std::move(*note);
  // Made after the size cap, so the key describes the settings that the board is really built
  // from.
  std::string key = build_key(app.settings, app.face_in_use);
  if (!app.board_key.empty() && key == app.board_key) return false;
  if (!app.builder && !app.font) return false;
  const auto t0 = std::chrono::steady_clock::now();
  app.board = app.builder ? app.builder(app.settings, app.words, app.font)
                          : place_board_for(app.settings, app.words, *app.font);
  app.last_build_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  // Stored only once the build has returned; if it throws, the old key stays and the next call
  // builds again.
  app.board_key = std::move(key);
  ++app.board_builds;
  // A typed character the board font lacks: the status line names the font that drew it, or
  // says that no font has it.
  if (app.font) {
    if (std::string note = typed_fallback_status(app.settings, *app.font); !note.empty()) app.status = std::move(note);
  }
  return true;
}

std::string settings_not_saved_status(const std::filesystem::path& folder, std::string_view reason) {
  return "設定沒有存進「" + folder.string() + "」：" + std::string(reason) + "；原來的設定檔沒有動，下次改設定時再存一次";
}

std::string settings_saved_again_status(const std::filesystem::path& folder) {
  return "設定已存進「" + folder.string() + "」";
}

// The result says whether app.status was set, not whether the file was written: a quiet success
// gives false, a failure gives true. Callers use it to avoid overwriting the message.
bool save_settings(App& app, const BoardSettings& s) {
  const SettingsSave saved = save_settings_file_keeping(app.config_folder, s, app.settings_file_unreadable);
  const bool was_behind = app.settings_file_behind;
  app.settings_file_behind = !saved.error.empty();
  if (!saved.message.empty()) {
    // The unreadable file kept aside (or why it could not be): said first, a failed write after it.
    app.status = saved.message;
    // The failure is added only when the message does not already contain its text.
    if (!saved.error.empty() && saved.message.find(saved.error) == std::string::npos) {
      app.status += "；" + settings_not_saved_status(app.config_folder, saved.error);
    }
    return true;
  }
  if (!saved.error.empty()) {
    app.status = settings_not_saved_status(app.config_folder, saved.error);
    return true;
  }
  // Success is mentioned only after an earlier failure, so ordinary saves leave the status line
  // alone.
  if (!was_behind) return false;
  app.status = settings_saved_again_status(app.config_folder);
  return true;
}

bool autosave(App& app, bool button_held) {
  return autosave_step(app.settings, app.saved, button_held,
                       [&app](const BoardSettings& s) { save_settings(app, s); });
}

// Callers set app.saved even when a write failed, so equal settings do not prove that the file is
// current; the behind flag brings about one more try here. The result means that a save was
// attempted.
bool save_settings_at_exit(App& app) {
  if (!app.settings_file_behind && app.settings == app.saved) return false;
  save_settings(app, app.settings);
  app.saved = app.settings;
  return true;
}

void poll_export(App& app) {
  if (!app.export_receiver) return;
  std::future<std::string>& f = *app.export_receiver;
  // A job that ended without a message leaves an empty receiver: the spinner keeps turning.
  if (f.valid() && f.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    try {
      app.status = f.get();
      // This destroys the future that f refers to, so f must not be used afterwards.
      app.export_receiver.reset();
      return;
    } catch (const std::future_error&) {
      // The job ended without sending anything: keep waiting, as for a silent job.
      app.export_receiver = std::future<std::string>();
    }
  }
  // Keeps frames coming while an export is pending, so it is polled even without user input.
  if (app.shell) app.shell->request_repaint_after(0.1);
}

bool apply_drag_outcome(App& app, const DragOutcome& out) {
  if (out.clear_selection) app.selection.index.reset();
  if (out.cursor && app.shell) app.shell->set_cursor(*out.cursor);
  if (out.status) app.status = *out.status;
  if ((out.repaint || out.changed) && app.shell) app.shell->request_repaint();
  return out.changed;
}

void screenshot_step(App& app, double now) {
  if (!app.shot_path) return;
  if (app.shot_done->load()) {
    if (app.shell) app.shell->close();
    return;
  }
  if (app.shell) app.shell->request_repaint();
  const uint32_t before = app.frame_counter;
  ++app.frame_counter;
  // The count is taken before the increment, so the eighth call is the earliest that can request
  // the shot, and only once the delay has passed. The flag keeps it to one request.
  if (before >= 7 && !app.shot_requested && now >= app.shot_delay) {
    app.shot_requested = true;
    if (app.shell) app.shell->request_screenshot();
  }
}

namespace {

// The chosen monitor for the view: the shell is told, and the board takes its size.
void use_chosen_monitor(App& app) {
  if (!app.shell) return;
  const std::vector<MonitorInfo> monitors = app.shell->monitors();
  if (app.fullscreen_monitor == 0 || monitors.empty()) {
    app.shell->choose_fullscreen_monitor(std::nullopt);
    return;
  }
  const std::optional<MonitorPick> pick = pick_monitor(monitors, app.fullscreen_monitor, 0, 0);
  if (!pick) return;
  if (!pick->message.empty()) app.status = pick->message;
  if (!offers_monitor_choice(monitors)) {
    app.shell->choose_fullscreen_monitor(std::nullopt);
    return;
  }
  app.shell->choose_fullscreen_monitor(pick->index);
  const MonitorInfo& m = monitors[pick->index];
  capture_screen_size(app.settings, MonitorPixels{m.w, m.h}, true);
}

}  // namespace

void enter_fullscreen(App& app, double now) {
  // Must come before ensure_board, since choosing a monitor can change the screen size in the
  // settings the board is built from.
  use_chosen_monitor(app);
  ensure_board(app);
  FullscreenState fs;
  // A copy: later changes to app.board reach the view only through regenerate_fullscreen.
  fs.board = app.board;
  fs.link_words = collect_link_words(app.words, app.settings.fixed);
  fs.entered = now;
  fs.batch_at = now;
  if (app.settings.record_on) {
    fs.record = begin_sitting_record(app.wall_clock ? app.wall_clock() : local_time_now(), app.settings.seed);
  }
  app.fullscreen = std::move(fs);
  if (app.shell) {
    app.shell->set_fullscreen(true);
    app.shell->request_repaint();
  }
}

namespace {

std::string sitting_product(const App& app) { return layout_name(profile_index(app.settings)); }

}  // namespace

std::filesystem::path sitting_record_path(const App& app) {
  if (!app.fullscreen || !app.fullscreen->record) return {};
  return print_folder(panel_data_folder(app)) / path_from_utf8(sitting_record_name(*app.fullscreen->record));
}

// Advances the record by one step and rewrites its file only if something changed. Without a
// full-screen view or a record it does nothing and returns nullopt.
std::optional<double> step_sitting_record(App& app, std::optional<Vec2> pointer, double now, bool take_back) {
  if (!app.fullscreen || !app.fullscreen->record) return std::nullopt;
  FullscreenState& fs = *app.fullscreen;
  SittingRecord& rec = *fs.record;
  const WallClock wall = app.wall_clock ? app.wall_clock : WallClock(local_time_now);
  bool changed = take_back && take_back_last(rec);
  // The |= does not short-circuit, so the record still advances in a step that also took an entry
  // back.
  changed |= step_record(rec, fs.board, pointer, now, app.settings.record_secs, app.settings.record_break_secs, wall);
  if (changed) {
    fs.record_error = save_sitting_record(print_folder(panel_data_folder(app)), rec, sitting_product(app));
    fs.record_written = fs.record_error.empty();
    if (!fs.record_error.empty()) app.status = fs.record_error;
  }
  return record_pending(rec, now, app.settings.record_secs);
}

void leave_fullscreen(App& app) {
  if (app.fullscreen && app.fullscreen->record) {
    FullscreenState& fs = *app.fullscreen;
    const size_t units = recorded_units(*fs.record);
    if (!fs.record_error.empty()) {
      // The last write failed: one more try before the record is gone.
      fs.record_error = save_sitting_record(print_folder(panel_data_folder(app)), *fs.record, sitting_product(app));
      fs.record_written = fs.record_error.empty();
    }
    if (!fs.record_error.empty()) {
      app.status = fs.record_error;
    } else if (fs.record_written) {
      // The path is worked out from the record inside app.fullscreen, so this has to happen before
      // the reset below.
      app.status = sitting_saved_status(sitting_record_path(app), units);
    }
  }
  app.fullscreen.reset();
  if (app.shell) app.shell->set_fullscreen(false);
}

void regenerate_fullscreen(App& app) {
  if (!app.fullscreen) return;
  ensure_board(app);
  // Runs even when ensure_board found nothing to rebuild, so the view is always reset.
  reset_fullscreen_board(*app.fullscreen, app.board);
  if (app.fullscreen->record) {
    // The characters under the pointer are new: what rests there now is a new rest.
    app.fullscreen->record->resting.reset();
    app.fullscreen->record->last.reset();
  }
  if (app.shell) app.shell->request_repaint();
}

void close_circle_page(App& app) {
  app.circle_page_open = false;
  app.selection.index.reset();
  // Stays false unless save_settings put its own message in the status; the general text below
  // must not hide a failure.
  bool told = false;
  if (app.settings != app.saved) {
    told = save_settings(app, app.settings);
    app.saved = app.settings;
  }
  if (!told) app.status = "圓圈設定已自動存檔";
}

// Only the setting is changed here; writing it is left to a later save.
void acknowledge_notice(App& app) {
  app.notice_open = false;
  app.settings.notice_seen = true;
}

}  // namespace lingban
