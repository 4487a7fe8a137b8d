#pragma once

#include "platform/dynamic_library.h"

namespace tracking {

// The plug-in's module: loaded by name through the system's library search.
class DynLib {
 public:
  bool load(const char* name);
  bool isLoaded() const { return library_.isOpen(); }
  // The address of an exported function, or null (logged).
  void* function(const char* name) const;
  void free() { library_.close(); }

 private:
  platform::DynamicLibrary library_;
};

}  // namespace tracking
