#pragma once

#include <cstdint>
#include <string>

#include "core/byte_buffer.h"
#include "tasks/web_request_task.h"

namespace kyxavatar {

// Turns an asset id and a level of detail into an asset, trying in turn the built-in
// archive, the disk cache, a download from a location already known and graph queries
// that find the location (or answer the material itself). One step per worker pass.
class LoadAssetTask final : public WebRequestTask {
 public:
  enum Phase : std::int32_t { kStart, kCacheLookup, kDownload, kGraphQuery, kFinish };
  enum Kind : std::int32_t { kTexture, kMesh, kMaterialV1, kMaterialV2, kNothingLeft };

  LoadAssetTask(std::uint64_t assetId, std::int32_t levelOfDetail, std::unique_ptr<ITaskResultHandler> handler)
      : WebRequestTask(std::move(handler)), assetId_(assetId), levelOfDetail_(levelOfDetail) {}

  bool Update() override;
  void Submit() override;

  std::uint64_t assetId() const { return assetId_; }
  Phase phase() const { return phase_; }

 private:
  bool start();
  void lookUpCache();
  void download();
  void afterFinalDownloadFailure();
  void queryGraph();
  void readGraphAnswer();
  void nextKindAfterFailure();
  bool finish();
  std::string queryUrl() const;

  std::uint64_t assetId_;
  std::uint64_t fileId_ = 0;
  std::int32_t levelOfDetail_;
  Phase phase_ = kStart;
  Kind kind_ = kTexture;
  bool graphAnswered_ = false;
  ByteBuffer data_;
  bool hasData_ = false;
  std::string extension_;
  bool fromCache_ = false;
};

}  // namespace kyxavatar
