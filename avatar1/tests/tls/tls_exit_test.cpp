// The runtime sets the TLS library up when it is loaded, without the exit handler that
// the TLS library registers at its first set-up (libcurl's start-up would register it):
// that clean-up would run at exit under a worker that may still be in a transfer.
// This executable defines __cxa_atexit, exported so that every library's registrations
// come here, and counts those made with the TLS library's handle.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "avatar1_library.h"

namespace {

std::atomic<int> tlsExitHandlers{0};

bool inTlsLibrary(const void* handle) {
  Dl_info info{};
  return handle != nullptr && dladdr(handle, &info) != 0 && info.dli_fname != nullptr &&
         std::strstr(info.dli_fname, "libcrypto") != nullptr;
}

}  // namespace

extern "C" [[gnu::visibility("default")]] int __cxa_atexit(void (*function)(void*), void* argument, void* handle) {
  if (inTlsLibrary(handle)) tlsExitHandlers.fetch_add(1);
  static const auto next = reinterpret_cast<int (*)(void (*)(void*), void*, void*)>(dlsym(RTLD_NEXT, "__cxa_atexit"));
  return next(function, argument, handle);
}

namespace avatar1_test {
namespace {

using TlsSetUp = Avatar1Library;

TEST_F(TlsSetUp, TheRuntimeLeavesTheTlsLibraryWithoutAnExitHandler) {
  initialize("app");
  // The worker made its web loader (and so set libcurl up) before its first task ended.
  beginLoading(1);
  std::vector<AvatarMessage*> loads = popLoads(1);
  ASSERT_EQ(loads.size(), 1u);
  freeMessage(loads[0]);
  EXPECT_EQ(tlsExitHandlers.load(), 0);
}

}  // namespace
}  // namespace avatar1_test
