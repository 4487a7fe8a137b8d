#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>

#include "kyxAvatar2TrackingRecords.h"
#include "tracking/tracking_records.h"

namespace input {

// Host records are told apart by their fields, each read as an unsigned 64-bit value.
template <class T>
std::uint64_t keyField(T* field) {
  return std::bit_cast<std::uintptr_t>(field);
}

// Every field of a body-tracking record takes part, the pose callback last: two
// records that differ only in it get providers of their own, so each host's pose
// callback is called.
inline std::array<std::uint64_t, 4> providerKey(const kyxAvatar2TrackingDataContext& r) {
  return {keyField(r.skeletonCallback), keyField(r.trackingStateCallback), keyField(r.context),
          keyField(r.poseCallback)};
}
inline std::array<std::uint64_t, 2> providerKey(const kyxAvatar2LipSyncContext& r) {
  return {keyField(r.visemeCallback), keyField(r.context)};
}
inline std::array<std::uint64_t, 2> providerKey(const kyxAvatar2FacePoseProvider_& r) {
  return {keyField(r.facePoseCallback), keyField(r.context)};
}
inline std::array<std::uint64_t, 2> providerKey(const kyxAvatar2EyePoseProvider_& r) {
  return {keyField(r.eyePoseCallback), keyField(r.context)};
}

// One kind of provider: the shared provider of each distinct host record, and the
// components (not owned) bound through it.
template <class Record, class Provider, class Component>
class ProviderRegistry {
 public:
  using Key = decltype(providerKey(std::declval<const Record&>()));

  // The provider of record, made by make(record) when there is none yet.
  template <class Make>
  std::shared_ptr<Provider> acquire(const Record& record, Make&& make) {
    auto [found, inserted] = providers_.try_emplace(providerKey(record));
    if (inserted) found->second = make(record);
    return found->second;
  }

  // Drops held; the provider goes when no one else shares it.
  void release(const Record& record, std::shared_ptr<Provider>& held) {
    if (!held) return;
    held.reset();
    const auto found = providers_.find(providerKey(record));
    if (found != providers_.end() && found->second.use_count() == 1) providers_.erase(found);
  }

  // In key order.
  const std::map<Key, std::shared_ptr<Provider>>& providers() const { return providers_; }
  std::unordered_set<Component*>& components() { return components_; }

 private:
  std::map<Key, std::shared_ptr<Provider>> providers_;
  std::unordered_set<Component*> components_;
};

}  // namespace input
