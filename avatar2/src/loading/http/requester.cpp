#include "loading/http/requester.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "logger/logger.h"
#include "loading/loaders/uri_redaction.h"
#include "loading/http/certificate_list.h"
#include "loading/http/curl_options.h"
#include "loading/http/transfer_stats.h"

namespace avatar::http {

namespace {

// Response codes after which a failed transfer is not tried again, sorted.
constexpr std::array<std::int64_t, 21> kNoRetryCodes = {400, 401, 402, 403, 406, 407, 410, 412, 413, 414, 416,
                                                       417, 418, 424, 431, 451, 505, 507, 508, 510, 511};
// Redirects followed per attempt: a location that redirects to itself, or a longer loop,
// ends the transfer after this many instead of sending requests without end.
constexpr long kMaxRedirects = 30;
constexpr std::uint64_t kLongestRetryDelaySeconds = 60;

bool isSuccess(CURLcode result, long responseCode) {
  return result == CURLE_OK && (responseCode == 200 || responseCode == 203);
}

// A retry brings the same answer: memory that ran out, a body beyond its limit.
bool retryCannotHelp(const Request& request, CURLcode result) {
  return result == CURLE_OUT_OF_MEMORY || result == CURLE_FILESIZE_EXCEEDED ||
         request.bodyRefusal() == BodyBudget::Verdict::OverLimit;
}

std::uint64_t nanoseconds(std::chrono::milliseconds duration) {
  return static_cast<std::uint64_t>(std::chrono::nanoseconds(duration).count());
}

}  // namespace

bool isRetryable(std::int64_t responseCode) {
  return !std::binary_search(kNoRetryCodes.begin(), kNoRetryCodes.end(), responseCode);
}

std::uint64_t retryDelayLimitMs(std::uint8_t retry) {
  const std::uint64_t seconds = retry >= 6 ? kLongestRetryDelaySeconds
                                           : std::min(std::uint64_t{1} << retry, kLongestRetryDelaySeconds);
  return seconds * 1000;
}

Requester::Requester(const CertificateList& certificates, const platform::Clock& clock, const BodyLimits& limits)
    : certificates_(certificates), clock_(clock), budget_(limits) {
  multi_ = curl_multi_init();
  if (multi_ == nullptr)
    KYX_LOG(logger::Level::Warn, "failed to create curl multihandle");
  else
    curl_multi_setopt(multi_, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
  share_ = curl_share_init();
  if (share_ == nullptr)
    KYX_LOG(logger::Level::Warn, "failed to create curl share object");
  else
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  CurlHandle first(curl_easy_init());
  if (!first) return;
  configureTemplate(first.get());
  pool_.reserve(kInitialHandles);
  pool_.push_back(std::move(first));
  for (std::size_t i = 1; i < kInitialHandles; ++i) {
    if (CurlHandle copy{curl_easy_duphandle(pool_.front().get())}) pool_.push_back(std::move(copy));
  }
}

Requester::~Requester() {
  for (auto& [easy, request] : tracked_) {
    request->cancel();
    curl_multi_remove_handle(multi_, easy);
    recycle(request->takeHandle());
  }
  tracked_.clear();
  pool_.clear();
  if (share_ != nullptr) curl_share_cleanup(share_);
  if (multi_ != nullptr) curl_multi_cleanup(multi_);
}

void Requester::configureTemplate(CURL* handle) {
  const char* detail = errorBuffer_;
  setOption(handle, CURLOPT_ERRORBUFFER, errorBuffer_, detail);
  setOption(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(kConnectTimeout.count()), detail);
  // A larger announced length fails before any of the body comes.
  setOption(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(budget_.limits().perTransfer), detail);
  setOption(handle, CURLOPT_ACCEPT_ENCODING, "", detail);
  setOption(handle, CURLOPT_FOLLOWLOCATION, 1L, detail);
  setOption(handle, CURLOPT_MAXREDIRS, kMaxRedirects, detail);
  setOption(handle, CURLOPT_SSL_VERIFYPEER, 1L, detail);
  // Only the manager's own bundle is trusted, never the system's certificate store.
  setOption(handle, CURLOPT_CAINFO, static_cast<const char*>(nullptr), detail);
  setOption(handle, CURLOPT_CAPATH, static_cast<const char*>(nullptr), detail);
  setOption(handle, CURLOPT_SSL_CTX_FUNCTION, &Requester::addCertificates, detail);
  setOption(handle, CURLOPT_SSL_CTX_DATA, this, detail);
  setOption(handle, CURLOPT_NOSIGNAL, 1L, detail);
  setOption(handle, CURLOPT_NOPROGRESS, 0L, detail);
  setOption(handle, CURLOPT_FAILONERROR, 0L, detail);
  setOption(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2_0), detail);
  setOption(handle, CURLOPT_WRITEFUNCTION, &Request::onBody, detail);
  setOption(handle, CURLOPT_HEADERFUNCTION, &Request::onHeader, detail);
  setOption(handle, CURLOPT_XFERINFOFUNCTION, &Request::onProgress, detail);
}

CURLcode Requester::addCertificates(CURL*, void* sslContext, void* self) {
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  if (store == nullptr) return CURLE_SSL_CERTPROBLEM;
  static_cast<Requester*>(self)->certificates_.addTo(*store);
  return CURLE_OK;
}

std::shared_ptr<Request> Requester::start(std::string_view uri, std::string_view accessToken,
                                          std::string_view body, const TransferOptions& options) {
  CurlHandle handle;
  if (!pool_.empty()) {
    handle = std::move(pool_.back());
    pool_.pop_back();
  }
  if (pool_.empty() && handle) {
    for (std::size_t i = 0; i < kRefillHandles; ++i) {
      if (CurlHandle copy{curl_easy_duphandle(handle.get())}) pool_.push_back(std::move(copy));
    }
  }
  auto request = std::make_shared<Request>(std::string(uri), std::move(handle), budget_);
  CURL* easy = request->easy();
  if (easy == nullptr) {
    request->fail();
    return request;
  }
  const char* detail = request->errorBuffer();
  setOption(easy, CURLOPT_SHARE, share_, detail);
  setOption(easy, CURLOPT_ERRORBUFFER, request->errorBuffer(), detail);
  setOption(easy, CURLOPT_URL, request->uri().c_str(), detail);
  if (options.method == RequestMethod::Post) {
    curl_slist* headers = curl_slist_append(nullptr, "user-agent: Quorvex");
    request->setHeaderList(headers);
    setOption(easy, CURLOPT_HTTPHEADER, headers, detail);
    setOption(easy, CURLOPT_POST, 1L, detail);
    setOption(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()), detail);
    setOption(easy, CURLOPT_COPYPOSTFIELDS, body.empty() ? "" : body.data(), detail);
  } else {
    setOption(easy, CURLOPT_HTTPGET, 1L, detail);
    setOption(easy, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr), detail);
  }
  // A redirect never takes a transfer off TLS, nor to any protocol but HTTP.
  const bool secure = uri.starts_with("https://");
  setOption(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https", detail);
  setOption(easy, CURLOPT_PIPEWAIT, secure ? 1L : 0L, detail);
  setOption(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.lowSpeedTimeSeconds), detail);
  setOption(easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(options.lowSpeedLimitBytesPerSecond), detail);
  setOption(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeoutMs), detail);
  const auto connectLimit = static_cast<std::uint64_t>(kConnectTimeout.count());
  const std::uint64_t beginLimitMs =
      options.timeoutMs > 0 ? std::min<std::uint64_t>(options.timeoutMs, connectLimit) : connectLimit;
  request->setAttemptLimit(nanoseconds(std::chrono::milliseconds(beginLimitMs)));
  if (!accessToken.empty()) {
    setOption(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BEARER), detail);
    setOption(easy, CURLOPT_XOAUTH2_BEARER, std::string(accessToken).c_str(), detail);
  } else {
    setOption(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC), detail);
    setOption(easy, CURLOPT_XOAUTH2_BEARER, static_cast<const char*>(nullptr), detail);
  }
  setOption(easy, CURLOPT_MAX_SEND_SPEED_LARGE, curl_off_t{0}, detail);
  setOption(easy, CURLOPT_MAX_RECV_SPEED_LARGE, curl_off_t{0}, detail);
  setOption(easy, CURLOPT_WRITEDATA, request.get(), detail);
  setOption(easy, CURLOPT_HEADERDATA, request.get(), detail);
  setOption(easy, CURLOPT_XFERINFODATA, request.get(), detail);
  addToMulti(request);
  return request;
}

bool Requester::addToMulti(const std::shared_ptr<Request>& request) {
  const CURLMcode code = curl_multi_add_handle(multi_, request->easy());
  if (code != CURLM_OK) {
    KYX_LOG(logger::Level::Error, "curl_multi_add_handle failed, error: %s", curl_multi_strerror(code));
    request->fail();
    return false;
  }
  request->beginAttempt(static_cast<std::uint64_t>(clock_.now().count()));
  tracked_[request->easy()] = request;
  return true;
}

void Requester::restart(const std::shared_ptr<Request>& request) {
  addToMulti(request);
  request->startRetry();
  const int retry = request->retryCount();
  KYX_LOG(retry == 1 ? logger::Level::Info : logger::Level::Warn,
          "url file transfer retry: retry count %d of %d\n uri: %s", retry, Request::kMaxRetries,
          avatar::redactUri(request->uri()).c_str());
}

void Requester::pump(int waitMs) {
  takeDownCancelled();
  CURLMcode code = curl_multi_wait(multi_, nullptr, 0, waitMs, nullptr);
  if (code != CURLM_OK) {
    KYX_LOG(logger::Level::Error, "curl_multi_wait failed, error: %s", curl_multi_strerror(code));
    return;
  }
  int running = 0;
  code = curl_multi_perform(multi_, &running);
  if (code != CURLM_OK && code != CURLM_CALL_MULTI_PERFORM) {
    KYX_LOG(logger::Level::Error, "curl_multi_perform failed, error: %s", curl_multi_strerror(code));
    return;
  }
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg == CURLMSG_DONE) settle(message->easy_handle, message->data.result);
  }
  endAttemptsNotBegun();
}

// libcurl runs no time-out for a transfer it parked to wait for another's connection, so
// an attempt's limit to begin is kept here, for parked and connecting transfers alike.
void Requester::endAttemptsNotBegun() {
  const auto now = static_cast<std::uint64_t>(clock_.now().count());
  expired_.clear();
  for (const auto& [easy, request] : tracked_) {
    if (request->state() != Status::InProgress || request->attemptDeadline() > now) continue;
    curl_off_t begun = 0;
    if (curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &begun) == CURLE_OK && begun > 0) continue;
    expired_.push_back(easy);
  }
  for (CURL* easy : expired_) {
    Request& request = *tracked_.at(easy);
    std::snprintf(request.errorBuffer(), CURL_ERROR_SIZE, "Transfer not begun after %llu milliseconds",
                  static_cast<unsigned long long>(request.attemptLimit() / 1'000'000));
    settle(easy, CURLE_OPERATION_TIMEDOUT);
  }
}

void Requester::takeDownCancelled() {
  for (auto entry = tracked_.begin(); entry != tracked_.end();) {
    if (entry->second->state() != Status::Cancelled) {
      ++entry;
      continue;
    }
    curl_multi_remove_handle(multi_, entry->first);
    recycle(entry->second->takeHandle());
    entry = tracked_.erase(entry);
  }
}

void Requester::settle(CURL* easy, CURLcode result) {
  const auto entry = tracked_.find(easy);
  if (entry == tracked_.end()) {
    KYX_LOG(logger::Level::Error, "a UrlFileLoader transfer completed that we are not tracking");
    return;
  }
  const std::shared_ptr<Request> request = std::move(entry->second);
  tracked_.erase(entry);
  CurlHandle handle = request->takeHandle();
  long responseCode = 0;
  if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &responseCode) != CURLE_OK) responseCode = 0;
  request->setResponseCode(responseCode);
  logBodyRefused(*request, result, budget_.limits());
  if (isSuccess(result, responseCode)) {
    request->succeed();
    logCompleted(*request);
  } else if (request->retryCount() < Request::kMaxRetries && !retryCannotHelp(*request, result) &&
             isRetryable(responseCode)) {
    const CURLMcode removed = curl_multi_remove_handle(multi_, easy);
    if (removed == CURLM_OK) {
      request->giveHandle(std::move(handle));
      std::uniform_int_distribution<std::uint64_t> delay(0, retryDelayLimitMs(request->retryCount() + 1) - 1);
      const auto now = static_cast<std::uint64_t>(clock_.now().count());
      request->scheduleRetry(now + delay(random_) * 1'000'000);
      logRetrying(*request, result);
      return;
    }
    KYX_LOG(logger::Level::Error, "curl_multi_remove_handle failed, error: %s", curl_multi_strerror(removed));
  }
  if (!isFinished(request->state())) {
    KYX_LOG(logger::Level::Info, "retry attempts exhausted, request failed: %s", curl_easy_strerror(result));
    request->fail();
    logFailed(*request, result);
  }
  curl_multi_remove_handle(multi_, easy);
  recycle(std::move(handle));
}

void Requester::recycle(CurlHandle handle) {
  if (handle) pool_.push_back(std::move(handle));
}

void Requester::setSpeedCaps(Request& request, std::int64_t sendBytesPerSecond, std::int64_t receiveBytesPerSecond) {
  CURL* easy = request.easy();
  if (easy == nullptr) return;
  setOption(easy, CURLOPT_MAX_SEND_SPEED_LARGE, static_cast<curl_off_t>(sendBytesPerSecond), request.errorText());
  setOption(easy, CURLOPT_MAX_RECV_SPEED_LARGE, static_cast<curl_off_t>(receiveBytesPerSecond), request.errorText());
}

}  // namespace avatar::http
