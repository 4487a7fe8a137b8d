/*
 * Stands in for the network with a fixed script. The three queue calls record the request and park
 * its completion, and Poll then ends everything parked so far, taking outcomes from the front of
 * the script. Nothing completes outside Poll, so the script alone decides how a request ends.
 */
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "tasks/http_request_manager.h"

namespace avatar1_test {

// A request manager whose requests end, one per poll, with the outcomes a test scripts
// in order; requests beyond the script fail.
class ScriptedRequestManager final : public kyxavatar::HttpRequestManager {
 public:
  struct Outcome {
    kyxavatar::HttpStatus status;
    std::string body;
  };
  struct Request {
    std::string queue;
    std::string url;
  };

  explicit ScriptedRequestManager(std::deque<Outcome> script) : script_(std::move(script)) {}

  void QueueSpecificationRequest(kyxavatar::HttpCompletion completion, kyxavatar::SharedUrl url) override {
    queue("specification", std::move(completion), url);
  }
  void QueueDownload(kyxavatar::HttpCompletion completion, kyxavatar::SharedUrl url) override {
    queue("download", std::move(completion), url);
  }
  void QueueQuery(kyxavatar::HttpCompletion completion, kyxavatar::SharedUrl url) override {
    queue("query", std::move(completion), url);
  }
  void Poll() override {
    ++polls_;
    std::deque<kyxavatar::HttpCompletion> pending;
    // Emptying the member first lets a completion queue a new request while this loop runs: it
    // lands in the fresh list and waits for the next poll, instead of changing the deque being
    // walked.
    pending.swap(pending_);
    for (kyxavatar::HttpCompletion& completion : pending) {
      // Used when the script has run out: with one scripted success and two parked requests, the
      // second ends as failed with an empty body.
      Outcome outcome{kyxavatar::kHttpFailed, {}};
      if (!script_.empty()) {
        outcome = std::move(script_.front());
        script_.pop_front();
      }
      completion(outcome.status, std::vector<std::uint8_t>(outcome.body.begin(), outcome.body.end()));
    }
  }

  // Waits for nothing: the script decides at the next poll.
  void Wait(int) override { ++waits_; }
  void Wakeup() override {}

  const std::vector<Request>& requests() const { return requests_; }
  int polls() const { return polls_; }
  int waits() const { return waits_; }

 private:
  void queue(const char* name, kyxavatar::HttpCompletion completion, const kyxavatar::SharedUrl& url) {
    // A null URL is recorded as an empty string.
    requests_.push_back({name, url ? *url : std::string()});
    pending_.push_back(std::move(completion));
  }

  std::deque<Outcome> script_;
  std::deque<kyxavatar::HttpCompletion> pending_;
  // Entries stay after their request has ended, so the size counts every attempt, retries
  // included.
  std::vector<Request> requests_;
  int polls_ = 0;
  int waits_ = 0;
};

}  // namespace avatar1_test
