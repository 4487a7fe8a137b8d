// A host that loads the library, connects to the service, prints "connected" and ends
// with the connection live, in the way its second argument names:
//   unload       unload the library without disconnecting, return from main
//   return       return from main
//   exit_thread  another thread calls exit while the main thread waits
//   _exit        _exit at once
//   wait         wait until killed
//   disconnect   disconnect, print "disconnected", wait until killed
// Exits 0 when the connection was made and the ending ran; 2 when the library or the
// connection failed or the ending is unknown.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "ZorvIpc.h"

namespace {

void say(const char* line) {
  std::puts(line);
  std::fflush(stdout);
}

[[noreturn]] void waitUntilKilled() {
  for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  auto connect = reinterpret_cast<decltype(&ZorvIpc_Connect)>(dlsym(library, "ZorvIpc_Connect"));
  auto disconnect = reinterpret_cast<decltype(&ZorvIpc_Disconnect)>(dlsym(library, "ZorvIpc_Disconnect"));
  if (!connect || !disconnect || !connect()) return 2;
  say("connected");
  const std::string_view ending = argv[2];
  if (ending == "unload") {
    dlclose(library);
    return 0;
  }
  if (ending == "return") return 0;
  if (ending == "_exit") _exit(0);
  if (ending == "exit_thread") {
    std::thread([] { std::exit(0); }).detach();
    waitUntilKilled();
  }
  if (ending == "disconnect") {
    disconnect();
    say("disconnected");
    waitUntilKilled();
  }
  if (ending == "wait") waitUntilKilled();
  return 2;
}
