// Asset locations: their redaction for messages, and the "builtin://", "file://" and
// "client://" loaders' reading of them. Only the built-in loader loads (from the
// library's own archive); the others are asked whether they serve the location, the
// client loader through host callbacks that hold no file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "loading/loaders/asset_loader_builtin.h"
#include "loading/loaders/asset_loader_client.h"
#include "loading/loaders/asset_loader_file.h"
#include "loading/loaders/uri_redaction.h"

namespace {

kyxAvatar2FileHandle openNothing(void*, const char*) { return 0; }
bool readNothing(void*, kyxAvatar2FileHandle, const std::uint8_t**, std::uint64_t*) { return false; }
void closeNothing(void*, kyxAvatar2FileHandle) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto builtin = loading::loaders::makeBuiltinLoader();
  static const auto file = loading::loaders::makeFileLoader();
  static const auto client = loading::loaders::makeClientLoader({openNothing, readNothing, closeNothing, nullptr});
  const std::string_view uri(reinterpret_cast<const char*>(data), size);
  avatar::redactUri(uri);
  if (builtin->canLoad(uri)) builtin->load(uri, {});
  file->canLoad(uri);
  client->canLoad(uri);
  return 0;
}
