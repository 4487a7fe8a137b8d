#pragma once

#include "platform/dynamic_library.h"

#include <string>
#include <utility>
#include <vector>

namespace bodytest {

struct RecordedEvent {
  std::string name;
  std::vector<std::pair<std::string, std::string>> pairs;

  // The value of the first pair with that key, or "<absent>".
  std::string value(const std::string& key) const;
  std::vector<std::string> keys() const;
};

// Loads the recording headset runtime into the process, so that events sent from
// here on reach it.
class FakeHeadsetRuntime {
 public:
  FakeHeadsetRuntime();
  std::vector<RecordedEvent> takeEvents();
  // The taken events whose "event_type" is the given one.
  std::vector<RecordedEvent> takeEvents(const std::string& eventType);

 private:
  platform::DynamicLibrary library_;
};

}  // namespace bodytest
