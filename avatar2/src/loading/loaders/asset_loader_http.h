#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "loading/loaders/asset_loader_base.h"

namespace avatar::http {
class IManager;
class IRequest;
}

namespace loading::loaders {

// Fetches "http://" assets with GET requests through the HTTP manager. A load task asks
// again until the transfer has ended; the loader keeps each URI's result until taken.
class AssetLoaderHttp : public AssetLoaderBase {
 public:
  explicit AssetLoaderHttp(avatar::http::IManager& manager) : manager_(manager) {}
  ~AssetLoaderHttp() override = default;

  using AssetLoaderBase::canLoad;
  bool isLocal() const override { return false; }
  std::string scheme() const override { return "http://"; }
  // 2 when the URI holds the scheme anywhere.
  int canLoad(std::string_view uri) override;
  LoadResult load(std::string_view uri, const LoadOptions& options) override;
  void startLoad(std::string_view uri, const LoadOptions& options) override;
  // Cancels the URI's transfers and forgets it, so that a later load starts afresh.
  void cancelLoad(std::string_view uri) override;
  void shutdown() override;

 private:
  void startTransfer(const std::string& uri, const LoadOptions& options);
  void onFinished(const std::string& uri, avatar::http::IRequest& request);
  bool holdsScheme(std::string_view uri) const { return uri.find(scheme()) != std::string_view::npos; }

  std::mutex mutex_;
  std::unordered_map<std::string, LoadResult> loads_;
  avatar::http::IManager& manager_;
};

// The same for "https://".
class AssetLoaderHttps final : public AssetLoaderHttp {
 public:
  using AssetLoaderHttp::AssetLoaderHttp;
  ~AssetLoaderHttps() override = default;
  std::string scheme() const override { return "https://"; }
};

std::shared_ptr<AssetLoaderBase> makeHttpLoader(avatar::http::IManager& manager);
std::shared_ptr<AssetLoaderBase> makeHttpsLoader(avatar::http::IManager& manager);

}  // namespace loading::loaders
