#include "loading/loaders/asset_loader_client.h"

#include <new>
#include <string>

#include "logger/logger.h"

namespace loading::loaders {

namespace {

constexpr std::string_view kPrefix = "client://";

// A host callback that throws ends the process: nothing may unwind through the host.
template <typename Call>
auto guarded(const char* operation, const char* callback, Call&& call) {
  try {
    return call();
  } catch (...) {
    KYX_FATAL("Uncaught exception has been detected in function '%s' on callback '%s'", operation, callback);
  }
}

}  // namespace

int AssetLoaderClient::canLoad(std::string_view uri) {
  UriRest path = afterPrefix(uri, kPrefix);
  if (!path.found) return 0;
  // Copied to get a terminating NUL, which the callback's C string needs and a string_view does
  // not guarantee.
  const std::string name(path.rest);
  kyxAvatar2FileHandle handle =
      guarded("find", "file open callback", [&] { return callbacks_.open(callbacks_.context, name.c_str()); });
  // Zero is the host's answer for a file it cannot open, so there is nothing to close.
  if (handle == 0) return 0;
  guarded("find", "file close callback", [&] { callbacks_.close(callbacks_.context, handle); });
  return 1;
}

LoadResult AssetLoaderClient::load(std::string_view uri, const LoadOptions&) {
  UriRest path = afterPrefix(uri, kPrefix);
  if (!path.found) return {};
  const std::string name(path.rest);
  kyxAvatar2FileHandle handle =
      guarded("tryLoad", "file open callback", [&] { return callbacks_.open(callbacks_.context, name.c_str()); });
  if (handle == 0) return {};

  // Closes the handle on each way out below, including a failed load. It is declared after the
  // zero check, so it never closes a handle that was not opened.
  struct Closer {
    const ClientFileCallbacks& callbacks;
    kyxAvatar2FileHandle handle;
    ~Closer() {
      guarded("tryLoad", "file close callback", [&] { callbacks.close(callbacks.context, handle); });
    }
  } closer{callbacks_, handle};

  const std::uint8_t* data = nullptr;
  std::uint64_t size = 0;
  bool loaded =
      guarded("tryLoad", "file load callback", [&] { return callbacks_.load(callbacks_.context, handle, &data, &size); });
  // A file of zero bytes is treated as not delivered, even when the callback reports success.
  if (!loaded || data == nullptr || size == 0) return {};
  // Copied before the handle closes: the host may free its bytes in close.
  return LoadResult::delivered(std::vector<std::uint8_t>(data, data + size));
}

// Running out of memory gives an empty pointer, which the start skips when filling its list.
std::shared_ptr<AssetLoaderClient> makeClientLoader(const ClientFileCallbacks& callbacks) {
  try {
    return std::make_shared<AssetLoaderClient>(callbacks);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace loading::loaders
