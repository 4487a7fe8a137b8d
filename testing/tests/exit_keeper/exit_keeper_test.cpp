// Every project library is linked with the exit keeper: a static with a destructor compiled
// into one registers nothing at exit, and only the shared standard library's streams'
// initialiser is passed on. This executable defines __cxa_atexit, exported so that the
// libraries it loads find it first, and records every registration.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "built_paths.h"

namespace {

struct Registration {
  void (*function)(void*);
  void* handle;
};

std::array<Registration, 4096> gRegistrations;
std::atomic<std::size_t> gRegistered{0};

// The symbol names of the functions registered with a handle in the library at path.
std::vector<std::string> registeredFor(const std::filesystem::path& path) {
  std::vector<std::string> names;
  const std::size_t count = std::min(gRegistered.load(), gRegistrations.size());
  for (std::size_t i = 0; i < count; ++i) {
    Dl_info module{}, function{};
    if (dladdr(gRegistrations[i].handle, &module) == 0 || module.dli_fname == nullptr) continue;
    if (std::filesystem::path(module.dli_fname).filename() != path.filename()) continue;
    dladdr(reinterpret_cast<const void*>(gRegistrations[i].function), &function);
    names.emplace_back(function.dli_sname != nullptr ? function.dli_sname : "a hidden function");
  }
  return names;
}

TEST(ExitKeeper, ALibrarysStaticsRegisterNothingButTheStandardStreams) {
  const std::filesystem::path path = testkit::builtPath(EXIT_PROBE_LIBRARY);
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  // A function-local std::string, whose destructor would be registered on first use.
  const auto text = reinterpret_cast<const char* (*)()>(dlsym(library, "exit_probe_Text"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::strlen(text()), 40u);

  EXPECT_EQ(registeredFor(path), std::vector<std::string>{"_ZNSt8ios_base4InitD1Ev"});
}

// The probe links a library exporting atexit, as a sanitizer runtime does: the keeper
// takes the probe's atexit calls before the link can bind them there.
TEST(ExitKeeper, AtexitReachesNoRuntimeThatExportsIt) {
  void* runtime = dlopen(testkit::builtPath(RUNTIME_ATEXIT_LIBRARY), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(runtime, nullptr) << dlerror();
  const auto registrations = reinterpret_cast<int (*)()>(dlsym(runtime, "runtime_atexit_Registrations"));
  ASSERT_NE(registrations, nullptr);
  const std::filesystem::path path = testkit::builtPath(EXIT_PROBE_LIBRARY);
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  const auto registerAtExit = reinterpret_cast<int (*)()>(dlsym(library, "exit_probe_RegisterAtExit"));
  ASSERT_NE(registerAtExit, nullptr);

  EXPECT_EQ(registerAtExit(), 0);
  EXPECT_EQ(registrations(), 0);
  EXPECT_EQ(registeredFor(path), std::vector<std::string>{"_ZNSt8ios_base4InitD1Ev"});
}

}  // namespace

extern "C" [[gnu::visibility("default")]] int __cxa_atexit(void (*function)(void*), void* argument, void* handle) {
  const std::size_t at = gRegistered.fetch_add(1);
  if (at < gRegistrations.size()) gRegistrations[at] = {function, handle};
  using Register = int (*)(void (*)(void*), void*, void*);
  static const auto next = reinterpret_cast<Register>(dlsym(RTLD_NEXT, "__cxa_atexit"));
  return next(function, argument, handle);
}
