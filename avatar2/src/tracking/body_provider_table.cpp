#include "tracking/body_provider_table.h"

#include <map>

#include "core/memory/allocator.h"
#include "platform/no_destructor.h"
#include "tracking/input/provider_registry.h"

namespace tracking {
namespace {

using Key = decltype(input::providerKey(kyxAvatar2TrackingDataContext{}));

// Never destroyed: a provider the host never destroyed may still be reached at exit.
// Its entries come from the default heap, so that it holds nothing of the host's.
std::map<Key, BodyProviderData*>& table() {
  static platform::NoDestructor<std::map<Key, BodyProviderData*>> issued;
  return *issued;
}

}  // namespace

void registerBodyProviderData(const kyxAvatar2TrackingDataContext& record, BodyProviderData* data) {
  const mem::UntrackedScope untracked;
  table()[input::providerKey(record)] = data;
}

void unregisterBodyProviderData(const kyxAvatar2TrackingDataContext& record) { table().erase(input::providerKey(record)); }

BodyProviderData* findBodyProviderData(const kyxAvatar2TrackingDataContext& record) {
  const auto found = table().find(input::providerKey(record));
  return found != table().end() ? found->second : nullptr;
}

const kyxAvatar2HandTrackingState* findBodyHandTrackingState(const kyxAvatar2TrackingDataContext& record) {
  const BodyProviderData* data = findBodyProviderData(record);
  return data != nullptr ? &data->handTrackingState : nullptr;
}

}  // namespace tracking
