#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"
#include "web/body_budget.h"
#include "web/http_request.h"

typedef void CURLM;
typedef void CURLSH;

namespace kyxavatar {

// The transfer engine: one multi handle (HTTP/2 multiplexing), TLS sessions shared
// between handles, and a pool of copies of one configured easy handle. Bodies are
// bounded per transfer and together (TransferLimits). Worker thread only.
class UrlFileLoader {
 public:
  explicit UrlFileLoader(platform::Clock& clock = platform::monotonicClock());
  UrlFileLoader(const UrlFileLoader&) = delete;
  UrlFileLoader& operator=(const UrlFileLoader&) = delete;
  ~UrlFileLoader();

  // A time limit of 0 means a low-speed rule instead of a total time-out. Plain-http
  // transfers never wait for a connection they could share; https ones may.
  std::shared_ptr<kyxHttpRequestLocal> Start(const std::string& url, long timeLimitMs);
  // Moves every transfer forward, waiting at most waitMs for activity first. True when
  // bytes arrived or a transfer ended: libcurl may then hold data it has read but not
  // delivered, which no socket wakes a wait for. A transfer that has not begun (its
  // request not sent) when its connect time-out, or a shorter total time-out, has passed
  // since its start fails as a time-out, even while libcurl holds it back to wait for a
  // connection it could share.
  bool Poll(int waitMs);
  // Makes a Poll that waits, now or next, return at once. Any thread.
  void Wakeup();

  std::size_t idleHandles() const { return pool_.size(); }

 private:
  struct Attempt {
    std::shared_ptr<kyxHttpRequestLocal> request;
    platform::Clock::Duration beginBy;  // the time by which its request must be sent
    bool begun = false;
  };

  void forget(kyxHttpRequestLocal& request);
  bool finishTransfers();
  bool endUnbegunPastTheirTime();
  void logFailure(const kyxHttpRequestLocal& request, const char* error, const char* detail) const;
  std::size_t bytesReceived() const;

  platform::Clock& clock_;
  long connectTimeoutMs_;
  BodyBudget budget_;
  CURLM* multi_ = nullptr;
  char errorText_[256] = {};
  CURLSH* share_ = nullptr;
  std::unordered_map<CURL*, Attempt> tracked_;
  std::vector<CURL*> pool_;
};

}  // namespace kyxavatar
