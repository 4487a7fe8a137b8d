#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "download_share/body_budget.h"
#include "platform/clock.h"
#include "web/http_request.h"
#include "web/low_speed_clock.h"

typedef void CURLM;
typedef void CURLSH;

namespace kyxavatar {

// The transfer engine: one multi handle (HTTP/2 multiplexing), TLS sessions shared
// between handles, and a pool of copies of one configured easy handle. Bodies are
// bounded per transfer and together (TransferLimits). The engine follows redirects
// itself: a 3xx answer ends its leg at its headers, and the next leg is a transfer of
// its own to the location, under the attempt's limits. Worker thread only.
class UrlFileLoader final : private BudgetRoom {
 public:
  explicit UrlFileLoader(platform::Clock& clock = platform::monotonicClock());
  UrlFileLoader(const UrlFileLoader&) = delete;
  UrlFileLoader& operator=(const UrlFileLoader&) = delete;
  ~UrlFileLoader();

  // A time limit of 0 means a low-speed rule instead of a total time-out, either over
  // all the attempt's legs. Plain-http legs never wait for a connection they could
  // share; https ones may.
  std::shared_ptr<kyxHttpRequestLocal> Start(const std::string& url, long timeLimitMs);
  // Moves every transfer forward, waiting at most waitMs for activity first. True when
  // bytes arrived or a transfer ended: libcurl may then hold data it has read but not
  // delivered, which no socket wakes a wait for. A leg that has not begun (its request
  // not sent) when its connect time-out, or the shorter rest of a total time-out, has
  // passed since the leg started fails as a time-out, even while libcurl holds it back
  // to wait for a connection it could share.
  bool Poll(int waitMs);
  // Makes a Poll that waits, now or next, return at once. Any thread.
  void Wakeup();

  // Holds a transfer back for others: paused once its body has begun, else taken off the
  // multi handle, so that no deadline of its own runs while it waits; resume goes on
  // from there (a leg set aside starts again from its request). Neither ends it.
  void hold(kyxHttpRequestLocal& request);
  void resume(kyxHttpRequestLocal& request);

  std::size_t idleHandles() const { return pool_.size(); }

 private:
  using Duration = platform::Clock::Duration;
  enum class Held { kNo, kPaused, kSetAside };
  struct Attempt {
    std::shared_ptr<kyxHttpRequestLocal> request;
    LowSpeedClock lowSpeed;
    std::optional<Duration> deadline;  // of a total time-out
    std::uint64_t started;             // orders attempts, newer ones higher
    Duration beginBy{};                // the time by which the leg's request must be sent
    bool begun = false;                // the leg's
    Held held = Held::kNo;
  };

  bool makeRoom(const std::string& host) override;
  BudgetRoom& room() { return *this; }
  bool endGaveWay();
  bool startLeg(CURL* handle, Attempt& attempt);
  void forget(kyxHttpRequestLocal& request);
  bool finishTransfers();
  void followRedirect(CURL* handle, Attempt& attempt);
  // Ends a tracked transfer as failed, with libcurl's text for the result in its log line.
  void fail(CURL* handle, int result, const char* detail);
  bool endUnbegunPastTheirTime();
  bool endTooSlow();
  void logFailure(const kyxHttpRequestLocal& request, const char* error, const char* detail) const;
  std::size_t bytesReceived() const;

  platform::Clock& clock_;
  long connectTimeoutMs_;
  download_share::BodyBudget budget_;
  std::uint64_t started_ = 0;
  CURLM* multi_ = nullptr;
  char errorText_[256] = {};
  CURLSH* share_ = nullptr;
  std::unordered_map<CURL*, Attempt> tracked_;
  std::vector<CURL*> pool_;
};

}  // namespace kyxavatar
