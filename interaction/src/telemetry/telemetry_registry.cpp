/*
 * Keeps the defaults, the current values and the set of pending events. recordUse changes the
 * current values of an event and its twin and marks both pending; processPending then reads them
 * out to a processor, and resetPending returns them to their defaults and empties the set. Set-up
 * must register an event before it gets defaults or uses.
 */
#include "telemetry/telemetry_registry.h"

#include <type_traits>

namespace tacx::telemetry {
namespace {

// Counters count, flags become true, text stays.
void bump(data_source::AttributeValue& value) {
  std::visit(
      [](auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) {
          v = true;
        } else if constexpr (!std::is_same_v<T, std::string>) {
          v += 1;
        }
      },
      value);
}

}  // namespace

std::int32_t TelemetryRegistry::setEssentialEvent(const std::string& event, const std::string& twin) {
  // A second twin is refused and the first one kept.
  if (essentialEvents_.contains(event)) return -2;
  addEvent(twin);
  essentialEvents_[event] = twin;
  return 0;
}

std::int32_t TelemetryRegistry::mapAttribute(const std::string& event, const std::string& attribute,
                                             const std::string& twinAttribute) {
  return attributeMappings_.try_emplace({event, attribute}, twinAttribute).second ? 0 : -2;
}

std::int32_t TelemetryRegistry::setDefault(const std::string& event, const std::string& attribute,
                                           data_source::AttributeValue value) {
  std::lock_guard lock(registryMutex_);
  // hasEvent takes no lock, so it may be called with the mutex held; locking again here would be
  // undefined for a std::mutex.
  if (!hasEvent(event)) return -3;
  defaultValues_[event][attribute] = std::move(value);
  return 1;
}

void TelemetryRegistry::resetEvent(const std::string& event) {
  std::lock_guard lock(registryMutex_);
  resetUnlocked(event);
}

void TelemetryRegistry::resetUnlocked(const std::string& event) {
  if (auto defaults = defaultValues_.find(event); defaults != defaultValues_.end()) {
    for (const auto& [attribute, value] : defaults->second) currentValues_[event][attribute] = value;
  }
  // The recursion resets the twin under the lock the caller already holds. Twin links must not
  // form a loop, or it would not end.
  if (auto twin = essentialEvents_.find(event); twin != essentialEvents_.end()) resetUnlocked(twin->second);
}

std::int32_t TelemetryRegistry::recordUse(const std::string& event, const std::string& attribute) {
  std::lock_guard lock(registryMutex_);
  if (!hasEvent(event)) return -3;
  // An attribute with no value yet starts as an int32 0, so its first use reads 1; an existing
  // value keeps its type.
  bump(currentValues_[event].try_emplace(attribute, std::int32_t{0}).first->second);
  if (auto twin = essentialEvents_.find(event); twin != essentialEvents_.end()) {
    const std::string& twinAttribute = attributeMappings_[{event, attribute}];
    bump(currentValues_[twin->second].try_emplace(twinAttribute, std::int32_t{0}).first->second);
    pendingEvents_.insert(twin->second);
  }
  pendingEvents_.insert(event);
  return 2;
}

std::int32_t TelemetryRegistry::processPending(IEventProcessor& processor) {
  std::lock_guard lock(registryMutex_);
  bool processed = false;
  for (const std::string& event : pendingEvents_) {
    if (!hasEvent(event)) continue;
    auto values = currentValues_.find(event);
    // An event without values is passed over, so beginEvent is called just for events that have
    // something to report.
    if (values == currentValues_.end() || values->second.empty()) continue;
    processor.beginEvent(event);
    for (const auto& [attribute, value] : values->second) processor.addValue(attribute, value);
    // endEvent stands on the left of the || so that it runs for each event; the other way round,
    // one success would skip it for the rest.
    processed = processor.endEvent() == 1 || processed;
  }
  return processed ? 1 : 2;
}

void TelemetryRegistry::resetPending() {
  std::lock_guard lock(registryMutex_);
  // A twin can be reset twice here, once through its event and once for itself, with the same
  // result.
  for (const std::string& event : pendingEvents_) resetUnlocked(event);
  pendingEvents_.clear();
}

TelemetryRegistry::Values TelemetryRegistry::currentValues(const std::string& event) const {
  std::lock_guard lock(registryMutex_);
  auto found = currentValues_.find(event);
  // Returns a copy, made while the lock is held, so the caller can read it freely.
  return found == currentValues_.end() ? Values{} : found->second;
}

bool TelemetryRegistry::isPending(const std::string& event) const {
  std::lock_guard lock(registryMutex_);
  return pendingEvents_.contains(event);
}

}  // namespace tacx::telemetry
