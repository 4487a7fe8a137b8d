#include "zorv/global_client.h"

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/no_destructor.h"
#include "zorv/debug_log.h"

namespace zorv {
namespace {

struct ClientSlot {
  std::mutex lock;
  std::shared_ptr<ZorvClient> client;
};

// Never destroyed: the client's threads may still run when the process ends, and an
// unload leaves the library mapped, so nothing of it runs at exit.
ClientSlot& slot() {
  static platform::NoDestructor<ClientSlot> instance;
  return *instance;
}

std::string addressText(const void* address) {
  return std::to_string(static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(address)));
}

}  // namespace

std::shared_ptr<ZorvClient> useGlobalClient() {
  ClientSlot& global = slot();
  std::lock_guard guard(global.lock);
  if (!global.client) {
    global.client = std::make_shared<ZorvClient>();
    debugText("ZorvClient: new ZorvClient " + addressText(global.client.get()) + "\n");
  }
  return global.client;
}

void destroyGlobalClient() {
  ClientSlot& global = slot();
  std::shared_ptr<ZorvClient> released;
  {
    std::lock_guard guard(global.lock);
    if (!global.client) {
      debugText("ZorvClient: delete while freed\n");
      return;
    }
    debugText("ZorvClient: delete " + addressText(global.client.get()) + "\n");
    released = std::move(global.client);
  }
}

}  // namespace zorv
