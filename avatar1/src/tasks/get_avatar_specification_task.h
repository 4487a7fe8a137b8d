#pragma once

#include "specs/specification_request.h"
#include "tasks/web_request_task.h"

namespace kyxavatar {

// Fetches a user's specification; its result is a specification in every case, the
// request's default one when the reply is unusable or six attempts fail.
class GetAvatarSpecificationTask final : public WebRequestTask {
 public:
  // The URL is formed by the caller, on the host thread.
  GetAvatarSpecificationTask(SpecificationRequest request, std::string url,
                             std::unique_ptr<ITaskResultHandler> handler);

  bool Update() override;
  void Submit() override;

 private:
  SpecificationRequest request_;
};

// Hands the specification to the host as a message for the user.
class AvatarSpecificationHandler final : public ITaskResultHandler {
 public:
  explicit AvatarSpecificationHandler(std::uint64_t userId) : userId_(userId) {}
  void OnTaskComplete(AvatarRefCount* result) override;

 private:
  std::uint64_t userId_;
};

// Copies the request, forms its query on the calling thread and queues the task.
void EnqueueGetAvatarSpecificationTask(const SpecificationRequest& request);

}  // namespace kyxavatar
