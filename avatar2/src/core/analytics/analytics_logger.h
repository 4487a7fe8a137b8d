#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/facet.h"
#include "core/analytics/analytics_configuration.h"
#include "core/analytics/perf_logger.h"

// The analytics logger: where telemetry events and performance markers go. The
// runtime defines the interface only; no logger is built into it.
namespace avatar::analytics {

// One analytics event under construction; each call adds one named field.
class IAnalyticsEvent {
 public:
  virtual ~IAnalyticsEvent() = default;
  virtual void addInt(std::string_view key, std::int64_t value) = 0;
  virtual void addInt32(std::string_view key, std::int32_t value) = 0;
  virtual void addDouble(std::string_view key, double value) = 0;
  virtual void addCString(std::string_view key, const char* value) = 0;
  virtual void addString(std::string_view key, const std::string& value) = 0;
};

// The instance key and initial success flag of a new marker.
struct MarkerStart {
  std::int32_t instanceKey = 0;
  bool success = true;
};

class IAnalyticsLogger : public OptionalFacet<IAnalyticsLogger> {
 public:
  virtual ~IAnalyticsLogger() = default;
  // A new event of that name, or none.
  virtual std::unique_ptr<IAnalyticsEvent> createEvent(std::string_view name) = 0;
  // Takes the event over; the monitors pass flag 0, error records flag 1.
  virtual void logEvent(std::unique_ptr<IAnalyticsEvent> event, std::int32_t flag) = 0;
  virtual std::unique_ptr<PerfMarker> startMarker(std::int32_t markerId, MarkerStart start) = 0;
  // The performance logger, or none.
  virtual std::shared_ptr<IPerfLogger> perfLogger() = 0;
};

// The logger that start-up registers: this runtime has none, so it answers none
// (and destroys the configuration it was given).
std::unique_ptr<IAnalyticsLogger> createAnalyticsLogger(const std::string& applicationId,
                                                        std::unique_ptr<AnalyticsConfiguration> configuration,
                                                        bool analyticsEnabled);

}  // namespace avatar::analytics
