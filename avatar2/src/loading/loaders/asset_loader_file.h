#pragma once

#include <memory>

#include "loading/loaders/asset_loader_base.h"

namespace loading::loaders {

// Serves "file://" URIs from the local file system. The path after the prefix is used
// as it stands: no decoding, no normalisation. Every failure answers "not delivered".
class AssetLoaderFile final : public AssetLoaderBase {
 public:
  using AssetLoaderBase::canLoad;
  bool isLocal() const override { return true; }
  std::string scheme() const override { return "file://"; }
  int canLoad(std::string_view uri) override;
  LoadResult load(std::string_view uri, const LoadOptions& options) override;
};

// Empty when the loader cannot be made.
std::shared_ptr<AssetLoaderBase> makeFileLoader();

}  // namespace loading::loaders
