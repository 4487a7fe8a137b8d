/*
 * Demangles a run-time type's name through the C++ ABI and falls back to the raw name on failure;
 * the malloc'ed buffer is freed automatically.
 */
#include "rig/rig_type_names.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

namespace runtime_rig {

std::string typeNameOf(std::type_index type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                         &std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace runtime_rig
