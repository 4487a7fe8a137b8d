/*
 * Serves the built-in archive by rewriting the scheme of each URI and passing it to a zip loader
 * over the archive's bytes. Checks, loads and cancellations all go through the same translation,
 * and a URI of another scheme stops there without reaching the archive.
 */
#include "loading/loaders/asset_loader_builtin.h"

#include <optional>
#include <string>

#include "loading/loaders/builtin_archive.h"

namespace loading::loaders {

namespace {

constexpr std::string_view kPrefix = "builtin://";

std::optional<std::string> zipUri(std::string_view uri) {
  if (!uri.starts_with(kPrefix)) return std::nullopt;
  return "zip://" + std::string(uri.substr(kPrefix.size()));
}

}  // namespace

int AssetLoaderBuiltin::canLoad(std::string_view uri) {
  std::optional<std::string> translated = zipUri(uri);
  return translated ? archive_->canLoad(*translated) : 0;
}

LoadResult AssetLoaderBuiltin::load(std::string_view uri, const LoadOptions& options) {
  std::optional<std::string> translated = zipUri(uri);
  return translated ? archive_->load(*translated, options) : LoadResult{};
}

void AssetLoaderBuiltin::cancelLoad(std::string_view uri) {
  if (std::optional<std::string> translated = zipUri(uri)) archive_->cancelLoad(*translated);
}

std::shared_ptr<AssetLoaderBase> makeBuiltinLoader() {
  // Exceptions become the same empty result as an archive that does not open, so the start goes on
  // without this loader.
  try {
    std::span<const std::uint8_t> bytes = builtinArchive();
    std::shared_ptr<AssetLoaderZip> archive = openZipFromMemory("builtin.zip", "", bytes.data(), bytes.size(), true);
    if (!archive) return {};
    return std::make_shared<AssetLoaderBuiltin>(std::move(archive));
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace loading::loaders
