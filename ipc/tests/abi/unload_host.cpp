// A host that loads the library, connects to the service and unloads the library at
// once, as a host that quits right after connecting does. Exits 0 when the connection
// was made and the unload returned; 2 when the library or the connection failed.
#include <dlfcn.h>

#include <cstdio>

#include "ZorvIpc.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  auto connect = reinterpret_cast<decltype(&ZorvIpc_Connect)>(dlsym(library, "ZorvIpc_Connect"));
  bool connected = connect && connect();
  dlclose(library);
  return connected ? 0 : 2;
}
