// What the avatar runtime calls back: the memory hooks (which count the blocks they hold,
// so that the driver can check that a shut-down gave every one back), the log, request
// and resource callbacks (the resources announced as loaded are kept until the driver
// takes them) and the event callbacks of the subscriptions the driver makes.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_EventEntity.h"
#include "kyxAvatar2/kyxAvatar2_System.h"

namespace {

constexpr std::int32_t kLoaded = 1;
constexpr std::size_t kCapacity = 256;

// Trivially destructible: nothing of it runs when the module is unloaded.
std::mutex announcedMutex;
kyxAvatar2ResourceId announced[kCapacity];
std::size_t announcedCount = 0;
std::atomic<std::int64_t> heldBlocks{0};
std::atomic<std::int64_t> eventsReceived{0};

}  // namespace

extern "C" {

void* avatar2_allocate(std::uint64_t size, void*) {
  void* block = std::malloc(size);
  if (block != nullptr) heldBlocks.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void avatar2_free(void* block, void*) {
  if (block != nullptr) heldBlocks.fetch_sub(1, std::memory_order_relaxed);
  std::free(block);
}

// Blocks the runtime took through avatar2_allocate and has not given back.
std::int64_t avatar2_held_blocks() { return heldBlocks.load(); }

void avatar2_on_log(std::int32_t, const char*, void*) {}

void avatar2_on_request(kyxAvatar2RequestId, kyxAvatar2Result, void*) {}

void avatar2_on_resource(const kyxAvatar2ResourceNotice* notice, void*) {
  std::lock_guard lock(announcedMutex);
  if (notice->status == kLoaded && announcedCount < kCapacity) announced[announcedCount++] = notice->resourceId;
}

// Moves up to capacity announced resources into ids; answers how many.
std::size_t avatar2_take_loaded(kyxAvatar2ResourceId* ids, std::size_t capacity) {
  std::lock_guard lock(announcedMutex);
  const std::size_t taken = announcedCount < capacity ? announcedCount : capacity;
  for (std::size_t i = 0; i < taken; ++i) ids[i] = announced[announcedCount - taken + i];
  announcedCount -= taken;
  return taken;
}

bool avatar2_on_entity_event(void*, kyxAvatar2EntityId, kyxAvatar2EventId) {
  eventsReceived.fetch_add(1, std::memory_order_relaxed);
  return true;
}

bool avatar2_on_entity_payload(void*, kyxAvatar2EntityId, const kyxAvatar2EventDefinition*,
                               const kyxAvatar2EventPayloadView*) {
  eventsReceived.fetch_add(1, std::memory_order_relaxed);
  return true;
}

bool avatar2_on_event_payload(void*, const kyxAvatar2EventDefinition*, const kyxAvatar2EventPayloadView*) {
  eventsReceived.fetch_add(1, std::memory_order_relaxed);
  return true;
}

// Calls of the three event callbacks so far.
std::int64_t avatar2_events_received() { return eventsReceived.load(); }

}  // extern "C"
