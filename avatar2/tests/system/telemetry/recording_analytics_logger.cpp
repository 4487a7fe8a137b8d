/*
 * An analytics logger that keeps everything in memory for tests to read. Events are filled through
 * the interface, handed back to logEvent and stored as plain records; markers and points are
 * stored as they are reported. The code under test owns the objects it is given, while the
 * recorder keeps its own data, so results can be read after those objects are gone.
 */
#include "recording_analytics_logger.h"

#include <sstream>

namespace testing_telemetry {
namespace {

// Stores values as text together with the kind of call that added them, so a test can tell addInt
// from addInt32 although both give the same digits.
class RecordingEvent final : public avatar::analytics::IAnalyticsEvent {
 public:
  explicit RecordingEvent(std::string name) { event.name = std::move(name); }

  void addInt(std::string_view key, std::int64_t value) override { add("int", key, std::to_string(value)); }
  void addInt32(std::string_view key, std::int32_t value) override { add("int32", key, std::to_string(value)); }
  void addDouble(std::string_view key, double value) override {
    std::ostringstream text;
    // Default stream formatting keeps six significant digits: 0.123456789 is stored as 0.123457
    // and 2.0 as 2.
    text << value;
    add("double", key, text.str());
  }
  // The text is copied into a std::string, so value must not be null.
  void addCString(std::string_view key, const char* value) override { add("cstring", key, value); }
  void addString(std::string_view key, const std::string& value) override { add("string", key, value); }

  LoggedEvent event;

 private:
  void add(const char* kind, std::string_view key, std::string value) {
    event.fields.push_back({kind, std::string(key), std::move(value)});
  }
};

}  // namespace

// Gives the first field with that key, or null. The pointer leads into fields and is good only
// while this event lives and its fields do not change.
const Field* LoggedEvent::find(const std::string& key) const {
  for (const Field& field : fields) {
    if (field.key == key) return &field;
  }
  return nullptr;
}

void RecordingPerfLogger::markerAnnotate(std::int32_t, std::int32_t,
                                         std::function<avatar::analytics::Annotations()> provider) {
  // Kept without being called, so a test decides when the annotations are produced.
  providers.push_back(std::move(provider));
}

void RecordingPerfLogger::markerPoint(std::int32_t markerId, const std::string& name,
                                      avatar::analytics::Annotations annotations, std::int32_t, bool,
                                      std::int32_t instanceKey, std::int64_t) {
  // The true marks this overload. An annotated point with an empty list can thus be told from a
  // plain one.
  points.push_back({markerId, name, std::move(annotations), true, instanceKey});
}

void RecordingPerfLogger::markerPoint(std::int32_t markerId, const std::string& name, std::int32_t,
                                      std::int32_t instanceKey, std::int64_t) {
  points.push_back({markerId, name, {}, false, instanceKey});
}

std::unique_ptr<avatar::analytics::IAnalyticsEvent> RecordingAnalyticsLogger::createEvent(std::string_view name) {
  // Lets a test play a logger that has no event to offer.
  if (!makesEvents) return nullptr;
  return std::make_unique<RecordingEvent>(std::string(name));
}

void RecordingAnalyticsLogger::logEvent(std::unique_ptr<avatar::analytics::IAnalyticsEvent> event,
                                        std::int32_t flag) {
  // The cast relies on the event having come from createEvent above; another implementation of the
  // interface must not be passed in.
  auto& recorded = static_cast<RecordingEvent&>(*event);
  recorded.event.flag = flag;
  events.push_back(std::move(recorded.event));
}

std::unique_ptr<avatar::analytics::PerfMarker> RecordingAnalyticsLogger::startMarker(
    std::int32_t markerId, avatar::analytics::MarkerStart start) {
  // Shared between the list and the callback below, so the record outlives the PerfMarker, and the
  // callback can still write to it if the logger is gone.
  auto marker = std::make_shared<Marker>(Marker{markerId, start.instanceKey, false, false, {}});
  markers.push_back(marker);
  return std::make_unique<avatar::analytics::PerfMarker>(markerId, start.instanceKey, start.success,
                                                          [marker](bool success) {
                                                            marker->ended = true;
                                                            marker->success = success;
                                                          });
}

// Returns copies in the order they were logged, so the result stays valid when more events arrive.
std::vector<LoggedEvent> RecordingAnalyticsLogger::named(const std::string& name) const {
  std::vector<LoggedEvent> found;
  for (const LoggedEvent& event : events) {
    if (event.name == name) found.push_back(event);
  }
  return found;
}

}  // namespace testing_telemetry
