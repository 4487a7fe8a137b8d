/*
 * Holds the process's telemetry state and brings it up on first use. ensureStarted makes the run
 * identifier, has buildEvents fill the registry and then starts the worker; recordFeatureEvent
 * goes through it before it counts a use. Events come in pairs, one with counters and an essential
 * twin with flags, tied together by attribute mappings.
 */
#include "telemetry/telemetry.h"

#include <ctime>
#include <memory>

#include "platform/no_destructor.h"
#include "telemetry/app_guid.h"
#include "telemetry/telemetry_worker.h"

namespace tacx::telemetry {
namespace {

constexpr const char* kInitializedEssential = "velmon_tacx_initialized_essential_event";
constexpr const char* kFeatureUsedEssential = "velmon_tacx_feature_used_essential_event";
constexpr const char* kFeatures[] = {"grab",          "handgrab", "poke",          "pokelimit",
                                     "ray",           "posedetect", "gesturedetect", "distancegrab",
                                     "touchhandgrab", "handgrabuse", "snap",         "locomotion"};

// Never destroyed: the worker, once started, runs until the process ends and finds
// the registry whole to the last.
struct ProcessTelemetry {
  TelemetryRegistry registry;
  std::string appGuid;
  std::unique_ptr<TelemetryWorker> worker;
};

ProcessTelemetry& processTelemetry() {
  static platform::NoDestructor<ProcessTelemetry> telemetry;
  return *telemetry;
}

// Built at load, before any export runs.
[[maybe_unused]] const bool telemetryBuiltAtLoad = (processTelemetry(), true);

}  // namespace

TelemetryRegistry& processRegistry() { return processTelemetry().registry; }

void buildEvents(TelemetryRegistry& r, const std::string& appGuid) {
  using data_source::AttributeValue;
  r.addEvent(kInitializedEvent);
  // This also registers the twin; without it the setDefault calls for the twin would answer -3 and
  // store nothing.
  r.setEssentialEvent(kInitializedEvent, kInitializedEssential);
  for (const char* event : {kInitializedEvent, kInitializedEssential}) {
    r.setDefault(event, "app_tacx_guid", appGuid);
    r.setDefault(event, "game_engine_version", std::string("Unknown"));
    r.setDefault(event, "tacx_version", std::string(kVersion));
    r.setDefault(event, "kyxplugin_version", std::string("Unknown"));
  }
  // The type stored here decides what a use does: an int32 counts up, a bool turns true and a
  // string stays as it is.
  r.setDefault(kInitializedEvent, "hand_filter_oneeuro", std::int32_t{0});
  r.setDefault(kInitializedEvent, "hand_filter_lkg", std::int32_t{0});
  r.setDefault(kInitializedEssential, "hand_filter_oneeuro_flag", false);
  r.setDefault(kInitializedEssential, "hand_filter_lkg_flag", false);
  for (const char* attribute : {"app_tacx_guid", "game_engine_version", "tacx_version", "kyxplugin_version"}) {
    r.mapAttribute(kInitializedEvent, attribute, attribute);
  }
  r.mapAttribute(kInitializedEvent, "hand_filter_oneeuro", "hand_filter_oneeuro_flag");
  r.mapAttribute(kInitializedEvent, "hand_filter_lkg", "hand_filter_lkg_flag");
  // Copies the defaults of the event and of its twin into the current values, so it has to follow
  // all the setDefault calls.
  r.resetEvent(kInitializedEvent);

  r.addEvent(kFeatureUsedEvent);
  r.setEssentialEvent(kFeatureUsedEvent, kFeatureUsedEssential);
  for (const char* event : {kFeatureUsedEvent, kFeatureUsedEssential}) {
    r.setDefault(event, "app_tacx_guid", appGuid);
    r.setDefault(event, "tacx_version", std::string(kVersion));
  }
  // The feature "poke" gets the counter poke_count here and the flag poke_flag on the twin. The
  // mapping joins them, so three uses read 3 on this event and true on the twin.
  for (const char* feature : kFeatures) {
    r.setDefault(kFeatureUsedEvent, std::string(feature) + "_count", std::int32_t{0});
  }
  for (const char* feature : kFeatures) r.setDefault(kFeatureUsedEssential, std::string(feature) + "_flag", false);
  r.mapAttribute(kFeatureUsedEvent, "app_tacx_guid", "app_tacx_guid");
  r.mapAttribute(kFeatureUsedEvent, "tacx_version", "tacx_version");
  for (const char* feature : kFeatures) {
    r.mapAttribute(kFeatureUsedEvent, std::string(feature) + "_count", std::string(feature) + "_flag");
  }
  r.resetEvent(kFeatureUsedEvent);
}

std::int32_t ensureStarted() {
  ProcessTelemetry& t = processTelemetry();
  if (t.worker) return 1;
  // A non-empty identifier also marks the events as built. Building comes before the worker exists
  // because addEvent, setEssentialEvent and mapAttribute take no lock.
  if (t.appGuid.empty()) {
    t.appGuid = generateAppGuid(static_cast<std::uint32_t>(std::time(nullptr)));
    buildEvents(t.registry, t.appGuid);
  }
  t.worker = std::make_unique<TelemetryWorker>(&t.registry, 60.0f, makePrintValuesEventProcessor);
  return t.worker->start() ? 1 : -1;
}

std::int32_t recordFeatureEvent(const std::string& event, const std::string& attribute) {
  // This has to come before the hasEvent check: the first call is what registers the events, and
  // without it even a known name would be answered with -3.
  if (ensureStarted() != 1) return -2;
  if (!processRegistry().hasEvent(event)) return -3;
  return processRegistry().recordUse(event, attribute);
}

}  // namespace tacx::telemetry
