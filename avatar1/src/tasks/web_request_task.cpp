/*
 * Stores each request's outcome through a callback that holds a bare this, so it must not run
 * after the task is gone.
 */
#include "tasks/web_request_task.h"

namespace kyxavatar {

HttpCompletion WebRequestTask::completionCallback() {
  return [this](HttpStatus status, std::vector<std::uint8_t>&& body) {
    status_ = status;
    if (status == kHttpSucceeded) response_ = std::move(body);
  };
}

void WebRequestTask::beginRequest() {
  resetRequest();
  status_ = kHttpInFlight;
}

void WebRequestTask::resetRequest() {
  status_ = kHttpNone;
  response_.clear();
}

bool WebRequestTask::retryAfterFailure() {
  // Neither beginRequest nor resetRequest clears this count.
  if (retries_ >= kMaxRetries) return false;
  ++retries_;
  Submit();
  return true;
}

}  // namespace kyxavatar
