#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "atlas/atlas_packer.h"
#include "kyx_gpu_skinning.h"

namespace KYX::GpuSkinning {

using PackerRegistry = std::map<std::uint32_t, std::unique_ptr<AtlasPacker>>;

// The process-wide state of the library: the initialised flag, the packer registry
// and the mutex that guards it. Created when the library loads and never destroyed:
// only the shut-down empties it.
class LibraryState {
 public:
  // The NotInitialized bit when the library is not initialised, else 0.
  kyxGpuSkinningResult initialisedBit() const;

  void initialize();
  kyxGpuSkinningResult shutdown();

  // Runs work(registry) holding the mutex, once the registry is found present;
  // answers NotInitialized when a shutdown came first. An allocation failure inside
  // answers EncodeFailed.
  template <class Work>
  kyxGpuSkinningResult withRegistry(Work&& work) {
    try {
      std::lock_guard lock(mutex_);
      if (!registry_) return kyxGpuSkinningResult_NotInitialized;
      return work(*registry_);
    } catch (...) {
      return kyxGpuSkinningResult_EncodeFailed;
    }
  }

  // The next packer id; call holding the mutex (from withRegistry).
  std::uint32_t takePackerId() { return ++nextPackerId_; }

 private:
  std::mutex mutex_;
  std::atomic<bool> initialised_{false};
  std::uint32_t nextPackerId_ = 0;
  std::optional<PackerRegistry> registry_;
};

LibraryState& libraryState();

}  // namespace KYX::GpuSkinning
