#pragma once

#include <cstdint>
#include <string>

#include "telemetry/telemetry_registry.h"

namespace tacx::telemetry {

inline constexpr const char* kInitializedEvent = "velmon_tacx_initialized_event";
inline constexpr const char* kFeatureUsedEvent = "velmon_tacx_feature_used_event";
inline constexpr const char* kVersion = "0.64.0";

// Registers the four events with their defaults and twin mappings.
void buildEvents(TelemetryRegistry& registry, const std::string& appGuid);

// 1 when telemetry runs, -1 when its worker could not start. The first call
// builds the events and starts the worker.
std::int32_t ensureStarted();

// 2 for a recorded use; -2 when telemetry could not start, -3 for an unknown event.
std::int32_t recordFeatureEvent(const std::string& event, const std::string& attribute);

// The process-wide registry.
TelemetryRegistry& processRegistry();

}  // namespace tacx::telemetry
