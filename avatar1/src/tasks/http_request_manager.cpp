/*
 * Holds the single web request manager in a slot guarded by a mutex, making it on demand and
 * giving it up on request.
 */
#include "tasks/http_request_manager.h"

#include <mutex>
#include <utility>

#include "platform/no_destructor.h"
#include "web/curl_request_manager.h"

namespace kyxavatar {
namespace {

// The manager is used on the worker only; the lock lets other threads wake it.
struct ManagerSlot {
  std::mutex mutex;
  HttpRequestManagerFactory factory;
  std::unique_ptr<HttpRequestManager> manager;
};

ManagerSlot& managerSlot() {
  static platform::NoDestructor<ManagerSlot> slot;
  return *slot;
}

}  // namespace

HttpRequestManager& GetHttpRequestManager() {
  ManagerSlot& slot = managerSlot();
  std::lock_guard lock(slot.mutex);
  // The slot is empty again after DestroyHttpRequestManager, so the next call makes a new manager
  // with whatever factory is set by then.
  if (!slot.manager) slot.manager = slot.factory ? slot.factory() : MakeCurlRequestManager();
  return *slot.manager;
}

void DestroyHttpRequestManager() {
  // Declared before the lock and so destroyed after it: the manager's destructor runs with the
  // mutex free, and a thread calling WakeHttpRequestManager is not held up by it.
  std::unique_ptr<HttpRequestManager> manager;
  ManagerSlot& slot = managerSlot();
  std::lock_guard lock(slot.mutex);
  manager = std::move(slot.manager);
}

void WakeHttpRequestManager() {
  ManagerSlot& slot = managerSlot();
  std::lock_guard lock(slot.mutex);
  if (slot.manager) slot.manager->Wakeup();
}

void SetHttpRequestManagerFactory(HttpRequestManagerFactory factory) {
  ManagerSlot& slot = managerSlot();
  std::lock_guard lock(slot.mutex);
  slot.factory = std::move(factory);
}

}  // namespace kyxavatar
