#pragma once

#include <optional>
#include <string>
#include <vector>

#include "download_share/body_budget.h"
#include "tasks/http_request_manager.h"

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

// Why a transfer's callbacks stopped it before its answer ended.
enum class BodyRefusal { kNone, kTransferLimit, kSharedBudget, kHeaderLimit };

// Makes room in the shared body budget for another host: the newest transfer of the host
// that holds bytes gives way. False when it has none that does.
class BudgetRoom {
 public:
  virtual bool makeRoom(const std::string& host) = 0;

 protected:
  ~BudgetRoom() = default;
};

class kyxHttpRequestLocal final : public kyxHttpRequest {
 public:
  // The body may hold at most the budget's limit of one transfer, and only what the
  // budget grants; the write callback refuses bytes past either, which fails the transfer,
  // unless another host's transfers can make room. The header lines of a leg, trailers
  // included, may come to at most maxHeaderBytes.
  kyxHttpRequestLocal(std::string url, CURL* handle, download_share::BodyBudget& budget, BudgetRoom& room,
                      std::size_t maxHeaderBytes);
  ~kyxHttpRequestLocal() override { releaseBudget(); }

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

  // The address asked first, and the one the current leg asks.
  const std::string& url() const { return url_; }
  const std::string& legUrl() const { return legUrl_; }
  // The location a 3xx answer of the current leg names, as written, which ended the leg
  // at its headers; empty when none did.
  const std::string& redirect() const { return redirect_; }
  int redirects() const { return redirects_; }
  // The host (scheme, name, port) the current leg talks to.
  const std::string& host() const { return host_; }
  // Starts the next leg, at the address given; its grant moves to that leg's host.
  void followTo(std::string url);
  // The leg starts again from its request, as after being set aside before its body.
  void restartLeg() {
    headerBytes_ = 0;
    location_.reset();
  }
  // Gave its bytes back so that another host's transfer could go on: ended without a
  // delivery, it is started again later as though new.
  bool gaveWay() const { return gaveWay_; }
  void giveWay() {
    gaveWay_ = true;
    releaseBudget();
  }
  std::uint64_t grantedBytes() const { return grant_.bytes(); }
  // Body bytes received over all legs.
  std::size_t received() const { return received_; }
  CURL* handle() const { return handle_; }
  void setHandle(CURL* handle) { handle_ = handle; }
  void finish(kyxStatus status) { status_ = status; }
  char* errorText() { return errorText_; }
  BodyRefusal refusal() const { return refusal_; }
  std::size_t maxBodyBytes() const { return maxBodyBytes_; }
  std::size_t maxHeaderBytes() const { return maxHeaderBytes_; }
  // Hands the body's grant back to the budget, at the latest when the transfer ends.
  void releaseBudget() {
    if (grant_.isOpen()) budget_->close(grant_);
  }

  // libcurl's callbacks; the user data is the request.
  static std::size_t write(char* data, std::size_t size, std::size_t count, void* request);
  static std::size_t header(char* data, std::size_t size, std::size_t count, void* request);
  static int progressed(void* request, long long total, long long received, long long, long long);

 private:
  bool grant(std::size_t bytes);

  std::string url_;
  std::string legUrl_;
  std::string host_;
  std::string redirect_;
  std::optional<std::string> location_;  // of the head being read
  int redirects_ = 0;
  kyxStatus status_ = kHttpInFlight;
  float progress_ = -1.0f;
  std::vector<std::uint8_t> body_;
  CURL* handle_;
  download_share::BodyBudget* budget_;
  BudgetRoom* room_;
  std::size_t maxBodyBytes_;
  std::size_t maxHeaderBytes_;
  std::size_t headerBytes_ = 0;  // of the current leg
  std::size_t received_ = 0;
  download_share::BodyBudget::Grant grant_;  // the body's bytes, or its reservation when larger
  BodyRefusal refusal_ = BodyRefusal::kNone;
  bool gaveWay_ = false;
  char errorText_[256] = {};
};

// The URL without its query and fragment, for log lines: queries carry access tokens
// and signed download addresses.
std::string UrlWithoutQuery(const std::string& url);

}  // namespace kyxavatar
