/*
 * Maps the key derived from a host tracking record to the provider data behind it. The table
 * stores plain pointers and owns nothing, so an entry must be unregistered before its data is
 * destroyed.
 */
#include "sdk/tracking/body_provider_table.h"

#include <map>

#include "sdk/input/provider_registry.h"

namespace tracking {
namespace {

using Key = decltype(input::providerKey(kyxAvatar2TrackingDataContext{}));

std::map<Key, BodyProviderData*>& table() {
  static std::map<Key, BodyProviderData*> issued;
  return issued;
}

}  // namespace

void registerBodyProviderData(const kyxAvatar2TrackingDataContext& record, BodyProviderData* data) {
  // Registering a key again replaces the earlier pointer.
  table()[input::providerKey(record)] = data;
}

void unregisterBodyProviderData(const kyxAvatar2TrackingDataContext& record) { table().erase(input::providerKey(record)); }

BodyProviderData* findBodyProviderData(const kyxAvatar2TrackingDataContext& record) {
  const auto found = table().find(input::providerKey(record));
  return found != table().end() ? found->second : nullptr;
}

// The result points inside the registered data and lives only as long as it does.
const kyxAvatar2HandTrackingState* findBodyHandTrackingState(const kyxAvatar2TrackingDataContext& record) {
  const BodyProviderData* data = findBodyProviderData(record);
  return data != nullptr ? &data->handTrackingState : nullptr;
}

}  // namespace tracking
