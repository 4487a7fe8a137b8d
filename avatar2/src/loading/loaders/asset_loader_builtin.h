#pragma once

#include <memory>

#include "loading/loaders/asset_loader_zip.h"

namespace loading::loaders {

// Serves "builtin://" URIs from the archive built into the library, through a zip
// loader over it: "builtin://<entry>" is read as "zip://<entry>".
class AssetLoaderBuiltin final : public AssetLoaderBase {
 public:
  explicit AssetLoaderBuiltin(std::shared_ptr<AssetLoaderZip> archive) : archive_(std::move(archive)) {}

  using AssetLoaderBase::canLoad;
  bool isLocal() const override { return true; }
  std::string scheme() const override { return "builtin://"; }
  int canLoad(std::string_view uri) override;
  LoadResult load(std::string_view uri, const LoadOptions& options) override;
  void cancelLoad(std::string_view uri) override;
  void shutdown() override { archive_->shutdown(); }

 private:
  std::shared_ptr<AssetLoaderZip> archive_;
};

// Empty when the built-in archive cannot be opened.
std::shared_ptr<AssetLoaderBase> makeBuiltinLoader();

}  // namespace loading::loaders
