/*
 * Loads the recording runtime library and turns the JSON text it hands back into RecordedEvent
 * values. Taking empties the library's record, so an event is returned once.
 */
#include "fake_runtime.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include "built_paths.h"

namespace bodytest {

std::string RecordedEvent::value(const std::string& key) const {
  for (const auto& [k, v] : pairs)
    if (k == key) return v;
  return "<absent>";
}

std::vector<std::string> RecordedEvent::keys() const {
  std::vector<std::string> result;
  for (const auto& pair : pairs) result.push_back(pair.first);
  return result;
}

FakeHeadsetRuntime::FakeHeadsetRuntime() {
  auto library = platform::DynamicLibrary::open(testkit::builtPath(FAKE_HEADSET_RUNTIME));
  if (!library) throw std::runtime_error(library.error());
  library_ = std::move(*library);
  // The record belongs to the library rather than to this object, so events left from earlier use
  // in the process are dropped here.
  takeEvents();
}

std::vector<RecordedEvent> FakeHeadsetRuntime::takeEvents() {
  auto take = library_.function<const char* (*)()>("fakeRuntime_takeEvents");
  if (!take) throw std::runtime_error(take.error());
  std::vector<RecordedEvent> result;
  for (const auto& e : nlohmann::json::parse((*take)())) {
    RecordedEvent event;
    event.name = e.at("name").get<std::string>();
    for (const auto& p : e.at("pairs")) event.pairs.emplace_back(p.at(0).get<std::string>(), p.at(1).get<std::string>());
    result.push_back(std::move(event));
  }
  return result;
}

// Events of other types are taken too and dropped, so a second call for another type does not find
// them.
std::vector<RecordedEvent> FakeHeadsetRuntime::takeEvents(const std::string& eventType) {
  std::vector<RecordedEvent> result;
  for (auto& event : takeEvents())
    if (event.value("event_type") == eventType) result.push_back(std::move(event));
  return result;
}

}  // namespace bodytest
