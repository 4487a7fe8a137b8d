// Exit work of a project library: every exit handler (__cxa_atexit, atexit) and
// thread-exit destructor (__cxa_thread_atexit_impl) is registered through these
// definitions, which the host exports and the loader finds before the C library's. A
// registration with a project library's handle ends the process at once with status 3,
// naming the library and the function, with a short backtrace. With
// LIFECYCLE_LIST_EXIT_WORK=1 each is listed and the run carries on.
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// The file names of the project's libraries, colon-separated (set by the build).
constexpr std::string_view kProjectLibraries = LIFECYCLE_PROJECT_LIBRARIES;

bool listed(std::string_view list, std::string_view name) {
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    if (list.substr(0, colon) == name) return true;
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return false;
}

bool environmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && std::strcmp(value, "1") == 0;
}

// The project library holding address, or null.
const char* projectLibraryAt(const void* address) {
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr) return nullptr;
  const char* slash = std::strrchr(info.dli_fname, '/');
  const char* file = slash != nullptr ? slash + 1 : info.dli_fname;
  return listed(kProjectLibraries, file) ? file : nullptr;
}

// std::ios_base::Init::~Init, which every file including <iostream> registers: it is the
// standard library's own and only keeps the count of the streams' users (the last one
// flushes them), so it is no exit work of the library's.
bool standardStreamsRelease(const Dl_info& info) {
  return info.dli_sname != nullptr && std::strcmp(info.dli_sname, "_ZNSt8ios_base4InitD1Ev") == 0 &&
         projectLibraryAt(info.dli_saddr) == nullptr;
}

void check(const char* kind, const void* handle, const void* function) {
  const char* library = projectLibraryAt(handle);
  if (library == nullptr) return;
  Dl_info info{};
  dladdr(function, &info);
  if (standardStreamsRelease(info)) return;
  const auto offset = static_cast<const char*>(function) - static_cast<const char*>(info.dli_fbase);
  const char* where = info.dli_fname != nullptr ? std::strrchr(info.dli_fname, '/') : nullptr;
  const bool carryOn = environmentSet("LIFECYCLE_LIST_EXIT_WORK");
  std::fprintf(stderr, "%s: %s calls %s with %s (%s+0x%tx)\n", carryOn ? "exit work" : "FAULT: exit work", library,
               kind, info.dli_sname != nullptr ? info.dli_sname : "a hidden function",
               where != nullptr ? where + 1 : "?", offset);
  void* frames[12];
  backtrace_symbols_fd(frames, backtrace(frames, 12), STDERR_FILENO);
  if (!carryOn) _exit(3);
}

template <class Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

[[gnu::visibility("default")]] int __cxa_atexit(void (*function)(void*), void* argument, void* handle) {
  check("__cxa_atexit", handle, reinterpret_cast<const void*>(function));
  static const auto real = next<int (*)(void (*)(void*), void*, void*)>("__cxa_atexit");
  return real(function, argument, handle);
}

[[gnu::visibility("default")]] int atexit(void (*function)()) noexcept {
  check("atexit", __builtin_return_address(0), reinterpret_cast<const void*>(function));
  static const auto real = next<int (*)(void (*)(void*), void*, void*)>("__cxa_atexit");
  return real(reinterpret_cast<void (*)(void*)>(function), nullptr, nullptr);
}

[[gnu::visibility("default")]] int __cxa_thread_atexit_impl(void (*function)(void*), void* object, void* handle) {
  check("__cxa_thread_atexit_impl", handle, reinterpret_cast<const void*>(function));
  static const auto real = next<int (*)(void (*)(void*), void*, void*)>("__cxa_thread_atexit_impl");
  return real(function, object, handle);
}

}  // extern "C"
