/*
 * Runs one frame of the avatar system by updating its facets in a fixed sequence and, when
 * analytics is on, recording how long each timed section took. update first calls
 * ensureUpdateMetrics, which registers the section metrics once and stores their ids in the
 * context's UpdateMetricTable. SectionTimer then reads that table by slot number, so the numbers
 * passed to run must agree with the order of the registered names. Without analytics the same
 * sections run in the same order, untimed.
 */
#include <chrono>

#include "core/bridges.h"
#include "system/system_lifecycle.h"
#include "core/system_state.h"
#include "core/analytics/builtin_metrics.h"
#include "core/analytics/i_performance_analytics.h"
#include "core/request_controller.h"
#include "rig/rt_rig_facet.h"
#include "animation/service/animation.h"
#include "loading/asset_loader.h"
#include "loading/asset_manager.h"
#include "loading/load_requests.h"
#include "behavior/legacy/behavior.h"
#include "entities/controller/controller.h"
#include "animation/debug/debug_draw_list.h"
#include "entities/entity.h"
#include "entities/entity_bridge.h"
#include "core/events/event_system.h"
#include "loading/http/manager.h"
#include "entities/lod/importance_controller.h"
#include "tracking/input/input.h"
#include "entities/render/render.h"
#include "streaming/streaming.h"
#include "core/tasks/task_system.h"
#include "system/telemetry/telemetry_event_monitors.h"

namespace avatarSystem {

namespace {

using avatar::analytics::IPerformanceAnalytics;

// Passed straight to updateMetric in update; it does not go through the slot table.
constexpr avatar::analytics::MetricId kTotalUpdateMetric = 1;

// A steady clock never runs backwards, so the difference of two readings is never negative, even
// if the wall clock is changed mid-frame.
std::int64_t steadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Whole microseconds, as seconds.
double toSeconds(std::int64_t nanoseconds) { return static_cast<double>(nanoseconds / 1000) * 0.000001; }

// Runs the sections and, when analytics is on, times each into its metric slot.
class SectionTimer {
 public:
  // The table is held by reference, so ids are looked up at the time each section is recorded.
  SectionTimer(IPerformanceAnalytics* analytics, const avatar::context::UpdateMetricTable& metrics)
      : analytics_(analytics), metrics_(metrics) {}

  template <class Section>
  void run(std::size_t slot, Section&& section) {
    // A null analytics pointer means no clock is read at all, but the section must still run
    // because it does the frame's real work.
    if (analytics_ == nullptr) {
      section();
      return;
    }
    const std::int64_t start = steadyNanoseconds();
    section();
    // Division to whole microseconds comes first: 1,999 ns counts as 1 microsecond and is recorded
    // as 0.000001, while anything under 1,000 ns is recorded as 0. The slot is not range-checked
    // here.
    analytics_->updateMetric(metrics_.ids[slot], toSeconds(steadyNanoseconds() - start));
  }

  // The cost of two clock reads one after the other.
  void recordOverhead(std::size_t slot) {
    if (analytics_ == nullptr) return;
    const std::int64_t first = steadyNanoseconds();
    const std::int64_t second = steadyNanoseconds();
    analytics_->updateMetric(metrics_.ids[slot], toSeconds(second - first));
  }

 private:
  IPerformanceAnalytics* analytics_;
  const avatar::context::UpdateMetricTable& metrics_;
};

// The facet offering I is the per-frame service F.
template <class F>
void updateFacet(const avatar::context::Context& context, float frameTime) {
  // The downcast is unchecked: the facet registered for F's interface_type has to be an F.
  static_cast<F&>(context.getFacet<typename F::interface_type>()).update(frameTime);
}

}  // namespace

// Returns whether section ids are available. Until analytics exists and is enabled, each call
// tries again; after the first success the registered flag answers at once, and neither the facet
// nor isEnabled is consulted again.
bool ensureUpdateMetrics() {
  avatar::context::Context& context = *getContext();
  avatar::context::UpdateMetricTable& metrics = context.updateMetrics();
  if (metrics.registered) return true;
  auto* analytics = context.getOptionalFacet<IPerformanceAnalytics>();
  if (analytics == nullptr || !analytics->isEnabled()) return false;
  if (context.getFacet<avatar::runtime_rig::IRtRigFacet>().isEnabled()) analytics->addTag("RtRig");
  metrics.ids = {};
  metrics.registered = true;
  const auto& names = avatar::analytics::updateSectionMetricNames();
  // A name's position becomes its slot, so names[2] gives the id that run(2, ...) records under.
  // Reordering the names without renumbering the calls in update would file times under the wrong
  // metric.
  for (std::size_t i = 0; i < names.size(); ++i) metrics.ids[i] = static_cast<std::uint32_t>(analytics->registerMetric(names[i], 0, 1));
  return true;
}

void update(float frameTime) {
  avatar::context::Context& context = *getContext();
  // The facet is looked up again because ensureUpdateMetrics may be answering from an earlier
  // frame; if the lookup gives null, this frame simply runs untimed.
  IPerformanceAnalytics* analytics =
      ensureUpdateMetrics() ? context.getOptionalFacet<IPerformanceAnalytics>() : nullptr;
  // Taken after registration, so the first frame's total does not include the cost of registering
  // metrics.
  const std::int64_t start = steadyNanoseconds();
  SectionTimer timer(analytics, context.updateMetrics());

  timer.run(0, [&] {
    context.getFacet<events::EventSystem_facetBridge>();
    (void)::events::update(frameTime);
  });
  timer.recordOverhead(1);
  timer.run(2, [&] { updateFacet<avatar::lod::ImportanceController>(context, frameTime); });
  timer.run(3, [&] { loading::load_request::removeFinished(); });
  timer.run(4, [&] { context.getFacet<avatar::tasks::ITaskSystem>().update(frameTime); });
  timer.run(5, [&] { loading::updateNetworkStats(); });
  timer.run(6, [&] { updateFacet<loading::AssetManager>(context, frameTime); });
  timer.run(7, [&] {
    context.getFacet<entities::Entity_facetBridge>();
    (void)avatar::Entity::updateAll(frameTime);
  });
  timer.run(8, [&] { updateFacet<input::Input>(context, frameTime); });
  timer.run(9, [&] { updateFacet<avatar::controller::Controller>(context, frameTime); });
  // One reference serves both halves of streaming: preUpdate runs before behavior, animation,
  // requests and rendering, postUpdate after them.
  auto& streaming = context.getFacet<avatar::streaming::IStreaming>();
  timer.run(10, [&] { (void)avatar::streaming::toKyxAvatar2Result(streaming.preUpdate(frameTime)); });
  timer.run(11, [&] { updateFacet<avatar::behavior::legacy::Behavior>(context, frameTime); });
  timer.run(12, [&] { updateFacet<animation::Animation>(context, frameTime); });
  timer.run(13, [&] { context.getFacet<avatar::request::IRequestController>().update(frameTime); });
  ::debug::getDebugDrawList().update(frameTime);
  timer.run(14, [&] { updateFacet<avatar::render::Render>(context, frameTime); });
  timer.run(15, [&] { (void)avatar::streaming::toKyxAvatar2Result(streaming.postUpdate(frameTime)); });
  // The monitors and the HTTP pump have no slot of their own, but their time still falls within
  // the total recorded below.
  if (auto* monitors = context.getOptionalFacet<avatar::telemetry::IEventMonitors>()) monitors->update(frameTime);
  if (context.info().httpPump) context.getFacet<avatar::http::IManager>().update();

  if (analytics != nullptr) analytics->updateMetric(kTotalUpdateMetric, toSeconds(steadyNanoseconds() - start));
}

}  // namespace avatarSystem
