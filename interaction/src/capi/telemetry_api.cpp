/*
 * Turns a component id sent by the host into a named counter and records it under the feature-used
 * event. The table of names is built once, while the library loads, and is only read afterwards.
 */
#include "capi/guarded.h"
#include "capi/native_components.h"
#include "platform/no_destructor.h"
#include "tacx_kit.h"
#include "telemetry/telemetry.h"

namespace tacx::capi {

const std::unordered_map<std::uint64_t, std::string>& nativeComponentCounters() {
  using Counters = std::unordered_map<std::uint64_t, std::string>;
  static const platform::NoDestructor<Counters> counters(Counters{
      {0x52617949746F7220, "ray_count"},          {0x506F6B6549746F72, "poke_count"},
      {0x4772616249746F72, "grab_count"},         {0x4847726162497472, "handgrab_count"},
      {0x506F6B654C696D74, "pokelimit_count"},    {0x48506F7365446574, "posedetect_count"},
      {0x5365717565446574, "gesturedetect_count"}, {0x4469737447726162, "distancegrab_count"},
      {0x546F756368477262, "touchhandgrab_count"}, {0x4847726162557365, "handgrabuse_count"},
      {0x536E617049746F72, "snap_count"},         {0x4C6F636F6D6F7469, "locomotion_count"}});
  return *counters;
}

namespace {
// The initialiser exists for its side effect: it calls the function at load, so the first
// activation does not pay for building the map. The bool is never read.
[[maybe_unused]] const bool countersBuiltAtLoad = (nativeComponentCounters(), true);
}  // namespace

}  // namespace tacx::capi

extern "C" {

// Succeeds only when recording returns a value above 0.
int32_t tacx_Telemetry_SendTestData(void) {
  return tacx::capi::guarded([] {
    return tacx::telemetry::recordFeatureEvent(tacx::telemetry::kFeatureUsedEvent, "handgrab_count") > 0
               ? tacx::capi::kOk
               : tacx::capi::kFailed;
  });
}

int32_t tacx_NativeComponent_Activate(uint64_t componentId) {
  return tacx::capi::guarded([&] {
    const auto& counters = tacx::capi::nativeComponentCounters();
    auto found = counters.find(componentId);
    if (found == counters.end()) return tacx::capi::kFailed;
    // The result of recording is not passed on, so kOk tells the host only that the id is known.
    tacx::telemetry::recordFeatureEvent(tacx::telemetry::kFeatureUsedEvent, found->second);
    return tacx::capi::kOk;
  });
}

}  // extern "C"
