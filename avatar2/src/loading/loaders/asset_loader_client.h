#pragma once

#include <memory>

#include "kyxAvatar2/kyxAvatar2_System.h"
#include "loading/loaders/asset_loader_base.h"

namespace loading::loaders {

// The host's file callbacks, given together at start-up.
struct ClientFileCallbacks {
  kyxAvatar2FileOpenCallback open = nullptr;
  kyxAvatar2FileReadCallback load = nullptr;
  kyxAvatar2FileCloseCallback close = nullptr;
  void* context = nullptr;
};

// Serves "client://" URIs from the host's own storage through its file callbacks. The
// callbacks must take calls from several threads at once, each with its own handle;
// every handle opened is closed exactly once.
class AssetLoaderClient final : public AssetLoaderBase {
 public:
  explicit AssetLoaderClient(const ClientFileCallbacks& callbacks) : callbacks_(callbacks) {}

  using AssetLoaderBase::canLoad;
  bool isLocal() const override { return true; }
  std::string scheme() const override { return "client://"; }
  int canLoad(std::string_view uri) override;
  LoadResult load(std::string_view uri, const LoadOptions& options) override;

 private:
  ClientFileCallbacks callbacks_;
};

// Empty when the loader cannot be made.
std::shared_ptr<AssetLoaderClient> makeClientLoader(const ClientFileCallbacks& callbacks);

}  // namespace loading::loaders
