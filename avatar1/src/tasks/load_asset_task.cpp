#include "tasks/load_asset_task.h"

#include "archive/builtin_archive.h"
#include "assets/avatar_asset.h"
#include "assets/asset_id_remap.h"
#include "core/log_message.h"
#include "tasks/load_asset_by_path_task.h"

namespace kyxavatar {

bool LoadAssetTask::Update() {
  if (const std::string* path = FindBuiltinAssetPath(assetId_)) {
    LogMessage(kLogInfo, kUnitTaskThread, "Loading Asset From disk - %llu", static_cast<unsigned long long>(assetId_));
    result_ = LoadBuiltinAssetByPath(*path, levelOfDetail_);
    return true;
  }
  assetId_ = RemapAssetId(assetId_);
  // The cache and the web service are not reached yet: the load fails here.
  LogMessage(kLogWarning, kUnitTaskThread, "LoadAssetTask Failed: %llu", static_cast<unsigned long long>(assetId_));
  return true;
}

}  // namespace kyxavatar
