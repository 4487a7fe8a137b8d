#include "loading/loaders/asset_loader_file.h"

#include <fstream>
#include <new>
#include <string>

namespace loading::loaders {

namespace {

constexpr std::string_view kPrefix = "file://";

}  // namespace

int AssetLoaderFile::canLoad(std::string_view uri) {
  UriRest path = afterPrefix(uri, kPrefix);
  if (!path.found) return 0;
  std::ifstream file(std::string(path.rest), std::ios::binary);
  return file.is_open() ? 1 : 0;
}

LoadResult AssetLoaderFile::load(std::string_view uri, const LoadOptions&) {
  UriRest path = afterPrefix(uri, kPrefix);
  if (!path.found) return {};
  std::ifstream file(std::string(path.rest), std::ios::binary | std::ios::ate);
  if (!file.is_open()) return {};
  std::streamoff size = file.tellg();
  // Opening at the end makes tellg give the size; -1 from a failed tellg and 0 from an empty file
  // both end here as not delivered.
  if (size <= 0) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
  return LoadResult::delivered(std::move(bytes));
}

std::shared_ptr<AssetLoaderBase> makeFileLoader() {
  try {
    return std::make_shared<AssetLoaderFile>();
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace loading::loaders
