/*
 * Tracks every requested URI in one table, loads_, which calling threads and the HTTP manager's
 * callbacks share under mutex_. The first load or startLoad records the URI as in flight and sends
 * the request; onFinished writes the outcome into that record, and a later load moves it out and
 * erases it. A load after that fetches again.
 */
#include "loading/loaders/asset_loader_http.h"

#include <vector>

#include "logger/logger.h"
#include "loading/http/manager.h"

namespace loading::loaders {

namespace http = avatar::http;

namespace {

LoadResult inFlight() {
  LoadResult result;
  result.status = LoadResult::kInFlight;
  return result;
}

}  // namespace

int AssetLoaderHttp::canLoad(std::string_view uri) { return holdsScheme(uri) ? LoadResult::kInFlight : 0; }

void AssetLoaderHttp::startTransfer(const std::string& uri, const LoadOptions& options) {
  // A loader not held shared cannot start: this throws the standard weak-reference error.
  const std::shared_ptr<AssetLoaderBase> self = shared_from_this();
  {
    std::lock_guard guard(mutex_);
    // The record must exist before the request goes out: onFinished drops a result whose URI it
    // does not find.
    loads_[uri] = inFlight();
  }
  std::weak_ptr<AssetLoaderBase> weak = self;
  // The manager's lock is never taken while ours is held: its callbacks take ours.
  manager_.request(
      [weak, uri](const std::shared_ptr<http::IRequest>& request) {
        const std::shared_ptr<AssetLoaderBase> loader = weak.lock();
        if (!loader) {
          KYX_LOG(logger::Level::Warn, "AssetLoaderHttp destroyed while still registered with HTTPManager!");
          return;
        }
        static_cast<AssetLoaderHttp&>(*loader).onFinished(uri, *request);
      },
      uri, {}, {}, options.timeoutMs, options.lowSpeedTimeSeconds, options.lowSpeedLimitBytesPerSecond,
      http::RequestMethod::Get);
}

void AssetLoaderHttp::onFinished(const std::string& uri, http::IRequest& request) {
  std::lock_guard guard(mutex_);
  const auto entry = loads_.find(uri);
  if (entry == loads_.end()) return;  // cancelled and forgotten
  LoadResult& result = entry->second;
  switch (request.state()) {
    case http::Status::Succeeded:
      result.data = request.takeBody();
      result.contentType = request.contentType();
      result.responseCode = request.responseCode();
      result.status = LoadResult::kDelivered;
      break;
    case http::Status::Failed:
      result.responseCode = request.responseCode();
      result.status = LoadResult::kFailed;
      break;
    default:
      result.responseCode = 0;
      result.status = LoadResult::kNotDelivered;
      break;
  }
}

void AssetLoaderHttp::startLoad(std::string_view uri, const LoadOptions& options) {
  if (!holdsScheme(uri)) return;
  const std::string key(uri);
  {
    std::lock_guard guard(mutex_);
    // A finished result not yet taken also counts, so it is kept rather than fetched again.
    if (loads_.contains(key)) return;
  }
  startTransfer(key, options);
}

LoadResult AssetLoaderHttp::load(std::string_view uri, const LoadOptions& options) {
  if (!holdsScheme(uri)) return {};
  const std::string key(uri);
  {
    std::lock_guard guard(mutex_);
    const auto entry = loads_.find(key);
    if (entry != loads_.end()) {
      if (entry->second.status == LoadResult::kInFlight) return inFlight();
      LoadResult result = std::move(entry->second);
      loads_.erase(entry);
      return result;
    }
  }
  startTransfer(key, options);
  // In flight is answered even if the callback has already run; the next load takes the result.
  return inFlight();
}

void AssetLoaderHttp::cancelLoad(std::string_view uri) {
  manager_.cancelUri(uri);
  std::lock_guard guard(mutex_);
  // The erase comes after the cancel so that it also removes an outcome onFinished stored
  // meanwhile.
  loads_.erase(std::string(uri));
}

void AssetLoaderHttp::shutdown() {
  // cancelLoad takes mutex_, which is not recursive, and erases from loads_, so the keys are
  // copied out first.
  std::vector<std::string> uris;
  {
    std::lock_guard guard(mutex_);
    for (const auto& entry : loads_) uris.push_back(entry.first);
  }
  for (const std::string& uri : uris) cancelLoad(uri);
}

std::shared_ptr<AssetLoaderBase> makeHttpLoader(http::IManager& manager) {
  // startTransfer needs the loader held by a shared pointer. The loader keeps only a reference to
  // the manager, which must outlive it.
  return std::make_shared<AssetLoaderHttp>(manager);
}

std::shared_ptr<AssetLoaderBase> makeHttpsLoader(http::IManager& manager) {
  return std::make_shared<AssetLoaderHttps>(manager);
}

}  // namespace loading::loaders
