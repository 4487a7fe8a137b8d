/*
 * Builds named key/value events and passes them to the headset runtime through a function looked
 * up by name at run time. An Event owns heap copies of its name and texts, so callers may release
 * theirs at once. The typed add methods format their value as text and go through addString, and
 * sendEvent consumes the event whether or not report can deliver it.
 */
#include "bodyapi/event.h"

#include "platform/dynamic_library.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace KYXPeople::Util {
namespace {

// Negative like the runtime's own failures, so sendEvent needs just one test for both.
constexpr int32_t kNoMetricsFunction = -3001;

using LookupFunction = int32_t (*)(const char* name, void** function);
using ReportMetricsFunction = int32_t (*)(const char* eventName, const Event::Pair* pairs, uint32_t count,
                                          int32_t reserved);

int32_t report(const Event& event) {
  auto runtime = platform::DynamicLibrary::findLoaded(platform::libraryFileName("LibKYXRT64_1"));
  if (!runtime) return kNoMetricsFunction;
  auto lookup = runtime->function<LookupFunction>("kyx_Lookup");
  if (!lookup) return kNoMetricsFunction;
  void* function = nullptr;
  const int32_t found = (*lookup)("kyxi_ReportGenericMetrics", &function);
  if (found < 0) return found;
  // A lookup can report success and still leave the pointer null, so both are checked before the
  // call.
  if (function == nullptr) return kNoMetricsFunction;
  auto metrics = reinterpret_cast<ReportMetricsFunction>(function);
  return metrics(event.name(), event.pairs().data(), static_cast<uint32_t>(event.pairs().size()), 0);
}

}  // namespace

std::unique_ptr<Event> Event::create(const char* name) {
  char* copy = strdup(name);
  if (copy == nullptr) return nullptr;
  // The Event takes over the name copy. If the allocation fails nobody owns it, hence the free on
  // the next line.
  Event* event = new (std::nothrow) Event(copy);
  if (event == nullptr) std::free(copy);
  return std::unique_ptr<Event>(event);
}

Event::~Event() {
  for (const Pair& pair : pairs_) {
    std::free(pair.key);
    std::free(pair.value);
  }
  std::free(name_);
}

void Event::addString(const char* key, const char* value) {
  char* k = strdup(key);
  char* v = strdup(value);
  // One copy may have succeeded where the other failed; free accepts null, so releasing both
  // covers each case.
  if (k == nullptr || v == nullptr) {
    std::free(k);
    std::free(v);
    return;
  }
  try {
    pairs_.push_back({k, v});
  } catch (const std::bad_alloc&) {
    std::free(k);
    std::free(v);
  }
}

void Event::addFloat(const char* key, float value) {
  // The longest finite float prints 39 digits, a point and 6 decimals; with sign and terminator
  // that is 48 characters. 0.5 becomes "0.500000".
  char text[64];
  std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  addString(key, text);
}

void Event::addInt(const char* key, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%" PRId32, value);
  addString(key, text);
}

void Event::addInt64(const char* key, int64_t value) {
  // The smallest value takes 20 characters with its sign, plus the terminator.
  char text[24];
  std::snprintf(text, sizeof text, "%" PRId64, value);
  addString(key, text);
}

void Event::addUInt64(const char* key, uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%" PRIu64, value);
  addString(key, text);
}

void Event::addBool(const char* key, bool value) { addString(key, value ? "1" : "0"); }

bool sendEvent(std::unique_ptr<Event> event) {
  if (!event) return false;
  return report(*event) >= 0;
}

}  // namespace KYXPeople::Util
