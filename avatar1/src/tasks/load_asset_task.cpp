/*
 * Loads one asset through a state machine that takes one step per Update. An id that belongs to
 * the built-in archive finishes at once. Other ids go from cache lookup to download, and on to a
 * graph query if the file's location is unknown or the download fails. An answer with a location
 * leads back to the cache lookup, while a material answer goes straight to the finish. The phases
 * share status_ and response_, so a request is reset before another phase sends its own. The last
 * step decodes the bytes gathered and ends the task even when there are none.
 */
#include "tasks/load_asset_task.h"

#include <string_view>

#include "archive/builtin_archive.h"
#include "archive/file_keys.h"
#include "assets/asset_id_remap.h"
#include "assets/avatar_asset.h"
#include "cache/disk_cache.h"
#include "core/log_message.h"
#include "records/asset_file_tables.h"
#include "records/material_reply.h"
#include "tasks/load_asset_by_path_task.h"
#include "web/decode_asset_data.h"
#include "web/graph_queries.h"
#include "web/level_of_detail.h"

namespace kyxavatar {
namespace {

// The %llu format needs unsigned long long, which std::uint64_t is not on every platform.
unsigned long long id(std::uint64_t value) { return static_cast<unsigned long long>(value); }

}  // namespace

bool LoadAssetTask::Update() {
  switch (phase_) {
    case kStart:
      return start();
    case kCacheLookup:
      lookUpCache();
      break;
    case kDownload:
      download();
      break;
    case kGraphQuery:
      queryGraph();
      break;
    case kFinish:
      return finish();
  }
  return false;
}

bool LoadAssetTask::start() {
  // The built-in lookup uses the id as given. After the remap below, the cache, the file tables
  // and the queries all use the remapped id.
  if (const std::string* path = FindBuiltinAssetPath(assetId_)) {
    LogMessage(kLogInfo, kUnitTaskThread, "Loading Asset From disk - %llu", id(assetId_));
    result_ = LoadBuiltinAssetByPath(*path, levelOfDetail_);
    return true;
  }
  assetId_ = RemapAssetId(assetId_);
  phase_ = kCacheLookup;
  return false;
}

void LoadAssetTask::lookUpCache() {
  std::optional<DiskCache::CachedFile> cached = AssetCache().read(assetId_, levelOfDetail_);
  if (!cached) {
    phase_ = kDownload;
    return;
  }
  data_ = std::move(cached->bytes);
  hasData_ = true;
  extension_ = std::move(cached->suffix);
  // Keeps finish from writing these bytes back to the cache.
  fromCache_ = true;
  LogMessage(kLogInfo, kUnitTaskThread, "ProcessHttpAsync Loaded From Cache - %llu", id(assetId_));
  phase_ = kFinish;
}

void LoadAssetTask::download() {
  switch (status_) {
    case kHttpNone: {
      const std::optional<std::uint64_t> fileId = FindAssetFileId(levelOfDetail_, assetId_);
      const std::optional<std::string> location = FindAssetUri(levelOfDetail_, assetId_);
      const char* extension = nullptr;
      // The type is found by searching the whole location, so text after the extension does no
      // harm, and ".mesh" is tried first. An unknown file id or location, or one with neither
      // extension, counts as a failed download without a request being sent.
      if (fileId && location) {
        if (location->find(".mesh") != std::string::npos)
          extension = ".mesh";
        else if (location->find(".tex") != std::string::npos)
          extension = ".tex";
      }
      if (extension == nullptr) {
        afterFinalDownloadFailure();
        return;
      }
      extension_ = extension;
      fileId_ = *fileId;
      url_ = std::make_shared<const std::string>(*location);
      Submit();
      return;
    }
    case kHttpInFlight:
      return;
    case kHttpSucceeded:
      phase_ = kFinish;
      return;
    default:
      // A retry sends the same url_ again. Cancelled and failed requests are treated alike.
      if (retries_ < kMaxRetries) {
        LogMessage(kLogWarning, kUnitTaskThread, "Failed Request Retrying: %d - Asset %llu",
                   static_cast<int>(retries_), id(assetId_));
        ++retries_;
        Submit();
        return;
      }
      LogMessage(kLogWarning, kUnitTaskThread, "Request failed after retries: %llu", id(assetId_));
      afterFinalDownloadFailure();
  }
}

void LoadAssetTask::afterFinalDownloadFailure() {
  // Once the graph has answered, a failed download ends the task. Otherwise query, cache lookup
  // and download could follow each other in an endless circle.
  phase_ = graphAnswered_ ? kFinish : kGraphQuery;
  resetRequest();
}

std::string LoadAssetTask::queryUrl() const {
  switch (kind_) {
    case kTexture:
      return TextureLocationQuery(assetId_);
    case kMesh:
      return MeshLocationQuery(assetId_, levelOfDetail_);
    case kMaterialV1:
      return MaterialV1Query(assetId_, levelOfDetail_);
    // Stands for kMaterialV2; kNothingLeft does not get here, because queryGraph stops on it
    // first.
    default:
      return MaterialV2Query(assetId_, levelOfDetail_);
  }
}

void LoadAssetTask::queryGraph() {
  switch (status_) {
    case kHttpNone:
      // Reached on the pass after the kinds ran out or a location reply came back empty.
      if (kind_ == kNothingLeft) {
        LogMessage(kLogWarning, kUnitTaskThread, "LoadAssetTask: Failed to load asset by id %llu", id(assetId_));
        phase_ = kFinish;
        return;
      }
      url_ = std::make_shared<const std::string>(queryUrl());
      Submit();
      return;
    case kHttpInFlight:
      return;
    case kHttpSucceeded:
      readGraphAnswer();
      graphAnswered_ = true;
      // Without the reset the next phase would take this success for its own: download would go
      // straight to kFinish, and finish would write the query's answer to the cache as if it were
      // the asset.
      resetRequest();
      return;
    default:
      resetRequest();
      nextKindAfterFailure();
  }
}

void LoadAssetTask::readGraphAnswer() {
  const std::string_view answer(reinterpret_cast<const char*>(response_.data()), response_.size());
  if (kind_ == kTexture || kind_ == kMesh) {
    const LevelOfDetailKeys& keys = KeysForLevelOfDetail(levelOfDetail_);
    const LocationReply reply = kind_ == kTexture ? ReadLocationReply(answer, GetFileIdKey(), GetFileUriKey())
                                                  : ReadLocationReply(answer, keys.meshFileIdKey, keys.meshFileUriKey);
    // The query itself succeeded, so no other kind is tried; the next pass logs the failure and
    // moves to kFinish.
    if (reply.location.empty()) {
      kind_ = kNothingLeft;
      return;
    }
    RecordAssetFile(assetId_, reply.fileId, reply.location, levelOfDetail_);
    phase_ = kCacheLookup;  // the cache is asked again now that the file id is known
    return;
  }
  // The bytes are handed over through data_ and hasData_, because the request is reset before
  // finish runs. If no material could be stored, the task finishes without a result.
  if (std::optional<StoredMaterial> stored = StoreMaterialReply(answer, assetId_, levelOfDetail_, kind_ == kMaterialV2)) {
    data_ = std::move(stored->bytes);
    hasData_ = true;
    extension_ = std::move(stored->suffix);
  }
  phase_ = kFinish;
}

// Moves on after a failed query: texture, mesh, material V2, material V1. When V1 fails too, a new
// round from texture costs one retry, counted in the same retries_ that download uses. If a round
// starts at texture with one retry left, up to eight queries are sent before kNothingLeft.
void LoadAssetTask::nextKindAfterFailure() {
  switch (kind_) {
    case kTexture:
      LogMessage(kLogInfo, kUnitTaskThread, "UpdateIdPhaseOnFail - Texture Failed");
      kind_ = kMesh;
      return;
    case kMesh:
      LogMessage(kLogInfo, kUnitTaskThread, "UpdateIdPhaseOnFail - Mesh Failed");
      kind_ = kMaterialV2;
      return;
    case kMaterialV2:
      LogMessage(kLogInfo, kUnitTaskThread, "UpdateIdPhaseOnFail - MaterialV2 Failed");
      kind_ = kMaterialV1;
      return;
    default:
      if (retries_ < kMaxRetries) {
        LogMessage(kLogInfo, kUnitTaskThread, "UpdateIdPhaseOnFail - Retrying: %d", static_cast<int>(retries_));
        ++retries_;
        kind_ = kTexture;
      } else {
        LogMessage(kLogInfo, kUnitTaskThread, "UpdateIdPhaseOnFail - MaterialV1 Failed");
        kind_ = kNothingLeft;
      }
  }
}

bool LoadAssetTask::finish() {
  if (status_ == kHttpSucceeded) {
    if (!hasData_ && !response_.empty()) {
      // Copied, not moved, because the cache write below still needs response_.
      data_ = response_;
      hasData_ = true;
    }
    if (!fromCache_) {
      LogMessage(kLogInfo, kUnitTaskThread, "ProcessHttpAsync Writing to Cache - %llu %llu", id(assetId_), id(fileId_));
      // The entry is written under the file id, whereas lookUpCache asks by asset id and level of
      // detail.
      AssetCache().write(fileId_, extension_, response_);
    }
  }
  // Moves data_ away, so this step can run only once; returning true below ends the task whether
  // or not there is a result.
  if (hasData_) result_ = DecodeAssetData(std::move(data_), extension_, assetId_, levelOfDetail_);
  if (result_ != nullptr)
    LogMessage(kLogInfo, kUnitTaskThread, "LoadAssetTask Loaded Asset %llu", id(assetId_));
  else
    LogMessage(kLogWarning, kUnitTaskThread, "LoadAssetTask Failed: %llu", id(assetId_));
  return true;
}

void LoadAssetTask::Submit() {
  LogMessage(kLogInfo, kUnitTaskThread, "Submit Request Phase: %d - %llu", static_cast<int>(phase_), id(assetId_));
  beginRequest();
  // The phase picks the queue, so phase_ has to be set before a request is submitted.
  if (phase_ == kDownload)
    GetHttpRequestManager().QueueDownload(completionCallback(), url_);
  else if (phase_ == kGraphQuery)
    GetHttpRequestManager().QueueQuery(completionCallback(), url_);
  else
    LogMessage(kLogInfo, kUnitTaskThread, "LoadAssetTask: Invalid Stage to Submit Request: %d",
               static_cast<int>(phase_));
}

}  // namespace kyxavatar
