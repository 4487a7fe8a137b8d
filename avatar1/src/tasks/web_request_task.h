#pragma once

#include <cstdint>
#include <vector>

#include "tasks/http_request_manager.h"
#include "tasks/task.h"

namespace kyxavatar {

// Base of the tasks that issue web requests. The completion of a request only records
// its outcome in the task; the task looks at it at its next Update.
class WebRequestTask : public Task {
 public:
  static constexpr std::uint32_t kMaxRetries = 5;

  using Task::Task;

  bool WaitsOnRequest() const override { return status_ == kHttpInFlight; }
  HttpStatus status() const { return status_; }
  std::uint32_t retries() const { return retries_; }

 protected:
  // A completion that stores the status and, on success, moves the body into response.
  HttpCompletion completionCallback();
  // Sets status 0 with an empty response, then status 1: a request is about to go out.
  void beginRequest();
  // Status 0 with an empty response: nothing submitted.
  void resetRequest();
  // A failed request goes out again at once while fewer than five retries were used;
  // false when the failure is final.
  bool retryAfterFailure();

  std::vector<std::uint8_t> response_;
  HttpStatus status_ = kHttpNone;
  std::uint32_t retries_ = 0;
  SharedUrl url_;
};

}  // namespace kyxavatar
