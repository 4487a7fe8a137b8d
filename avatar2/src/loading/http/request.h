#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "loading/http/body_limits.h"
#include "loading/http/curl_handle.h"

namespace avatar::http {

enum class Status : std::int32_t { InProgress = 1, Paused = 2, Succeeded = 3, Cancelled = 4, Failed = 5 };

inline bool isFinished(Status status) {
  return status == Status::Succeeded || status == Status::Cancelled || status == Status::Failed;
}

enum class RequestMethod : std::int32_t { Get = 0, Post = 1 };

// What one request asks of its transfer.
struct TransferOptions {
  std::uint64_t timeoutMs = 0;  // 0: none
  std::uint64_t lowSpeedTimeSeconds = 0;
  std::uint32_t lowSpeedLimitBytesPerSecond = 0;
  RequestMethod method = RequestMethod::Get;
};

// What the callback of a finished request may read.
class IRequest {
 public:
  // The first URI, whichever leg answered.
  virtual const std::string& uri() const = 0;
  virtual Status state() const = 0;
  virtual std::vector<std::uint8_t> takeBody() = 0;
  virtual std::vector<std::uint8_t> takeHeaders() = 0;
  virtual const std::string& traceId() const = 0;
  virtual const std::string& contentType() const = 0;
  // The response code of the last leg of the last attempt; 0 when no response came.
  virtual std::int64_t responseCode() const = 0;
  // Cancelled, with the body dropped.
  virtual void cancel() = 0;
  virtual ~IRequest() = default;
};

// One response header line split into its name and its value without surrounding white
// space; both empty when the line holds no colon, begins with one, or has no value.
struct HeaderField {
  std::string_view name;
  std::string_view value;
};
HeaderField splitHeaderLine(std::string_view line);

// Has the newest transfer of a host that holds body bytes give way, so that another
// host's transfer can take them; false when that host has none.
class BodyRoom {
 public:
  virtual bool makeRoom(const std::string& host) = 0;

 protected:
  ~BodyRoom() = default;
};

// One request: its attempts, each a chain of legs (one transfer each, redirects followed
// by the engine), with its buffers and its clocks. Everything here runs on the thread of
// the manager's pass with the manager lock held. Its body's bytes are held against the
// budget while a leg runs; the budget must outlive the request's legs.
class Request final : public IRequest {
 public:
  static constexpr std::uint8_t kMaxRetries = 3;

  Request(std::string uri, std::string accessToken, std::string body, const TransferOptions& options,
          CurlHandle handle, BodyBudget& budget, BodyRoom& room);
  ~Request() override;

  const std::string& uri() const override { return uri_; }
  Status state() const override { return state_; }
  std::vector<std::uint8_t> takeBody() override;
  std::vector<std::uint8_t> takeHeaders() override;
  const std::string& traceId() const override { return traceId_; }
  const std::string& contentType() const override { return contentType_; }
  std::int64_t responseCode() const override { return responseCode_; }
  void cancel() override;

  void pause();
  void resume();

  // The engine's side.
  CURL* easy() const { return handle_.get(); }
  CurlHandle takeHandle() { return std::move(handle_); }
  void giveHandle(CurlHandle handle) { handle_ = std::move(handle); }
  char* errorBuffer() { return errorBuffer_; }
  const char* errorText() const { return errorBuffer_; }
  const std::string& accessToken() const { return accessToken_; }
  const std::string& postBody() const { return postBody_; }
  const TransferOptions& options() const { return options_; }
  void setHeaderList(curl_slist* list);
  curl_slist* headerList() const { return headerList_; }
  void setResponseCode(std::int64_t code) { responseCode_ = code; }
  void succeed();
  void fail();
  void scheduleRetry(std::uint64_t nextAttemptTimeNs);
  void startRetry();
  bool retryWaiting() const { return retryWaiting_; }
  std::uint8_t retryCount() const { return retryCount_; }
  std::uint64_t nextAttemptTime() const { return nextAttemptTime_; }
  std::size_t bodySize() const { return body_.size(); }
  // Bytes received so far and the average download speed, from libcurl; 0 when unknown.
  std::uint64_t bytesSoFar() const;
  std::uint64_t averageSpeed() const;

  // The attempt and its legs. An attempt begins at the first URI with the request's own
  // method; each leg is one transfer of the handle.
  void beginAttempt(std::uint64_t nowNs);
  std::uint64_t attemptStart() const { return attemptStart_; }
  const std::string& firstHost() const { return firstHost_; }
  const std::string& legUri() const { return legUri_; }
  const std::string& legHost() const { return legHost_; }
  RequestMethod legMethod() const { return legMethod_; }
  // The leg's transfer enters libcurl: it holds a fresh grant of the budget at its host,
  // and its limit to begin counts from here. order ranks the transfers started.
  void enterLeg(std::uint64_t nowNs, std::uint64_t order);
  // The leg's transfer leaves libcurl; its bytes go back to the budget.
  void leaveLeg();
  std::uint64_t legOrder() const { return legOrder_; }
  // The 3xx answer with a Location that ended the leg at its headers, if one did.
  bool redirected() const { return !location_.empty(); }
  const std::string& location() const { return location_; }
  std::uint32_t redirectsFollowed() const { return redirects_; }
  // The next leg, to a redirect's target.
  void followTo(std::string uri, std::string host, RequestMethod method);

  // Whether the leg has received any of its body.
  bool bodyBegun() const { return legBodyBytes_ > 0; }
  // Gives way to another host's transfer: the body and its bytes go at once, and the
  // engine ends the leg after libcurl's pass.
  void giveWay();
  bool givingWay() const { return givingWay_; }
  // Set when the leg ended without spending a retry (it gave way), so that the manager
  // queues the request again; its next start runs the leg anew.
  void setRequeued(bool requeued) { requeued_ = requeued; }
  bool requeued() const { return requeued_; }

  // Why the body or header callback refused bytes in this attempt.
  BodyBudget::Verdict bodyRefusal() const { return bodyRefusal_; }
  bool headersRefused() const { return headersRefused_; }

  // The clocks of the attempt, which run only while a leg is in libcurl and not paused:
  // each pass moves them to now. How long a leg may take to begin.
  void tick(std::uint64_t nowNs);
  void setBeginLimit(std::uint64_t limitNs) { beginLimit_ = limitNs; }
  std::uint64_t beginLimit() const { return beginLimit_; }
  bool beginLimitPassed() const { return active_ - legEntered_ >= beginLimit_; }
  // Whether the attempt has received fewer body bytes than the low-speed limit asks in
  // a window of the low-speed time (windows every half of it).
  bool tooSlow() const { return tooSlow_; }

  // libcurl's callbacks; none lets an exception out.
  static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
  static int onProgress(void* self, curl_off_t downloadTotal, curl_off_t, curl_off_t, curl_off_t);

 private:
  void setPaused(bool paused);
  // Drops the body and gives its bytes back.
  void dropBody();
  void readStatusLine(std::string_view line);

  std::string uri_;
  std::string accessToken_;
  std::string postBody_;
  TransferOptions options_;
  std::string firstHost_;
  Status state_ = Status::InProgress;
  std::vector<std::uint8_t> body_;
  std::vector<std::uint8_t> headers_;
  std::string traceId_;
  std::string contentType_;
  bool retryWaiting_ = false;
  std::uint8_t retryCount_ = 0;
  std::uint64_t nextAttemptTime_ = 0;
  std::int64_t responseCode_ = 0;
  BodyBudget* budget_;
  BodyRoom* room_;
  BodyBudget::Grant grant_;
  BodyBudget::Verdict bodyRefusal_ = BodyBudget::Verdict::Taken;
  bool headersRefused_ = false;
  // The attempt and its leg.
  std::uint64_t attemptStart_ = 0;
  std::string legUri_;
  std::string legHost_;
  RequestMethod legMethod_ = RequestMethod::Get;
  std::uint32_t redirects_ = 0;
  std::int64_t legCode_ = 0;  // of the header block being read
  std::string legLocation_;   // of that block
  std::string location_;      // set when the leg ended at a redirect's headers
  std::uint64_t legOrder_ = 0;
  std::uint64_t legBodyBytes_ = 0;
  bool givingWay_ = false;
  bool requeued_ = false;
  // The clocks, in nanoseconds of time run.
  std::uint64_t active_ = 0;
  std::uint64_t lastTick_ = 0;
  std::uint64_t legEntered_ = 0;
  std::uint64_t beginLimit_ = 0;
  std::uint64_t attemptBodyBytes_ = 0;
  std::uint64_t nextMark_ = 0;
  std::uint64_t markedBytes_[2] = {};  // at the marks half a window and a window ago
  std::uint32_t marks_ = 0;
  bool tooSlow_ = false;
  CurlHandle handle_;
  curl_slist* headerList_ = nullptr;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace avatar::http
