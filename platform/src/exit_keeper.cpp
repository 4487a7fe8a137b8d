// The exit keeper, linked into every project library, which is linked with
// --wrap=__cxa_atexit and --wrap=atexit: every registration of a destructor compiled into the library (its
// own statics', those of header-only and statically linked dependencies and, where it is
// linked in, the standard library's) comes here and is dropped, so that none runs when
// the process exits or the library is unloaded. Workers and host threads may still use
// those objects while the process ends; the kernel takes their memory back. The host's
// shut-down is the one tear-down. atexit is wrapped as well: the C library's static
// atexit registers through __cxa_atexit, but a sanitizer runtime exports an atexit of
// its own, which the link would otherwise bind past the keeper (the standard library's
// fallback for thread-exit destructors calls it).
//
// One registration is passed on where the standard library is shared: that of its
// streams' initialiser (std::ios_base::Init, which every file including <iostream>
// registers), which only counts the streams' users so that the last one flushes them.
// The C library's __cxa_atexit is looked up by name, so that no code of the library
// refers to it but this.
#include <dlfcn.h>

namespace {

using Register = int (*)(void (*)(void*), void*, void*);

bool sameModule(const void* a, const void* b) {
  Dl_info first{}, second{};
  return dladdr(a, &first) != 0 && dladdr(b, &second) != 0 && first.dli_fbase == second.dli_fbase;
}

}  // namespace

extern "C" {

// std::ios_base::Init::~Init, named by its symbol.
void kyx_standard_streams_released(void*) __asm__("_ZNSt8ios_base4InitD1Ev");

[[gnu::visibility("hidden")]] int __wrap___cxa_atexit(void (*destroy)(void*), void* object, void* handle) {
  const auto streams = reinterpret_cast<const void*>(&kyx_standard_streams_released);
  if (reinterpret_cast<const void*>(destroy) != streams || sameModule(streams, handle)) return 0;
  static const auto registerAtExit = reinterpret_cast<Register>(dlsym(RTLD_DEFAULT, "__cxa_atexit"));
  return registerAtExit(destroy, object, handle);
}

[[gnu::visibility("hidden")]] int __wrap_atexit(void (*)()) { return 0; }

}  // extern "C"
