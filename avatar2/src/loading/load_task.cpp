/*
 * Fetches one asset by trying a list of loaders in order, then reports the outcome through a
 * callback. The constructor starts the first loader that can take the URI, process polls the
 * current loader until it delivers, fails or passes, and notify saves remote bytes to the cache
 * and calls back. The index of the current loader links these steps: notify reads from it where
 * the bytes came from.
 */
#include "loading/load_task.h"

#include "loading/asset_loader.h"
#include "loading/send_event.h"
#include "entities/entity.h"
#include "loading/specification/manifest.h"

namespace loading {

namespace {

constexpr std::int32_t kNotFinished = 0;

}  // namespace

LoadTask::LoadTask(LoaderState& state, std::string name, std::string uri, LoaderList loaders, RawLoadCallback callback,
                   std::int32_t priority, LoadInfo info, const asset::specification::IManifest* manifest)
    : Task(priority, true),
      name_(std::move(name)),
      uri_(std::move(uri)),
      loaders_(std::move(loaders)),
      callback_(std::move(callback)),
      info_(std::move(info)),
      manifest_(manifest) {
  // Counted here and given back in notify, so each task must reach notify for the count to return
  // to zero.
  ++state.outstandingLoads;
  loading::sendEvent(state.loadStarted, loading::AssetInfo{name_, uri_});
  while (!pastTheList() && loaders_[loaderIndex_]->canLoad(uri_, info_.cacheKey) == 0) ++loaderIndex_;
  if (!pastTheList()) loaders_[loaderIndex_]->startLoad(uri_, options());
}

loaders::LoadOptions LoadTask::options() const {
  const kyxAvatar2EntityLoadSettings& settings = info_.loadSettings;
  return {settings.assetTimeoutMs, settings.assetLowSpeedTimeSeconds, settings.assetLowSpeedLimitBytesPerSecond,
          info_.cacheKey};
}

std::int32_t LoadTask::process() {
  // Entity and specification loads wait until every manifest is in; the manifests' own
  // loads and the loads of named assets go first.
  if (priority < kManifestLoadPriority && manifest_ != nullptr && !manifest_->isReady()) return kNotFinished;
  // With no loader left the task completes without bytes, which the callback receives as a failed
  // load.
  if (pastTheList()) return avatar::tasks::kTaskComplete;
  loaders::AssetLoaderBase& loader = *loaders_[loaderIndex_];
  // The entity can be destroyed while its load runs, and the fetch is then cancelled. Loads with
  // entity id 0 belong to none and skip the test.
  if (info_.entityId != 0 && !avatar::Entity::exists(info_.entityId)) {
    loader.cancelLoad(uri_);
    return avatar::tasks::kTaskComplete;
  }
  loaders::LoadResult result = loader.load(uri_, options());
  switch (result.status) {
    case loaders::LoadResult::kDelivered:
      bytes_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(result.data));
      info_.contentType = std::move(result.contentType);
      return avatar::tasks::kTaskComplete;
    case loaders::LoadResult::kFailed:
      // Only a remote loader's response code is kept.
      if (!loader.isLocal()) responseCode_ = result.responseCode;
      return avatar::tasks::kTaskComplete;
    // The next call of process asks the following loader, or completes if there is none.
    case loaders::LoadResult::kNotDelivered: ++loaderIndex_; return kNotFinished;
    default:
      return kNotFinished;
  }
}

void LoadTask::notify() {
  LoaderState* state = runningState();
  // The fetch's count is given back before the callback runs, which may add one for the parse.
  if (state != nullptr) --state->outstandingLoads;
  const loaders::AssetLoaderBase* loader = pastTheList() ? nullptr : loaders_[loaderIndex_].get();
  const bool remote = loader != nullptr && !loader->isLocal();
  const bool fromCache = loader != nullptr && state != nullptr && loader == state->cache.get();
  // Only remote bytes are saved, so data read from the cache is not written back to it. The shared
  // pointer is passed on, and the callback still gets the same bytes.
  if (bytes_ && remote && state != nullptr && state->cache) {
    const std::string extension = state->parsers ? state->parsers->extensionForContentType(info_.contentType) : "";
    state->cache->save(info_, uri_, extension, bytes_);
  }
  if (state != nullptr) loading::sendEvent(state->loadFinished, loading::AssetInfo{name_, uri_});
  // Runs even when nothing was fetched or the loader state is gone; the bytes are null if no
  // loader delivered.
  if (callback_) callback_(name_, uri_, bytes_, remote, fromCache, info_, responseCode_);
}

}  // namespace loading
