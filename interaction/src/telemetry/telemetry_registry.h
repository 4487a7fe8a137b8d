#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "telemetry/event_processor.h"

namespace tacx::telemetry {

// Named events with named attributes counting feature uses, each with an
// essential twin that only flags whether a feature was used. All operations but
// the unlocked set-up ones take the registry's mutex.
class TelemetryRegistry {
 public:
  using Values = std::unordered_map<std::string, data_source::AttributeValue>;

  // Set-up before the worker exists (no lock).
  bool hasEvent(const std::string& event) const { return registeredEvents_.contains(event); }
  void addEvent(const std::string& event) { registeredEvents_.insert(event); }
  // 0, or -2 when the event already has a twin.
  std::int32_t setEssentialEvent(const std::string& event, const std::string& twin);
  // 0, or -2 when the pair is already mapped.
  std::int32_t mapAttribute(const std::string& event, const std::string& attribute, const std::string& twinAttribute);

  // 1, or -3 for an unregistered event.
  std::int32_t setDefault(const std::string& event, const std::string& attribute, data_source::AttributeValue value);
  void resetEvent(const std::string& event);
  // 2, or -3 for an unregistered event.
  std::int32_t recordUse(const std::string& event, const std::string& attribute);
  // 1 when an event was processed with result 1, else 2.
  std::int32_t processPending(IEventProcessor& processor);
  void resetPending();

  Values currentValues(const std::string& event) const;
  bool isPending(const std::string& event) const;

 private:
  void resetUnlocked(const std::string& event);

  mutable std::mutex registryMutex_;
  std::unordered_map<std::string, Values> currentValues_;
  std::unordered_map<std::string, Values> defaultValues_;
  std::unordered_map<std::string, std::string> essentialEvents_;
  std::map<std::pair<std::string, std::string>, std::string> attributeMappings_;
  std::unordered_set<std::string> pendingEvents_;
  std::unordered_set<std::string> registeredEvents_;
};

}  // namespace tacx::telemetry
