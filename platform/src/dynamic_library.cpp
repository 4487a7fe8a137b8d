#include "platform/dynamic_library.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <utility>

namespace platform {
namespace {

std::string lastLoaderError() {
  const char* text = dlerror();
  return text ? text : "unknown error";
}

}  // namespace

std::expected<DynamicLibrary, std::string> DynamicLibrary::open(const std::string& fileName) {
  dlerror();
  void* handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return std::unexpected(lastLoaderError());
  return DynamicLibrary(handle);
}

std::optional<DynamicLibrary> DynamicLibrary::findLoaded(const std::string& fileName) {
  void* handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (!handle) {
    dlerror();
    return std::nullopt;
  }
  return DynamicLibrary(handle);
}

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept : handle_(other.handle_) {
  other.handle_ = nullptr;
}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  if (this != &other) {
    (void)close();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

DynamicLibrary::~DynamicLibrary() { (void)close(); }

std::expected<void*, std::string> DynamicLibrary::symbol(const char* name) const {
  if (!handle_) return std::unexpected(std::string("library is not open"));
  dlerror();
  void* address = dlsym(handle_, name);
  if (!address) return std::unexpected(lastLoaderError());
  return address;
}

std::expected<void, std::string> DynamicLibrary::close() {
  void* handle = std::exchange(handle_, nullptr);
  if (handle == nullptr || dlclose(handle) == 0) return {};
  return std::unexpected(lastLoaderError());
}

std::string libraryFileName(std::string_view name) {
  std::string fileName = name.starts_with("lib") ? std::string(name) : "lib" + std::string(name);
  return fileName + ".so";
}

std::vector<std::string> loadedModules() {
  std::vector<std::string> modules;
  std::error_code error;
  modules.push_back(std::filesystem::read_symlink("/proc/self/exe", error).string());
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* list = static_cast<std::vector<std::string>*>(data);
        if (info->dlpi_name && *info->dlpi_name) list->emplace_back(info->dlpi_name);
        return 0;
      },
      &modules);
  return modules;
}

}  // namespace platform
