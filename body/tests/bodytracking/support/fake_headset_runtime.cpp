// A stand-in for the headset runtime: its lookup hands out a metrics function that
// records every event, and tests read the records back as JSON text.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

namespace {

struct Pair {
  const char* key;
  const char* value;
};

std::mutex mutex;
nlohmann::json events = nlohmann::json::array();
std::string taken;

int32_t reportGenericMetrics(const char* eventName, const Pair* pairs, uint32_t count, int32_t reserved) {
  nlohmann::json event{{"name", eventName}, {"reserved", reserved}, {"pairs", nlohmann::json::array()}};
  for (uint32_t i = 0; i < count; ++i) event["pairs"].push_back({pairs[i].key, pairs[i].value});
  std::lock_guard lock(mutex);
  events.push_back(std::move(event));
  return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t kyx_Lookup(const char* name, void** function) {
  if (std::strcmp(name, "kyxi_ReportGenericMetrics") != 0) return -1;
  *function = reinterpret_cast<void*>(&reportGenericMetrics);
  return 0;
}

// The events recorded since the last call, as a JSON array; valid until the next call.
extern "C" __attribute__((visibility("default"))) const char* fakeRuntime_takeEvents() {
  std::lock_guard lock(mutex);
  taken = events.dump();
  events = nlohmann::json::array();
  return taken.c_str();
}
