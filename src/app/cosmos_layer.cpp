/*
 * Queues the cosmos background as a draw-list callback, paints it when the toolkit renders, and
 * lets the measured cost set the resolution of later frames. step_cosmos_budget feeds the timings
 * gathered so far, add_cosmos records a paint at the resulting step, and paint_cosmos_call carries
 * it out and times the frame. CosmosLayer holds the state that links these stages. The callback
 * keeps a pointer to its record in app.cosmos_calls, so that record must stay alive and at the
 * same address until rendering is done.
 */
#include "app/cosmos_layer.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>

#include "app/app.h"
#include "platform/environment.h"

namespace lingban {

namespace {

double steady_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The benchmark's variables, read once.
void configure(CosmosLayer& layer) {
  if (layer.configured) return;
  layer.configured = true;
  layer.budget_on = environment_variable("LINGBAN_BENCH_NO_BUDGET").value_or("") != "1";
  if (const auto step = environment_variable("LINGBAN_BENCH_STEP");
      step && step->size() == 1 && (*step)[0] >= '0' && (*step)[0] < '0' + int{COSMOS_SCALE_STEPS.size()}) {
    // A fixed step wins over LINGBAN_BENCH_NO_BUDGET, because fixed_step is consulted whenever the
    // budget is off.
    layer.fixed_step = (*step)[0] - '0';
    layer.budget_on = false;
  }
  if (const auto path = environment_variable("LINGBAN_BENCH_FRAME_LOG"); path && !path->empty()) {
    layer.frame_log = std::fopen(path->c_str(), "a");
  }
}

// The first cosmos paint of a rendered frame: the time since the previous frame's, when that was
// the frame just before at the same step, and the log line.
void note_frame(CosmosLayer& layer, const CosmosCall& call) {
  if (call.frame == layer.painted_frame) return;
  const double now = steady_seconds();
  // Frames 41 and 42 painted at 10.000 s and 10.040 s give 40 ms. After a skipped frame or a step
  // change the interval would not describe one frame at one resolution, so it is dropped.
  if (layer.painted_frame >= 0 && call.frame == layer.painted_frame + 1 && call.step == layer.painted_step) {
    layer.frame_times.push_back({(now - layer.painted_s) * 1000.0, call.step});
  }
  layer.painted_frame = call.frame;
  layer.painted_s = now;
  layer.painted_step = call.step;
  if (layer.frame_log) {
    const ImVec2 m = ImGui::IsMousePosValid() ? ImGui::GetIO().MousePos : ImVec2(-1, -1);
    // The wall clock, which a script can read too ("date +%s%N").
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
    std::fprintf(layer.frame_log, "%lld %.1f %.1f %d\n", static_cast<long long>(ns.count()), m.x, m.y,
                 COSMOS_SCALE_STEPS[static_cast<size_t>(call.step)]);
    // Flushed per line so that a script following the log sees each frame at once.
    std::fflush(layer.frame_log);
  }
}

// Draw-list callback: paints one cosmos record over its rectangle, clipped to the command's clip
// rectangle, both converted to framebuffer pixels of the frame being rendered.
void paint_cosmos_call(const ImDrawList*, const ImDrawCmd* cmd) {
  const auto* call = static_cast<const CosmosCall*>(cmd->UserCallbackData);
  const ImDrawData* dd = ImGui::GetDrawData();
  if (!call || !dd || !call->layer) return;
  note_frame(*call->layer, *call);
  const ImVec2 o = dd->DisplayPos, sc = dd->FramebufferScale;
  const float fb_h = dd->DisplaySize.y * sc.y;
  const CosmosRect rect =
      cosmos_rect_from_top((call->x - o.x) * sc.x, (call->y - o.y) * sc.y, call->w * sc.x, call->h * sc.y, fb_h);
  const ImVec4 c = cmd->ClipRect;
  // ClipRect holds two corners, so its size is a difference, unlike the record's width and height.
  // With origin 100 and scale 2, x 110 becomes pixel 20.
  const CosmosRect clip =
      cosmos_rect_from_top((c.x - o.x) * sc.x, (c.y - o.y) * sc.y, (c.z - c.x) * sc.x, (c.w - c.y) * sc.y, fb_h);
  paint_cosmos_scaled(call->layer->gpu, call->paint, rect, clip, call->factor, call->step);
}

}  // namespace

// GPU 12 ms and a 45 ms frame give max(12, 45 - 20) = 25; with a 30 ms frame the GPU's 12 wins.
// Timings from another step are skipped because GPU results arrive late and may describe a former
// resolution.
std::optional<double> cosmos_cost_sample(const std::vector<CosmosTiming>& gpu_times,
                                         const std::vector<CosmosTiming>& frame_times, int step) {
  std::optional<double> cost;
  auto take = [&](double ms) { cost = cost ? std::max(*cost, ms) : ms; };
  for (const CosmosTiming& t : gpu_times) {
    if (t.step == step) take(t.ms);
  }
  for (const CosmosTiming& t : frame_times) {
    if (t.step == step) take(std::max(t.ms - FRAME_ALLOWANCE_MS, 0.0));
  }
  return cost;
}

void step_cosmos_budget(App& app, double now_s) {
  CosmosLayer& layer = app.cosmos_layer;
  if (!app.cosmos_program.ready()) return;
  configure(layer);
  const std::vector<CosmosTiming> gpu_times = take_cosmos_timings(layer.gpu);
  const std::optional<double> cost = cosmos_cost_sample(gpu_times, layer.frame_times, layer.budget.step);
  // Cleared even when no sample matched or the budget is off, so the list cannot grow from frame
  // to frame.
  layer.frame_times.clear();
  if (cost && layer.budget_on) (void)feed_cosmos_time(layer.budget, now_s, *cost, layer.budget.step);
}

bool add_cosmos(App& app, ImDrawList* dl, const ViewRect& rect) {
  // Written as negated comparisons so that a NaN size is refused along with zero and negative
  // ones.
  if (!app.settings.cosmos_on || !app.cosmos_program.ready() || !(rect.w > 0) || !(rect.h > 0)) return false;
  CosmosCall& call = app.cosmos_calls.emplace_back();
  call.paint = make_cosmos_paint(app.cosmos_program, app.cosmos, ImGui::GetTime(), app.settings.cosmos_bright);
  call.x = rect.x;
  call.y = rect.y;
  call.w = rect.w;
  call.h = rect.h;
  const CosmosLayer& layer = app.cosmos_layer;
  // Without a fixed step, -1 is raised to 0 and the first entry of COSMOS_SCALE_STEPS applies.
  call.step = layer.budget_on ? layer.budget.step : std::max(layer.fixed_step, 0);
  call.factor = layer.budget_on ? cosmos_scale(layer.budget)
                                : static_cast<float>(COSMOS_SCALE_STEPS[static_cast<size_t>(call.step)]) / 100.0f;
  call.frame = ImGui::GetFrameCount();
  call.layer = &app.cosmos_layer;
  dl->AddCallback(paint_cosmos_call, &call);
  // Must follow the paint, which changes GL state that the toolkit's later commands rely on.
  dl->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
  return true;
}

int cosmos_percent(const App& app) {
  const CosmosLayer& layer = app.cosmos_layer;
  if (layer.budget_on) return cosmos_scale_percent(layer.budget);
  return COSMOS_SCALE_STEPS[static_cast<size_t>(std::max(layer.fixed_step, 0))];
}

void free_cosmos_layer(CosmosLayer& layer) {
  free_cosmos_gpu(layer.gpu);
  if (layer.frame_log) std::fclose(layer.frame_log);
  // Cleared so that a second call does not close the log twice.
  layer.frame_log = nullptr;
}

}  // namespace lingban
