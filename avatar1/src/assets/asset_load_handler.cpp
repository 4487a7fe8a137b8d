/*
 * Queues asset loads and offers each finished one to the live avatars first, so the host gets a
 * message only when no avatar takes it.
 */
#include "assets/asset_load_handler.h"

#include <memory>

#include "assets/avatar_asset.h"
#include "avatar/live_avatars.h"
#include "messages/avatar_message.h"
#include "tasks/task_thread.h"

namespace kyxavatar {

void AssetLoadHandler::OnTaskComplete(AvatarRefCount* result) {
  // A null result stays null through the cast and follows the same path.
  auto* asset = static_cast<AvatarAsset*>(result);
  // A live avatar may take a part mesh it combines.
  if (OfferAssetToAvatars(assetId_, asset)) return;
  PushAssetLoadedMessage(assetId_, levelOfDetail_, asset);
}

void BeginLoadingAsset(std::uint64_t assetId, std::int32_t levelOfDetail) {
  EnqueueLoadAssetTask(assetId, levelOfDetail, std::make_unique<AssetLoadHandler>(assetId, levelOfDetail));
}

}  // namespace kyxavatar
