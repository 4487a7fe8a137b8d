#include "web/url_file_loader.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/log_message.h"
#include "web/curl_globals.h"
#include "web/transfer_limits.h"

namespace kyxavatar {
namespace {

constexpr int kPoolSize = 16;
constexpr int kPoolRefill = 4;
// Redirects followed per attempt: a location that redirects to itself, or a longer loop,
// ends the transfer after this many instead of sending requests without end.
constexpr long kMaxRedirects = 30;

template <class Value>
void setOption(CURL* handle, CURLoption option, Value value, const char* detail) {
  const CURLcode result = curl_easy_setopt(handle, option, value);
  if (result != CURLE_OK)
    LogMessage(kLogError, kUnitHttpRequest, "Failed to set curl option %d error: %s error detail: %s",
               static_cast<int>(option), curl_easy_strerror(result),
               detail != nullptr && detail[0] != '\0' ? detail : "[N/A]");
}

CURLcode installCertificates(CURL*, void* context, void*) {
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(context));
  if (store == nullptr) return CURLE_SSL_CACERT_BADFILE;
  AddTrustedCertificates(store);
  return CURLE_OK;
}

void configureTemplate(CURL* handle, const char* detail) {
  setOption(handle, CURLOPT_CONNECTTIMEOUT_MS, HttpTransferLimits().connectTimeoutMs, detail);
  setOption(handle, CURLOPT_ACCEPT_ENCODING, "", detail);
  setOption(handle, CURLOPT_FOLLOWLOCATION, 1L, detail);
  setOption(handle, CURLOPT_MAXREDIRS, kMaxRedirects, detail);
  setOption(handle, CURLOPT_SSL_VERIFYPEER, 1L, detail);
  // Only the built-in bundle is trusted, not the system's default file and folder.
  setOption(handle, CURLOPT_CAINFO, static_cast<const char*>(nullptr), detail);
  setOption(handle, CURLOPT_CAPATH, static_cast<const char*>(nullptr), detail);
  setOption(handle, CURLOPT_SSL_CTX_FUNCTION, &installCertificates, detail);
  setOption(handle, CURLOPT_NOSIGNAL, 1L, detail);
  setOption(handle, CURLOPT_NOPROGRESS, 0L, detail);
  setOption(handle, CURLOPT_FAILONERROR, 1L, detail);
  setOption(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2_0), detail);
  // Locations come from replies and the host: web addresses only.
  setOption(handle, CURLOPT_PROTOCOLS_STR, "http,https", detail);
  setOption(handle, CURLOPT_WRITEFUNCTION, &kyxHttpRequestLocal::write, detail);
  setOption(handle, CURLOPT_HEADERFUNCTION, &kyxHttpRequestLocal::header, detail);
  setOption(handle, CURLOPT_XFERINFOFUNCTION, &kyxHttpRequestLocal::progressed, detail);
}

}  // namespace

UrlFileLoader::UrlFileLoader(platform::Clock& clock)
    : clock_(clock),
      connectTimeoutMs_(HttpTransferLimits().connectTimeoutMs),
      budget_(HttpTransferLimits().bodyBudgetBytes) {
  AcquireCurlGlobals();
  multi_ = curl_multi_init();
  if (multi_ == nullptr)
    LogMessage(kLogError, kUnitHttpRequest, "failed to create curl multihandle");
  else
    curl_multi_setopt(multi_, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
  share_ = curl_share_init();
  if (share_ == nullptr)
    LogMessage(kLogError, kUnitHttpRequest, "failed to create curl share object");
  else
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  CURL* base = curl_easy_init();
  if (base == nullptr) return;
  configureTemplate(base, errorText_);
  pool_.push_back(base);
  for (int i = 1; i < kPoolSize; ++i)
    if (CURL* copy = curl_easy_duphandle(base)) pool_.push_back(copy);
}

UrlFileLoader::~UrlFileLoader() {
  for (auto& entry : tracked_) {
    entry.second.request->cancel();
    forget(*entry.second.request);
  }
  tracked_.clear();
  for (CURL* handle : pool_) curl_easy_cleanup(handle);
  if (share_ != nullptr) curl_share_cleanup(share_);
  if (multi_ != nullptr) curl_multi_cleanup(multi_);
  ReleaseCurlGlobals();
}

std::shared_ptr<kyxHttpRequestLocal> UrlFileLoader::Start(const std::string& url, long timeLimitMs) {
  const TransferLimits& limits = HttpTransferLimits();
  if (pool_.empty()) {
    auto failed = std::make_shared<kyxHttpRequestLocal>(url, nullptr, budget_, limits.maxBodyBytes);
    failed->finish(kHttpFailed);
    return failed;
  }
  CURL* handle = pool_.back();
  pool_.pop_back();
  if (pool_.empty())
    for (int i = 0; i < kPoolRefill; ++i)
      if (CURL* copy = curl_easy_duphandle(handle)) pool_.push_back(copy);
  setOption(handle, CURLOPT_SHARE, share_, nullptr);

  auto request = std::make_shared<kyxHttpRequestLocal>(url, handle, budget_, limits.maxBodyBytes);
  const char* detail = request->errorText();
  setOption(handle, CURLOPT_ERRORBUFFER, request->errorText(), nullptr);
  setOption(handle, CURLOPT_URL, url.c_str(), detail);
  setOption(handle, CURLOPT_LOW_SPEED_TIME, timeLimitMs == 0 ? limits.lowSpeedSeconds : 0L, detail);
  setOption(handle, CURLOPT_LOW_SPEED_LIMIT, timeLimitMs == 0 ? limits.lowSpeedBytesPerSecond : 0L, detail);
  setOption(handle, CURLOPT_TIMEOUT_MS, timeLimitMs, detail);
  // A larger declared length fails before any body comes.
  setOption(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes), detail);
  const bool secure = url.starts_with("https:");
  // A secure request is never redirected to a plain one.
  setOption(handle, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https", detail);
  // Plain http shares a connection only after an upgrade few servers offer: waiting for
  // one would serve a server that closes each connection one load at a time.
  setOption(handle, CURLOPT_PIPEWAIT, secure ? 1L : 0L, detail);
  setOption(handle, CURLOPT_WRITEDATA, request.get(), detail);
  setOption(handle, CURLOPT_HEADERDATA, request.get(), detail);
  setOption(handle, CURLOPT_XFERINFODATA, request.get(), detail);

  const CURLMcode added = curl_multi_add_handle(multi_, handle);
  if (added != CURLM_OK) {
    LogMessage(kLogWarning, kUnitHttpRequest, "curl_multi_add_handle failed, error: %s uri: %s",
               curl_multi_strerror(added), UrlWithoutQuery(url).c_str());
    request->setHandle(nullptr);
    pool_.push_back(handle);
    request->finish(kHttpFailed);
    return request;
  }
  const long beginWithinMs = timeLimitMs > 0 ? std::min(timeLimitMs, connectTimeoutMs_) : connectTimeoutMs_;
  tracked_.emplace(handle, Attempt{request, clock_.now() + std::chrono::milliseconds(beginWithinMs)});
  return request;
}

void UrlFileLoader::forget(kyxHttpRequestLocal& request) {
  CURL* handle = request.handle();
  curl_multi_remove_handle(multi_, handle);
  pool_.push_back(handle);
  request.setHandle(nullptr);
  request.releaseBudget();
}

std::size_t UrlFileLoader::bytesReceived() const {
  std::size_t total = 0;
  for (const auto& entry : tracked_) total += entry.second.request->bodySize();
  return total;
}

void UrlFileLoader::logFailure(const kyxHttpRequestLocal& request, const char* error, const char* detail) const {
  LogMessage(kLogInfo, kUnitHttpRequest, "url file transfer failed uri: %s error: %s error details: %s",
             UrlWithoutQuery(request.url()).c_str(), error, detail);
}

bool UrlFileLoader::endUnbegunPastTheirTime() {
  bool ended = false;
  const platform::Clock::Duration now = clock_.now();
  for (auto entry = tracked_.begin(); entry != tracked_.end();) {
    Attempt& attempt = entry->second;
    if (!attempt.begun && now >= attempt.beginBy) {
      curl_off_t sentAfterUs = 0;
      curl_easy_getinfo(entry->first, CURLINFO_PRETRANSFER_TIME_T, &sentAfterUs);
      attempt.begun = sentAfterUs > 0;
      if (!attempt.begun) {
        std::shared_ptr<kyxHttpRequestLocal> request = std::move(attempt.request);
        entry = tracked_.erase(entry);
        forget(*request);
        request->finish(kHttpFailed);
        logFailure(*request, curl_easy_strerror(CURLE_OPERATION_TIMEDOUT), "the request was not sent in time");
        ended = true;
        continue;
      }
    }
    ++entry;
  }
  return ended;
}

bool UrlFileLoader::Poll(int waitMs) {
  for (auto entry = tracked_.begin(); entry != tracked_.end();) {
    if (entry->second.request->status() == kHttpCancelled) {
      forget(*entry->second.request);
      entry = tracked_.erase(entry);
    } else {
      ++entry;
    }
  }
  if (multi_ == nullptr) return false;
  const CURLMcode waited = curl_multi_poll(multi_, nullptr, 0, waitMs, nullptr);
  if (waited != CURLM_OK) {
    LogMessage(kLogWarning, kUnitHttpRequest, "curl_multi_wait failed, error: %s", curl_multi_strerror(waited));
    return false;
  }
  const std::size_t before = bytesReceived();
  int running = 0;
  const CURLMcode performed = curl_multi_perform(multi_, &running);
  if (performed != CURLM_OK && performed != CURLM_CALL_MULTI_PERFORM) {
    LogMessage(kLogWarning, kUnitHttpRequest, "curl_multi_perform failed, error: %s", curl_multi_strerror(performed));
    return false;
  }
  const bool received = bytesReceived() != before;
  const bool finished = finishTransfers();
  return endUnbegunPastTheirTime() || finished || received;
}

bool UrlFileLoader::finishTransfers() {
  bool finished = false;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    const auto entry = tracked_.find(message->easy_handle);
    if (entry == tracked_.end()) {
      LogMessage(kLogWarning, kUnitHttpRequest, "a UrlFileLoader transfer completed that we are not tracking");
      continue;
    }
    std::shared_ptr<kyxHttpRequestLocal> request = std::move(entry->second.request);
    tracked_.erase(entry);
    finished = true;
    forget(*request);
    const CURLcode result = message->data.result;
    if (result == CURLE_OK) {
      request->finish(kHttpSucceeded);
      continue;
    }
    request->finish(kHttpFailed);
    char limit[96];
    const char* detail = request->errorText();
    if (result == CURLE_FILESIZE_EXCEEDED || request->refusal() == BodyRefusal::kTransferLimit) {
      std::snprintf(limit, sizeof(limit), "the body passed its limit of %zu bytes", request->maxBodyBytes());
      detail = limit;
    } else if (request->refusal() == BodyRefusal::kSharedBudget) {
      std::snprintf(limit, sizeof(limit), "the bodies in flight passed their budget of %zu bytes", budget_.limit());
      detail = limit;
    }
    logFailure(*request, curl_easy_strerror(result), detail);
  }
  return finished;
}

void UrlFileLoader::Wakeup() {
  if (multi_ != nullptr) curl_multi_wakeup(multi_);
}

}  // namespace kyxavatar
