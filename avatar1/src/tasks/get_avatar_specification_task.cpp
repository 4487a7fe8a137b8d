/*
 * Obtains one user's specification, from JSON the host supplied or through a web request, and
 * passes it to the host as a message. Update is called until it returns true: it submits when no
 * request has been made, waits while one is in flight, and sets result_ before it finishes.
 */
#include "tasks/get_avatar_specification_task.h"

#include <string_view>

#include "messages/avatar_message.h"
#include "messages/avatar_specification.h"
#include "specs/fallback_specification.h"
#include "specs/specification_reply.h"
#include "tasks/task_thread.h"
#include "web/graph_queries.h"

namespace kyxavatar {

GetAvatarSpecificationTask::GetAvatarSpecificationTask(SpecificationRequest request, std::string url,
                                                       std::unique_ptr<ITaskResultHandler> handler)
    : WebRequestTask(std::move(handler)), request_(std::move(request)) {
  url_ = std::make_shared<const std::string>(std::move(url));
}

bool GetAvatarSpecificationTask::Update() {
  // No request is made here. User 0 without any JSON also takes this path: the empty text does not
  // parse, so the reader returns the default specification.
  if (request_.userId == 0 || !request_.specificationJson.empty()) {
    result_ = ReadSpecificationReply(request_.specificationJson, request_);
    return true;
  }
  switch (status_) {
    case kHttpNone:
      Submit();
      return false;
    case kHttpInFlight:
      return false;
    case kHttpSucceeded:
      // The zero byte terminates the text but is left out of the view: a body of 10 bytes grows to
      // 11 and is viewed as 10, and an empty body gives an empty view.
      response_.push_back(0);
      result_ = ReadSpecificationReply(
          std::string_view(reinterpret_cast<const char*>(response_.data()), response_.size() - 1), request_);
      return true;
    default:
      if (retryAfterFailure()) return false;
      result_ = CreateDefaultSpecification(request_);
      return true;
  }
}

void GetAvatarSpecificationTask::Submit() {
  beginRequest();
  GetHttpRequestManager().QueueSpecificationRequest(completionCallback(), url_);
}

void AvatarSpecificationHandler::OnTaskComplete(AvatarRefCount* result) {
  // The cast holds because each path through Update that finishes stores an AvatarSpecification in
  // result_.
  PushAvatarSpecificationMessage(userId_, static_cast<AvatarSpecification*>(result));
}

void EnqueueGetAvatarSpecificationTask(const SpecificationRequest& request) {
  EnqueueTask(std::make_unique<GetAvatarSpecificationTask>(request, BuildAvatarSpecificationUri(request),
                                                           std::make_unique<AvatarSpecificationHandler>(request.userId)));
}

}  // namespace kyxavatar
