#include "tasks/http_request_manager.h"

#include <deque>
#include <utility>

namespace kyxavatar {
namespace {

// Without a transport every request fails at the next poll.
class OfflineRequestManager final : public HttpRequestManager {
 public:
  void QueueSpecificationRequest(HttpCompletion completion, SharedUrl) override { fail(std::move(completion)); }
  void QueueDownload(HttpCompletion completion, SharedUrl) override { fail(std::move(completion)); }
  void QueueQuery(HttpCompletion completion, SharedUrl) override { fail(std::move(completion)); }
  void Poll() override {
    std::deque<HttpCompletion> finished;
    finished.swap(pending_);
    for (HttpCompletion& completion : finished) completion(kHttpFailed, {});
  }

 private:
  void fail(HttpCompletion completion) { pending_.push_back(std::move(completion)); }
  std::deque<HttpCompletion> pending_;
};

struct ManagerSlot {
  HttpRequestManagerFactory factory;
  std::unique_ptr<HttpRequestManager> manager;
};

ManagerSlot& managerSlot() {
  static ManagerSlot slot;
  return slot;
}

}  // namespace

HttpRequestManager& GetHttpRequestManager() {
  ManagerSlot& slot = managerSlot();
  if (!slot.manager)
    slot.manager = slot.factory ? slot.factory() : std::make_unique<OfflineRequestManager>();
  return *slot.manager;
}

void DestroyHttpRequestManager() { managerSlot().manager.reset(); }

void SetHttpRequestManagerFactory(HttpRequestManagerFactory factory) { managerSlot().factory = std::move(factory); }

}  // namespace kyxavatar
