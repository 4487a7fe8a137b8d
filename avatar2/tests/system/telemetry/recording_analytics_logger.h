#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/analytics/analytics_logger.h"

namespace testing_telemetry {

// One field of a logged event: how it was added, its key and its value as text.
struct Field {
  std::string kind;  // "int", "int32", "double", "cstring" or "string"
  std::string key;
  std::string value;
  bool operator==(const Field&) const = default;
};

struct LoggedEvent {
  std::string name;
  std::vector<Field> fields;
  std::int32_t flag = -1;
  const Field* find(const std::string& key) const;
};

struct Point {
  std::int32_t markerId;
  std::string name;
  avatar::analytics::Annotations annotations;
  bool annotated;
  std::int32_t instanceKey;
};

struct Marker {
  std::int32_t markerId;
  std::int32_t instanceKey;
  bool ended = false;
  bool success = false;
  avatar::analytics::Annotations annotations;  // from the last annotation provider
};

class RecordingPerfLogger final : public avatar::analytics::IPerfLogger {
 public:
  void markerAnnotate(std::int32_t markerId, std::int32_t instanceKey,
                      std::function<avatar::analytics::Annotations()> provider) override;
  void markerPoint(std::int32_t markerId, const std::string& name, avatar::analytics::Annotations annotations,
                   std::int32_t level, bool flag, std::int32_t instanceKey, std::int64_t timestamp) override;
  void markerPoint(std::int32_t markerId, const std::string& name, std::int32_t level, std::int32_t instanceKey,
                   std::int64_t timestamp) override;

  std::vector<Point> points;
  std::vector<std::function<avatar::analytics::Annotations()>> providers;
};

// An analytics logger that keeps everything it is given, for tests.
class RecordingAnalyticsLogger final : public avatar::analytics::IAnalyticsLogger {
 public:
  std::unique_ptr<avatar::analytics::IAnalyticsEvent> createEvent(std::string_view name) override;
  void logEvent(std::unique_ptr<avatar::analytics::IAnalyticsEvent> event, std::int32_t flag) override;
  std::unique_ptr<avatar::analytics::PerfMarker> startMarker(std::int32_t markerId,
                                                             avatar::analytics::MarkerStart start) override;
  std::shared_ptr<avatar::analytics::IPerfLogger> perfLogger() override { return perf; }

  // The events logged with that name, in order.
  std::vector<LoggedEvent> named(const std::string& name) const;

  bool makesEvents = true;
  std::vector<LoggedEvent> events;
  std::shared_ptr<RecordingPerfLogger> perf = std::make_shared<RecordingPerfLogger>();
  std::vector<std::shared_ptr<Marker>> markers;
};

}  // namespace testing_telemetry
