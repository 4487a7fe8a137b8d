#include <cstdio>
#include <string>

#include "tracking/body_shim/body_functions.h"
#include "tracking/body_shim/resident_state.h"
#include "platform/dynamic_library.h"

namespace body_shim {
namespace {

constexpr const char* kLibraryName = "libkyxbody.so";
constexpr kyxBodyStatus kUnknownError = 1;
constexpr kyxBodyStatus kLibraryNotFound = 4;
constexpr kyxBodyStatus kNotInitialized = 8;

// One pointer per bound function; all empty while the library is not bound.
struct Table {
  decltype(&::kyxBody_Initialize) Initialize = nullptr;
  decltype(&::kyxBody_Shutdown) Shutdown = nullptr;
#define KYX_BODY_ENTRY(name, result, params, args, unbound) decltype(&::kyxBody_##name) name = nullptr;
  KYX_BODY_FORWARDED_FUNCTIONS(KYX_BODY_ENTRY)
#undef KYX_BODY_ENTRY
};

// Changed only by Initialize and Shutdown on the host's main thread; read from any thread.
struct Library {
  platform::DynamicLibrary module;
  Table table;
};

Library& library() { return residentState<Library>(); }

void unload(Library& state) {
  if (auto closed = state.module.close(); !closed)
    std::fprintf(stderr, "Error: failed unloading shared library: %s\n", closed.error().c_str());
  state.table = Table{};
}

template <class Function>
bool bind(const Library& state, const char* name, Function& entry) {
  auto address = state.module.function<Function>(name);
  if (!address) {
    std::fprintf(stderr, "Error: failed loading symbol '%s': %s\n", name, address.error().c_str());
    return false;
  }
  entry = *address;
  return true;
}

bool bindAll(Library& state) {
  Table& table = state.table;
#define KYX_BODY_BIND(name, result, params, args, unbound) \
  if (!bind(state, "kyxBody_" #name, table.name)) return false;
  if (!bind(state, "kyxBody_Initialize", table.Initialize)) return false;
  KYX_BODY_FUNCTIONS_BEFORE_SHUTDOWN(KYX_BODY_BIND)
  if (!bind(state, "kyxBody_Shutdown", table.Shutdown)) return false;
  KYX_BODY_FUNCTIONS_AFTER_SHUTDOWN(KYX_BODY_BIND)
#undef KYX_BODY_BIND
  return true;
}

}  // namespace

kyxBodyStatus Initialize() {
  Library& state = library();
  if (!state.module.isOpen()) {
    auto opened = platform::DynamicLibrary::open(kLibraryName);
    if (!opened) {
      std::fprintf(stderr, "Error: failed loading shared library '%s': %s\n", kLibraryName, opened.error().c_str());
      return kLibraryNotFound;
    }
    state.module = std::move(*opened);
  }
  if (!bindAll(state)) {
    unload(state);
    return kUnknownError;
  }
  return state.table.Initialize();
}

kyxBodyStatus Shutdown() {
  Library& state = library();
  if (state.table.Shutdown == nullptr) return kNotInitialized;
  const kyxBodyStatus status = state.table.Shutdown();
  unload(state);
  return status;
}

#define KYX_BODY_FORWARD(name, result, params, args, unbound) \
  result name params {                                        \
    const auto function = library().table.name;               \
    return function != nullptr ? function args : unbound;     \
  }
KYX_BODY_FORWARDED_FUNCTIONS(KYX_BODY_FORWARD)
#undef KYX_BODY_FORWARD

}  // namespace body_shim
