#include "DynLib.h"

#include "logger/logger.h"

namespace tracking {

bool DynLib::load(const char* name) {
  auto opened = platform::DynamicLibrary::open(platform::libraryFileName(name));
  if (!opened) {
    KYX_LOG(logger::Level::Info, "KYXPlugin library '%s' not found", name);
    return false;
  }
  library_ = std::move(*opened);
  KYX_LOG(logger::Level::Info, "KYXPlugin library '%s' found", name);
  return true;
}

void* DynLib::function(const char* name) const {
  auto address = library_.symbol(name);
  if (!address) {
    KYX_LOG(logger::Level::Info, "KYXPlugin method '%s' not found", name);
    return nullptr;
  }
  return *address;
}

}  // namespace tracking
