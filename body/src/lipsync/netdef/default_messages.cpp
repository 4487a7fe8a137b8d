// Where the generated network messages' exit registrations go (their references to
// __cxa_atexit are renamed to this function at build time, see CMakeLists.txt): the
// messages' default instances are kept to the end of the process, since a lip-sync
// worker may still read them while it ends. The standard streams' initialiser, which
// the generated code's headers bring in, keeps its registration so that its count of
// users stays balanced.
#include <dlfcn.h>

extern "C" {

// std::ios_base::Init::~Init, named by its symbol.
void kyxbody_standard_streams_released(void*) __asm__("_ZNSt8ios_base4InitD1Ev");

int kyxbody_keep_default_messages(void (*destroy)(void*), void* object, void* handle) {
  if (destroy != &kyxbody_standard_streams_released) return 0;
  using Register = int (*)(void (*)(void*), void*, void*);
  static const auto registerAtExit = reinterpret_cast<Register>(dlsym(RTLD_DEFAULT, "__cxa_atexit"));
  return registerAtExit(destroy, object, handle);
}

}  // extern "C"
