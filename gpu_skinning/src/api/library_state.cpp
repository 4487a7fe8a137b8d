/*
 * Holds the single LibraryState and switches it on and off: the registry and the flag change
 * together under the mutex, while initialisedBit reads the flag without it for an early answer.
 */
#include "api/library_state.h"

#include "platform/no_destructor.h"

namespace KYX::GpuSkinning {
namespace {

platform::NoDestructor<LibraryState> state;

}  // namespace

LibraryState& libraryState() { return *state; }

kyxGpuSkinningResult LibraryState::initialisedBit() const {
  return initialised_.load(std::memory_order_acquire) ? kyxGpuSkinningResult_Success
                                                      : kyxGpuSkinningResult_NotInitialized;
}

void LibraryState::initialize() {
  std::lock_guard lock(mutex_);
  // A repeated call destroys the packers still registered and starts with an empty registry.
  registry_.emplace();
  initialised_.store(true, std::memory_order_release);
}

kyxGpuSkinningResult LibraryState::shutdown() {
  std::lock_guard lock(mutex_);
  if (!registry_) return kyxGpuSkinningResult_NotInitialized;
  registry_.reset();
  initialised_.store(false, std::memory_order_release);
  return kyxGpuSkinningResult_Success;
}

}  // namespace KYX::GpuSkinning
