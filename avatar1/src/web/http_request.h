#pragma once

#include <string>
#include <vector>

#include "tasks/http_request_manager.h"
#include "web/body_budget.h"

typedef void CURL;

namespace kyxavatar {

// One web transfer as the request manager tracks it.
class kyxHttpRequest {
 public:
  using kyxStatus = HttpStatus;

  virtual ~kyxHttpRequest() = default;
  // -1 until the total size is known, then the share received.
  virtual float progress() const = 0;
  virtual kyxStatus status() const = 0;
  virtual const std::uint8_t* body() const = 0;
  // Moves the body out, leaving the request's empty.
  virtual std::vector<std::uint8_t> takeBody() = 0;
  virtual std::size_t bodySize() const = 0;
  virtual std::uint8_t* clearBody() = 0;
  virtual void cancel() = 0;
};

// Why a body stopped growing before its transfer ended.
enum class BodyRefusal { kNone, kTransferLimit, kSharedBudget };

class kyxHttpRequestLocal final : public kyxHttpRequest {
 public:
  // The body may hold at most maxBytes, and only what the budget grants; the write
  // callback refuses bytes past either, which fails the transfer.
  kyxHttpRequestLocal(std::string url, CURL* handle, BodyBudget& budget, std::size_t maxBytes)
      : url_(std::move(url)), handle_(handle), budget_(&budget), maxBodyBytes_(maxBytes) {}

  float progress() const override { return progress_; }
  kyxStatus status() const override { return status_; }
  const std::uint8_t* body() const override { return body_.data(); }
  std::vector<std::uint8_t> takeBody() override { return std::move(body_); }
  std::size_t bodySize() const override { return body_.size(); }
  std::uint8_t* clearBody() override {
    body_.clear();
    return body_.data();
  }
  void cancel() override { status_ = kHttpCancelled; }

  const std::string& url() const { return url_; }
  CURL* handle() const { return handle_; }
  void setHandle(CURL* handle) { handle_ = handle; }
  void finish(kyxStatus status) { status_ = status; }
  char* errorText() { return errorText_; }
  BodyRefusal refusal() const { return refusal_; }
  std::size_t maxBodyBytes() const { return maxBodyBytes_; }
  // Hands the body's grant back to the budget; once, when the transfer ends.
  void releaseBudget() { budget_->giveBack(granted_); }

  // libcurl's callbacks; the user data is the request.
  static std::size_t write(char* data, std::size_t size, std::size_t count, void* request);
  static std::size_t header(char* data, std::size_t size, std::size_t count, void* request);
  static int progressed(void* request, long long total, long long received, long long, long long);

 private:
  bool grant(std::size_t bytes);

  std::string url_;
  kyxStatus status_ = kHttpInFlight;
  float progress_ = -1.0f;
  std::vector<std::uint8_t> body_;
  CURL* handle_;
  BodyBudget* budget_;
  std::size_t maxBodyBytes_;
  std::size_t granted_ = 0;  // of the budget: the body's bytes, or its reservation when larger
  BodyRefusal refusal_ = BodyRefusal::kNone;
  char errorText_[256] = {};
};

// The URL without its query and fragment, for log lines: queries carry access tokens
// and signed download addresses.
std::string UrlWithoutQuery(const std::string& url);

}  // namespace kyxavatar
