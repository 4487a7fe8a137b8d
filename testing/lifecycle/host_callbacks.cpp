/*
 * Keeps one dlopen handle for the process: opening sets it, lookups need it and closing clears it,
 * so a lookup after closing throws StepFailed.
 */
#include "host_callbacks.h"

#include <dlfcn.h>

#include "library_driver.h"

namespace lifecycle {
namespace {

void* module = nullptr;
std::string modulePath;

}  // namespace

void openHostCallbacks(const std::string& path) {
  module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) throw StepFailed("cannot load the host callbacks " + path + ": " + dlerror());
  modulePath = path;
}

void closeHostCallbacks() {
  require(module != nullptr && dlclose(module) == 0, "cannot unload the host callbacks");
  module = nullptr;
  // RTLD_NOLOAD loads nothing: it answers a handle only while the module is still resident, and
  // that handle counts as a reference, so it is released before the check.
  void* still = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (still != nullptr) dlclose(still);
  require(still == nullptr, "the host callbacks module stayed loaded: a library holds it");
}

void* hostCallbackAddress(const char* name) {
  require(module != nullptr, std::string("no host callbacks module for ") + name);
  void* address = dlsym(module, name);
  require(address != nullptr, std::string("missing host callback ") + name);
  return address;
}

}  // namespace lifecycle
