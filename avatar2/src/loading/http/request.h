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

// What the callback of a finished request may read.
class IRequest {
 public:
  virtual const std::string& uri() const = 0;
  virtual Status state() const = 0;
  virtual std::vector<std::uint8_t> takeBody() = 0;
  virtual std::vector<std::uint8_t> takeHeaders() = 0;
  virtual const std::string& traceId() const = 0;
  virtual const std::string& contentType() const = 0;
  // The response code of the last attempt; 0 when no response came.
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

// One transfer with its buffers and its retry bookkeeping. Everything here runs on the
// thread of the manager's pass with the manager lock held. Its body's bytes are held
// against the budget while the transfer runs; the budget must outlive the transfer.
class Request final : public IRequest {
 public:
  static constexpr std::uint8_t kMaxRetries = 3;

  Request(std::string uri, CurlHandle handle, BodyBudget& budget);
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
  void setHeaderList(curl_slist* list);
  void setResponseCode(std::int64_t code) { responseCode_ = code; }
  void succeed();
  void fail();
  void scheduleRetry(std::uint64_t nextAttemptTimeNs);
  void startRetry();
  // Why the body callback refused bytes in this attempt (Taken: it did not).
  BodyBudget::Verdict bodyRefusal() const { return bodyRefusal_; }
  // How long an attempt may take to begin, and when the running one must have begun.
  void setAttemptLimit(std::uint64_t limitNs) { attemptLimit_ = limitNs; }
  std::uint64_t attemptLimit() const { return attemptLimit_; }
  void beginAttempt(std::uint64_t nowNs) { attemptDeadline_ = nowNs + attemptLimit_; }
  std::uint64_t attemptDeadline() const { return attemptDeadline_; }
  bool retryWaiting() const { return retryWaiting_; }
  std::uint8_t retryCount() const { return retryCount_; }
  std::uint64_t nextAttemptTime() const { return nextAttemptTime_; }
  std::size_t bodySize() const { return body_.size(); }
  // Bytes received so far and the average download speed, from libcurl; 0 when unknown.
  std::uint64_t bytesSoFar() const;
  std::uint64_t averageSpeed() const;

  // libcurl's callbacks; none lets an exception out.
  static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
  static int onProgress(void* self, curl_off_t downloadTotal, curl_off_t, curl_off_t, curl_off_t);

 private:
  void setPaused(bool paused);
  // Gives the body's bytes back to the budget; the body itself stays.
  void releaseBody();

  std::string uri_;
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
  std::uint64_t heldBytes_ = 0;  // of the body, against the budget
  BodyBudget::Verdict bodyRefusal_ = BodyBudget::Verdict::Taken;
  std::uint64_t attemptLimit_ = 0;
  std::uint64_t attemptDeadline_ = 0;
  CurlHandle handle_;
  curl_slist* headerList_ = nullptr;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace avatar::http
