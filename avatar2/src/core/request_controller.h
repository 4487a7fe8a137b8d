#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <shared_mutex>

#include "core/avatar_id_provider.h"
#include "core/facet.h"
#include "core/updateable.h"
#include "kyxAvatar2/kyxAvatar2_Types.h"
#include "core/events/event_declaration.h"

namespace avatar::request {

// The host's callback, called once per answered request during the update.
using RequestCallback = void (*)(kyxAvatar2RequestId requestId, kyxAvatar2Result status, void* userData);

struct RequestAnswer {
  void* userData = nullptr;
  kyxAvatar2Result status = kyxAvatar2Result_Unknown;
  bool result = false;
};

namespace events {
// Payload of "OnRequestSent" and "OnRequestComplete".
struct RequestInfo {
  kyxAvatar2RequestId requestId = kyxAvatar2RequestId_Invalid;
  kyxAvatar2Result status = kyxAvatar2Result_Unknown;
  bool result = false;
};
}  // namespace events

enum class RequestError : std::int32_t {
  NoRequestCallback = 3,  // the host gave no request callback
  NotPending = 4,         // never made, or already answered
};

using RequestResult = std::expected<void, RequestError>;

// Questions answered after background work: a request id at once, the answer at the
// next update through the host's callback, readable until the update after that.
class IRequestController : public updateable::IUpdateable {
 public:
  virtual RequestResult fulfillRequest(kyxAvatar2RequestId requestId, kyxAvatar2Result status, bool result) = 0;
  virtual RequestResult makeRequest(kyxAvatar2RequestId& requestId, void* userData) = 0;
  // Whether the last update reported an answer for the id.
  virtual bool hasResult(kyxAvatar2RequestId requestId) = 0;
  // The reported answer; its status as the error when that is not Success, NotFound
  // when the last update reported nothing for the id.
  virtual std::expected<bool, kyxAvatar2Result> getResult(kyxAvatar2RequestId requestId) = 0;
};

// Sends "OnRequestSent" when a request is made and "OnRequestComplete" when it is
// answered, each with a RequestInfo payload.
class RequestController final : public IRequestController, public Facet<IRequestController> {
 public:
  RequestController(RequestCallback requestCallback, id::IAvatarIdProviding& idProvider);
  ~RequestController() override;

  RequestResult fulfillRequest(kyxAvatar2RequestId requestId, kyxAvatar2Result status, bool result) override;
  RequestResult makeRequest(kyxAvatar2RequestId& requestId, void* userData) override;
  bool hasResult(kyxAvatar2RequestId requestId) override;
  std::expected<bool, kyxAvatar2Result> getResult(kyxAvatar2RequestId requestId) override;
  // Reports the answers received since the previous update.
  updateable::UpdateResult update(float frameTime) override;

 private:
  void send(::events::EventDeclaration& declaration, const events::RequestInfo& info);

  std::atomic<RequestCallback> requestCallback_;
  id::IAvatarIdProviding& idProvider_;
  std::shared_mutex pendingMutex_;
  std::map<kyxAvatar2RequestId, void*> pending_;
  std::shared_mutex fulfilledMutex_;
  std::map<kyxAvatar2RequestId, RequestAnswer> fulfilled_;
  std::shared_mutex completedMutex_;
  std::map<kyxAvatar2RequestId, RequestAnswer> completed_;
  ::events::EventDeclaration requestSent_;
  ::events::EventDeclaration requestComplete_;
};

}  // namespace avatar::request
