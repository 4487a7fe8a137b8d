#include "core/request_controller.h"

#include <mutex>
#include <vector>

#include "core/profiling/named_scope.h"
#include "core/profiling/source_log.h"
#include "core/events/event_system.h"

namespace avatar::request {
namespace {

constexpr const char* kSource = "RequestController";

constexpr auto kRequestInfoType = ::events::cppPayloadTypeId(::events::CppPayloadType::RequestInfo);

const char* text(bool value) { return value ? "true" : "false"; }

}  // namespace

RequestController::RequestController(RequestCallback requestCallback, id::IAvatarIdProviding& idProvider)
    : requestCallback_(requestCallback),
      idProvider_(idProvider),
      requestSent_("OnRequestSent", kRequestInfoType),
      requestComplete_("OnRequestComplete", kRequestInfoType) {}

RequestController::~RequestController() { requestCallback_ = nullptr; }

RequestResult RequestController::makeRequest(kyxAvatar2RequestId& requestId, void* userData) {
  if (requestCallback_.load() == nullptr) return std::unexpected(RequestError::NoRequestCallback);
  requestId = static_cast<kyxAvatar2RequestId>(idProvider_.nextId());
  {
    std::lock_guard lock(pendingMutex_);
    pending_[requestId] = userData;
  }
  send(requestSent_, {requestId, kyxAvatar2Result_Unknown, false});
  return {};
}

RequestResult RequestController::fulfillRequest(kyxAvatar2RequestId requestId, kyxAvatar2Result status, bool result) {
  void* userData = nullptr;
  {
    std::lock_guard lock(pendingMutex_);
    const auto found = pending_.find(requestId);
    if (found == pending_.end()) return std::unexpected(RequestError::NotPending);
    userData = found->second;
    pending_.erase(found);
  }
  {
    std::lock_guard lock(fulfilledMutex_);
    const auto [answer, inserted] = fulfilled_.try_emplace(requestId, RequestAnswer{userData, status, result});
    if (!inserted) {
      KYX_LOG_AS(logger::Level::Critical, kSource,
                 "Duplicate request fulfillment for id (%d), status (%d), result (%s), previous fulfillment status "
                 "(%d), result (%s)",
                 requestId, status, text(result), answer->second.status, text(answer->second.result));
      return std::unexpected(RequestError::NotPending);
    }
  }
  send(requestComplete_, {requestId, status, result});
  return {};
}

// The event system runs for the whole life of the controller in the running system;
// without it (a controller on its own) there is no one to tell.
void RequestController::send(::events::EventDeclaration& declaration, const events::RequestInfo& info) {
  if (::events::isEventSystemInitialized() && declaration.ensureRegistered())
    declaration.send(declaration.newEvent(info));
}

updateable::UpdateResult RequestController::update(float) {
  KYX_NAMED_SCOPE("request::update");
  struct Report {
    kyxAvatar2RequestId requestId;
    kyxAvatar2Result status;
    void* userData;
  };
  std::vector<Report> reports;
  {
    std::lock_guard completedLock(completedMutex_);
    completed_.clear();
    std::lock_guard fulfilledLock(fulfilledMutex_);
    completed_.swap(fulfilled_);
    for (const auto& [requestId, answer] : completed_) reports.push_back({requestId, answer.status, answer.userData});
  }
  // The host may read the answers from inside its callback, so no lock is held here;
  // only the next update changes them.
  if (const RequestCallback callback = requestCallback_.load())
    for (const Report& report : reports) callback(report.requestId, report.status, report.userData);
  return {};
}

bool RequestController::hasResult(kyxAvatar2RequestId requestId) {
  std::shared_lock lock(completedMutex_);
  return completed_.contains(requestId);
}

std::expected<bool, kyxAvatar2Result> RequestController::getResult(kyxAvatar2RequestId requestId) {
  std::shared_lock lock(completedMutex_);
  const auto found = completed_.find(requestId);
  if (found == completed_.end()) return std::unexpected(kyxAvatar2Result_NotFound);
  if (found->second.status != kyxAvatar2Result_Success) return std::unexpected(found->second.status);
  return found->second.result;
}

}  // namespace avatar::request
