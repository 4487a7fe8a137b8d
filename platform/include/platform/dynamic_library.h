#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A shared library loaded into the process, closed when the object goes away.
class DynamicLibrary {
 public:
  // Loads a library by path or by file name (searched the way the loader does).
  // The error is the loader's own text.
  static std::expected<DynamicLibrary, std::string> open(const std::string& fileName);

  // The library only if the process has already loaded it; it is never loaded here.
  static std::optional<DynamicLibrary> findLoaded(const std::string& fileName);

  DynamicLibrary() = default;
  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;
  ~DynamicLibrary();

  bool isOpen() const { return handle_ != nullptr; }

  // The address of an exported symbol, or the loader's text of why there is none.
  std::expected<void*, std::string> symbol(const char* name) const;

  template <class Function>
  std::expected<Function, std::string> function(const char* name) const {
    auto address = symbol(name);
    if (!address) return std::unexpected(std::move(address.error()));
    return reinterpret_cast<Function>(*address);
  }

  // Closes the library (nothing to do when none is open); the loader's text when it
  // refuses. The object is empty afterwards either way.
  std::expected<void, std::string> close();

 private:
  explicit DynamicLibrary(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
};

// The file name of a library on this system: "name" becomes "libname.so"; a name
// that already starts with "lib" only gets the suffix.
std::string libraryFileName(std::string_view name);

// Paths of every module in the process: the program first, then each shared
// object the loader has mapped, in load order.
std::vector<std::string> loadedModules();

}  // namespace platform
