#pragma once

#include <cstdint>

#include "tasks/task.h"

namespace kyxavatar {

// Hands a finished load to the host as an asset-loaded message under the id the host
// asked for, also when the load failed.
class AssetLoadHandler final : public ITaskResultHandler {
 public:
  AssetLoadHandler(std::uint64_t assetId, std::int32_t levelOfDetail)
      : assetId_(assetId), levelOfDetail_(levelOfDetail) {}
  void OnTaskComplete(AvatarRefCount* result) override;

 private:
  std::uint64_t assetId_;
  std::int32_t levelOfDetail_;
};

// Queues the load of an asset; nothing is looked up on the calling thread.
void BeginLoadingAsset(std::uint64_t assetId, std::int32_t levelOfDetail);

}  // namespace kyxavatar
