// The one application record of the window, owned by the frame loop, and the frame steps that act
// on it without drawing (start-up choices, font change, board rebuild, autosave, screenshot run,
// the outcome of circle dragging, and opening and closing the pages and the full-screen view).
#pragma once

#include <atomic>
#include <deque>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cosmos_layer.h"
#include "app/frame_logic.h"
#include "app/fullscreen_logic.h"
#include "app/panel_state.h"
#include "app/shell.h"
#include "cosmos/gl_program.h"
#include "cosmos/sequencer.h"
#include "gen/word_library.h"
#include "layout/board.h"
#include "app/start_options.h"
#include "raster/glyph_rasterizer.h"
#include "settings/board_settings.h"
#include "settings/saved_configs.h"

namespace lingban {

class UiFonts;

// The image of the board shown in one view, as a texture.
struct PreviewCache {
  const char* name = "preview";  // "preview" (main) or "preview_c" (circle page)
  std::string key;               // texture key of the image now in the texture
  unsigned texture = 0;          // GL texture name, 0 until the first draw
  uint32_t w = 0, h = 0;         // its size in pixels
  double last_render_ms = 0;     // time the last render and upload took
};

// Builds the board for the settings (tests put a counting builder here).
using BoardBuilder = std::function<Board(const BoardSettings&, const WordLibrary&, const FontHandle&)>;
// Opens the board font for a display name.
using FontLoader = std::function<LoadedFont(std::string_view)>;

struct App {
  // Settings.
  BoardSettings settings{0};
  BoardSettings saved{0};  // as last read from or written to the settings file
  std::filesystem::path config_folder;  // where "設定.ini" lives
  // Whether that is beside the program or elsewhere (an installed copy's XDG folder): the
  // message of a saved configuration names the folder accordingly.
  ConfigFolderPlace config_place = ConfigFolderPlace::BesideProgram;

  // Board and its inputs.
  Board board;
  std::string board_key;  // build key of the current board; empty until the first build
  uint64_t board_builds = 0;
  double last_build_ms = 0;
  WordLibrary words;
  WordFilesStamp words_stamp;  // the word files as they were when `words` was read
  FontHandle font;
  std::string requested_font;  // the font setting the rasterizer was opened for
  std::string face_in_use;     // the display name in use (differs after a fallback)
  bool font_listed = true;
  std::string other_font_text;
  std::string seed_text;  // the panel's seed field as typed

  // Messages and dialogs.
  std::string status;
  bool settings_file_unreadable = false;  // "設定.ini" could not be read at start: keep it aside before writing
  bool settings_file_behind = false;      // the last write of "設定.ini" failed: the file lacks changes
  bool circle_page_open = false;
  bool notice_open = false;
  std::vector<std::string> config_names;
  std::string config_name_text;
  std::optional<std::string> pending_delete;
  CircleSelection selection;
  std::optional<int> last_arrangement;

  // Preview.
  PreviewCache preview{"preview"};
  PreviewCache preview_circle{"preview_c"};
  CircleDrag drag;

  // Full-screen view (see fullscreen_logic.h); entered at the first frame when asked at start-up.
  std::optional<FullscreenState> fullscreen;
  bool fullscreen_at_start = false;
  // The monitor the full-screen view opens on, counted from 1 (panel or "--monitor N"); 0: the
  // one holding the window. Used only with two or more monitors (see monitor_choice.h).
  int fullscreen_monitor = 0;

  // Export job: the receiving end of the running job's one-shot channel.
  std::optional<std::future<std::string>> export_receiver;

  // Cosmos background: the shader program (built once the GL context exists; a failed build keeps
  // its error text for the panel), the scene state (the panel's "下一個景色" and "現在："), the
  // paint records of this frame's draw lists, which must live until the frame is rendered (a
  // deque, so records already handed to a draw list never move), and the frame budget with its
  // off-screen picture (the panel's "省電畫質").
  CosmosProgram cosmos_program;
  std::optional<std::string> cosmos_error;
  CosmosSequencer cosmos = make_cosmos_sequencer();
  std::deque<CosmosCall> cosmos_calls;
  CosmosLayer cosmos_layer;

  // Screenshot run.
  std::optional<std::string> shot_path;
  std::shared_ptr<std::atomic<bool>> shot_done = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<bool>> shot_written = std::make_shared<std::atomic<bool>>(false);
  uint32_t frame_counter = 0;
  bool shot_requested = false;
  double shot_delay = 0;  // the picture is taken no earlier than this many seconds after start-up

  // The settings panel's own state: save dialog, export thread, folders and openers.
  PanelState panel;

  // Window services (the GLFW layer, or a fake in tests) and the interface fonts.
  Shell* shell = nullptr;
  UiFonts* ui = nullptr;
  BoardBuilder builder;
  FontLoader font_loader;
  // The wall clock of the sitting's record (empty: the local time; tests put a fake here).
  WallClock wall_clock;
};

// ---- Start-up --------------------------------------------------------------------------------

// The five faces of the font list.
bool font_is_listed(std::string_view font);

// Applies the start options to the settings, in order: cosmos scene (on, fixed mode, min(N, 25)),
// halo min(N, 2), halo length clamped to 0..10, paper clamped to 0..1, layout mode, seed.
void apply_start_options(BoardSettings& s, const StartOptions& opts);

// Whether the notice page opens at start-up: when it was never acknowledged, except in a
// screenshot run.
bool notice_open_at_start(const BoardSettings& s, const StartOptions& opts);

// Assembles the App from loaded settings, the start options, the opened font and the word
// sources (no window needed). The status line is the font fallback or the ready message.
void init_app(App& app, BoardSettings loaded, const StartOptions& opts, LoadedFont font, WordLibrary words);

// Takes the cosmos program built at start-up. A failed build keeps its error text for the panel
// (the cosmos then never paints) and, in a screenshot run, writes it to "{shot}.cosmos.log".
void adopt_cosmos_program(App& app, CosmosProgram program);

// The real board pipeline: layout parameters, characters and placement. What the user typed may
// be drawn from the font's fallback fonts.
Board place_board_for(const BoardSettings& s, const WordLibrary& words, const GlyphRasterizer& font);

// The status line for the typed characters of these settings the font lacks (which fallback font
// draws them, which no font has), joined by "；"; empty when the font has them all.
std::string typed_fallback_status(const BoardSettings& s, const GlyphRasterizer& font);

// ---- Frame steps ------------------------------------------------------------------------------

// Opens a new rasterizer when the font setting changed; on a fallback the status line says why
// and the font setting becomes the name in use. Clears the build key. True when it reloaded.
bool apply_font_change(App& app);

// Rebuilds the board when the build key changed. True when it rebuilt. A screen size past
// capped_screen_size is capped first (the status line says so).
bool ensure_board(App& app);

// The status line when "設定.ini" could not be written in `folder`: "設定沒有存進「{folder}」：
// {reason}；原來的設定檔沒有動，下次改設定時再存一次".
std::string settings_not_saved_status(const std::filesystem::path& folder, std::string_view reason);
// The status line when a write worked again after a failed one: "設定已存進「{folder}」".
std::string settings_saved_again_status(const std::filesystem::path& folder);

// Writes "設定.ini" with the settings. A file that could not be read at start is first kept
// aside, once, and the status line says so. A failed write (a full disk, a read-only folder)
// leaves the old file as it was, marks the file as behind and puts the folder and the reason on
// the status line; the first write that works after one that failed says so. Returns whether it
// changed the status line.
bool save_settings(App& app, const BoardSettings& s);

// Autosave: when the settings differ from the copy last written or tried, and no pointer button
// is held. A failed write is not repeated frame after frame: the next change tries again (and so
// does closing the window, see save_settings_at_exit).
bool autosave(App& app, bool button_held);

// When the window closes: one more write when the file is behind (the last write failed) or a
// change was never written. Returns whether it tried.
bool save_settings_at_exit(App& app);

// Whether the window draws frame after frame: on a screen view (the full-screen view or the
// full-screen product) outside a screenshot run, while the cosmos is on with its program built
// or the centre halo moves. Otherwise the window waits for input.
bool wants_continuous_frames(const App& app);

// Takes the export result when it has arrived (status line, receiver dropped); while the job
// runs, asks for another frame within 100 ms.
void poll_export(App& app);

// What one frame of circle dragging asks of the App (its feedback shapes are drawn by the view):
// a started drag forgets the circle-page selection; the cursor, the status line and another frame
// (while dragging or after a drop). Returns whether a drop changed the settings.
bool apply_drag_outcome(App& app, const DragOutcome& out);

// The screenshot run's step at the end of a frame: close when the picture is done, otherwise ask
// for another frame and, from the eighth frame on and once `now` (seconds since start-up) has
// reached the shot delay, for one picture.
void screenshot_step(App& app, double now = 0);

// ---- Page and view changes ----------------------------------------------------------------------

// "開始全螢幕": with recording on, a sitting record begun at the wall clock's time with the
// board's seed; the board made current, the link words collected (library words, must-appear
// words, then the custom words of `fixed`), a copy of the board with no texture, hover or links,
// the entry time `now` (the input clock), then the full-screen view takes the window.
// With two or more monitors and one chosen, the view opens on it and the board is built for its
// video mode's size (the status line says when the number was past the list and the primary
// monitor is used).
void enter_fullscreen(App& app, double now = 0);
// Esc on the full-screen view: back to the window at its former place and size. The view frees
// the texture before calling this. A sitting that recorded characters leaves
// "已存乩文：{file}（{n} 字）" on the status line (or why its file could not be written); one
// that recorded nothing wrote no file and says nothing.
void leave_fullscreen(App& app);
// The keys' regeneration in the full-screen view (and a circle dropped there): the board rebuilt
// for the changed settings and copied into the view, its texture to be drawn again, hover and
// links dropped; the record (if any) takes what rests under the pointer as a new rest. Does
// nothing outside the view.
void regenerate_fullscreen(App& app);

// One frame of the sitting's record in the full-screen view (pointer in layout units): Backspace
// first, then the record rule; after every change the whole record is written to the print folder
// through the crash-safe writer, so a killed program loses at most the character being recorded.
// A failed write puts its reason on the status line and is tried again at the next change.
// Does nothing outside the view or without a record. Returns the repaint delay the rule wants.
std::optional<double> step_sitting_record(App& app, std::optional<Vec2> pointer, double now, bool take_back);
// The record file of the running sitting (print folder and name).
std::filesystem::path sitting_record_path(const App& app);

// "完成（Esc）" on the circle page: the page closes, the circle selected for placing is forgotten,
// changed settings are written at once and the status line says "圓圈設定已自動存檔".
void close_circle_page(App& app);

// "我了解，開始使用": the notice page closes and is not shown at start-up again.
void acknowledge_notice(App& app);

}  // namespace lingban
