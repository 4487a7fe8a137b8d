#pragma once

#include <cstdint>

#include "tasks/web_request_task.h"

namespace kyxavatar {

// Turns an asset id and a level of detail into an asset: from the built-in archive, or
// under its remapped id from the sources further on.
class LoadAssetTask final : public WebRequestTask {
 public:
  LoadAssetTask(std::uint64_t assetId, std::int32_t levelOfDetail, std::unique_ptr<ITaskResultHandler> handler)
      : WebRequestTask(std::move(handler)), assetId_(assetId), levelOfDetail_(levelOfDetail) {}

  bool Update() override;

  std::uint64_t assetId() const { return assetId_; }

 private:
  std::uint64_t assetId_;
  std::int32_t levelOfDetail_;
};

}  // namespace kyxavatar
