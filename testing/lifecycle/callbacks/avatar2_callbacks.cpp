// What the avatar runtime calls back: the memory hooks and the resource callback, which
// keeps the resources announced as loaded until the driver takes them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_System.h"

namespace {

constexpr std::int32_t kLoaded = 1;
constexpr std::size_t kCapacity = 256;

// Trivially destructible: nothing of it runs when the module is unloaded.
std::mutex announcedMutex;
kyxAvatar2ResourceId announced[kCapacity];
std::size_t announcedCount = 0;

}  // namespace

extern "C" {

void* avatar2_allocate(std::uint64_t size, void*) { return std::malloc(size); }

void avatar2_free(void* block, void*) { std::free(block); }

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

}  // extern "C"
