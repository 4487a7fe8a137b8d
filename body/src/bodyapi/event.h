#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace KYXPeople::Util {

// A named telemetry event: key/value texts in insertion order. The pairs sit in
// one contiguous array of (key, value) pointers, the form the headset runtime reads.
class Event {
 public:
  struct Pair {
    char* key;
    char* value;
  };

  // Null when the event cannot be allocated.
  static std::unique_ptr<Event> create(const char* name);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // A pair whose texts cannot be copied is dropped.
  void addString(const char* key, const char* value);
  void addFloat(const char* key, float value);
  void addInt(const char* key, int32_t value);
  void addInt64(const char* key, int64_t value);
  void addUInt64(const char* key, uint64_t value);
  void addBool(const char* key, bool value);

  const char* name() const { return name_; }
  const std::vector<Pair>& pairs() const { return pairs_; }

 private:
  explicit Event(char* name) : name_(name) {}
  char* name_;
  std::vector<Pair> pairs_;
};

// Hands the event to the headset runtime when that runtime is already loaded in
// the process, else drops it; the event is destroyed either way. True when the
// runtime accepted it.
bool sendEvent(std::unique_ptr<Event> event);

}  // namespace KYXPeople::Util
