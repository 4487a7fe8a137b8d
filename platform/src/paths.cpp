#include "platform/paths.h"

#include <dlfcn.h>

#include <cstdlib>

namespace platform {

std::filesystem::path userTemporaryDirectory() {
  const char* value = std::getenv("TMPDIR");
  return (value && *value) ? std::filesystem::path(value) : std::filesystem::path("/tmp");
}

std::optional<std::filesystem::path> modulePath(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname) return std::nullopt;
  std::error_code error;
  auto path = std::filesystem::canonical(info.dli_fname, error);
  return error ? std::filesystem::path(info.dli_fname) : path;
}

std::filesystem::path thisModuleDirectory() {
  auto path = modulePath(reinterpret_cast<const void*>(&thisModuleDirectory));
  return path ? path->parent_path() : std::filesystem::path();
}

}  // namespace platform
