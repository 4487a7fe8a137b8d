#include "assets/asset_load_handler.h"

#include <memory>

#include "assets/avatar_asset.h"
#include "messages/avatar_message.h"
#include "tasks/task_thread.h"

namespace kyxavatar {

void AssetLoadHandler::OnTaskComplete(AvatarRefCount* result) {
  PushAssetLoadedMessage(assetId_, levelOfDetail_, static_cast<AvatarAsset*>(result));
}

void BeginLoadingAsset(std::uint64_t assetId, std::int32_t levelOfDetail) {
  EnqueueLoadAssetTask(assetId, levelOfDetail, std::make_unique<AssetLoadHandler>(assetId, levelOfDetail));
}

}  // namespace kyxavatar
