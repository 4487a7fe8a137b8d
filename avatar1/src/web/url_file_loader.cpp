#include "web/url_file_loader.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

#include "core/log_message.h"
#include "web/curl_globals.h"
#include "web/redirect_target.h"
#include "web/transfer_limits.h"

namespace kyxavatar {
namespace {

constexpr int kPoolSize = 16;
constexpr int kPoolRefill = 4;
// Redirects followed per attempt: a location that redirects to itself, or a longer loop,
// ends the transfer after this many instead of sending requests without end.
constexpr int kMaxRedirects = 30;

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
  // Redirects are followed by the loader, a transfer for each leg.
  setOption(handle, CURLOPT_FOLLOWLOCATION, 0L, detail);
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
      budget_({HttpTransferLimits().maxBodyBytes, HttpTransferLimits().bodyBudgetBytes}) {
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
    auto failed = std::make_shared<kyxHttpRequestLocal>(url, nullptr, budget_, room(), limits.maxHeaderBytes);
    failed->releaseBudget();
    failed->finish(kHttpFailed);
    return failed;
  }
  CURL* handle = pool_.back();
  pool_.pop_back();
  if (pool_.empty())
    for (int i = 0; i < kPoolRefill; ++i)
      if (CURL* copy = curl_easy_duphandle(handle)) pool_.push_back(copy);
  setOption(handle, CURLOPT_SHARE, share_, nullptr);

  auto request = std::make_shared<kyxHttpRequestLocal>(url, handle, budget_, room(), limits.maxHeaderBytes);
  const char* detail = request->errorText();
  setOption(handle, CURLOPT_ERRORBUFFER, request->errorText(), nullptr);
  // A larger declared length fails before any body comes.
  setOption(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes), detail);
  setOption(handle, CURLOPT_WRITEDATA, request.get(), detail);
  setOption(handle, CURLOPT_HEADERDATA, request.get(), detail);
  setOption(handle, CURLOPT_XFERINFODATA, request.get(), detail);

  const Duration now = clock_.now();
  const bool lowSpeedRule = timeLimitMs == 0;
  Attempt attempt{request,
                  LowSpeedClock(lowSpeedRule ? limits.lowSpeedBytesPerSecond : 0, limits.lowSpeedSeconds, now),
                  lowSpeedRule ? std::nullopt : std::optional(now + std::chrono::milliseconds(timeLimitMs)),
                  ++started_};
  const auto entry = tracked_.emplace(handle, std::move(attempt)).first;
  if (!startLeg(handle, entry->second)) {
    tracked_.erase(entry);
    request->setHandle(nullptr);
    pool_.push_back(handle);
    request->releaseBudget();
    request->finish(kHttpFailed);
  }
  return request;
}

bool UrlFileLoader::startLeg(CURL* handle, Attempt& attempt) {
  kyxHttpRequestLocal& request = *attempt.request;
  const char* detail = request.errorText();
  const Duration now = clock_.now();
  long timeLimitMs = 0, beginWithinMs = connectTimeoutMs_;
  if (attempt.deadline) {
    timeLimitMs = std::max<long>(1, std::chrono::ceil<std::chrono::milliseconds>(*attempt.deadline - now).count());
    beginWithinMs = std::min(timeLimitMs, connectTimeoutMs_);
  }
  setOption(handle, CURLOPT_URL, request.legUrl().c_str(), detail);
  setOption(handle, CURLOPT_TIMEOUT_MS, timeLimitMs, detail);
  // Plain http shares a connection only after an upgrade few servers offer: waiting for
  // one would serve a server that closes each connection one load at a time.
  setOption(handle, CURLOPT_PIPEWAIT, request.legUrl().starts_with("https:") ? 1L : 0L, detail);
  const CURLMcode added = curl_multi_add_handle(multi_, handle);
  if (added != CURLM_OK) {
    LogMessage(kLogWarning, kUnitHttpRequest, "curl_multi_add_handle failed, error: %s uri: %s",
               curl_multi_strerror(added), UrlWithoutQuery(request.url()).c_str());
    return false;
  }
  attempt.beginBy = now + std::chrono::milliseconds(beginWithinMs);
  attempt.begun = false;
  return true;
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

void UrlFileLoader::fail(CURL* handle, int result, const char* detail) {
  const auto entry = tracked_.find(handle);
  std::shared_ptr<kyxHttpRequestLocal> request = std::move(entry->second.request);
  tracked_.erase(entry);
  forget(*request);
  request->finish(kHttpFailed);
  logFailure(*request, curl_easy_strerror(static_cast<CURLcode>(result)), detail);
}

bool UrlFileLoader::endUnbegunPastTheirTime() {
  std::vector<CURL*> late;
  const Duration now = clock_.now();
  for (auto& [handle, attempt] : tracked_) {
    if (attempt.begun || attempt.held != Held::kNo || now < attempt.beginBy) continue;
    curl_off_t sentAfterUs = 0;
    curl_easy_getinfo(handle, CURLINFO_PRETRANSFER_TIME_T, &sentAfterUs);
    attempt.begun = sentAfterUs > 0;
    if (!attempt.begun) late.push_back(handle);
  }
  for (CURL* handle : late) fail(handle, CURLE_OPERATION_TIMEDOUT, "the request was not sent in time");
  return !late.empty();
}

bool UrlFileLoader::endTooSlow() {
  std::vector<CURL*> slow;
  const Duration now = clock_.now();
  for (auto& [handle, attempt] : tracked_)
    if (attempt.lowSpeed.tooSlow(now, attempt.request->received())) slow.push_back(handle);
  for (CURL* handle : slow) {
    const LowSpeedClock& rule = tracked_.at(handle).lowSpeed;
    char detail[96];
    std::snprintf(detail, sizeof(detail), "Operation too slow. Less than %ld bytes/sec transferred the last %ld seconds",
                  rule.bytesPerSecond(), rule.seconds());
    fail(handle, CURLE_OPERATION_TIMEDOUT, detail);
  }
  return !slow.empty();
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
  const bool gaveWay = endGaveWay();
  const bool late = endUnbegunPastTheirTime();
  return endTooSlow() || late || gaveWay || finished || received;
}

bool UrlFileLoader::finishTransfers() {
  bool finished = false;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* handle = message->easy_handle;
    const auto entry = tracked_.find(handle);
    if (entry == tracked_.end()) {
      LogMessage(kLogWarning, kUnitHttpRequest, "a UrlFileLoader transfer completed that we are not tracking");
      continue;
    }
    finished = true;
    const CURLcode result = message->data.result;
    kyxHttpRequestLocal& request = *entry->second.request;
    if (request.gaveWay()) continue;  // ended by endGaveWay
    if (result == CURLE_WRITE_ERROR && !request.redirect().empty()) {
      followRedirect(handle, entry->second);
      continue;
    }
    if (result == CURLE_OK) {
      std::shared_ptr<kyxHttpRequestLocal> done = std::move(entry->second.request);
      tracked_.erase(entry);
      forget(*done);
      done->finish(kHttpSucceeded);
      continue;
    }
    char limit[96];
    const char* detail = request.errorText();
    if (result == CURLE_FILESIZE_EXCEEDED || request.refusal() == BodyRefusal::kTransferLimit) {
      std::snprintf(limit, sizeof(limit), "the body passed its limit of %zu bytes", request.maxBodyBytes());
      detail = limit;
    } else if (request.refusal() == BodyRefusal::kSharedBudget) {
      std::snprintf(limit, sizeof(limit), "the bodies in flight passed their budget of %zu bytes",
                    static_cast<std::size_t>(budget_.limits().shared));
      detail = limit;
    } else if (request.refusal() == BodyRefusal::kHeaderLimit) {
      std::snprintf(limit, sizeof(limit), "the header lines passed their limit of %zu bytes",
                    request.maxHeaderBytes());
      detail = limit;
    }
    fail(handle, result, detail);
  }
  return finished;
}

// The next leg is a transfer of its own on the same handle, under the attempt's limits.
void UrlFileLoader::followRedirect(CURL* handle, Attempt& attempt) {
  kyxHttpRequestLocal& request = *attempt.request;
  curl_multi_remove_handle(multi_, handle);
  if (request.redirects() >= kMaxRedirects) {
    char detail[48];
    std::snprintf(detail, sizeof(detail), "Maximum (%d) redirects followed", kMaxRedirects);
    fail(handle, CURLE_TOO_MANY_REDIRECTS, detail);
    return;
  }
  std::optional<std::string> next = NextLegUrl(request.url(), request.legUrl(), request.redirect());
  if (!next) {
    fail(handle, CURLE_UNSUPPORTED_PROTOCOL, "the redirect names an address this load may not follow");
    return;
  }
  if (attempt.deadline && clock_.now() >= *attempt.deadline) {
    fail(handle, CURLE_OPERATION_TIMEDOUT, "the time limit passed before the redirect was followed");
    return;
  }
  request.followTo(std::move(*next));
  if (!startLeg(handle, attempt)) fail(handle, CURLE_FAILED_INIT, "the redirect's leg could not start");
}

bool UrlFileLoader::makeRoom(const std::string& host) {
  Attempt* newest = nullptr;
  for (auto& [handle, attempt] : tracked_) {
    const kyxHttpRequestLocal& request = *attempt.request;
    if (request.host() == host && request.grantedBytes() > 0 && !request.gaveWay() &&
        (newest == nullptr || attempt.started > newest->started))
      newest = &attempt;
  }
  if (newest == nullptr) return false;
  newest->request->giveWay();
  return true;
}

// Inside libcurl's pass a transfer that gives way only stops taking bytes; after it, it
// leaves the multi handle, its request still in flight for the manager to start again.
bool UrlFileLoader::endGaveWay() {
  bool ended = false;
  for (auto entry = tracked_.begin(); entry != tracked_.end();) {
    if (!entry->second.request->gaveWay()) {
      ++entry;
      continue;
    }
    forget(*entry->second.request);
    entry = tracked_.erase(entry);
    ended = true;
  }
  return ended;
}

void UrlFileLoader::hold(kyxHttpRequestLocal& request) {
  const auto entry = tracked_.find(request.handle());
  if (request.handle() == nullptr || entry == tracked_.end() || entry->second.held != Held::kNo) return;
  Attempt& attempt = entry->second;
  attempt.lowSpeed.stop(clock_.now());
  if (request.received() > 0) {
    curl_easy_pause(entry->first, CURLPAUSE_RECV);
    attempt.held = Held::kPaused;
  } else {
    curl_multi_remove_handle(multi_, entry->first);
    attempt.held = Held::kSetAside;
  }
}

void UrlFileLoader::resume(kyxHttpRequestLocal& request) {
  const auto entry = tracked_.find(request.handle());
  if (request.handle() == nullptr || entry == tracked_.end() || entry->second.held == Held::kNo) return;
  Attempt& attempt = entry->second;
  const Held held = std::exchange(attempt.held, Held::kNo);
  attempt.lowSpeed.run(clock_.now());
  if (held == Held::kPaused) {
    curl_easy_pause(entry->first, CURLPAUSE_CONT);
    return;
  }
  request.restartLeg();
  if (!startLeg(entry->first, attempt)) fail(entry->first, CURLE_FAILED_INIT, "the held transfer could not start again");
}

void UrlFileLoader::Wakeup() {
  if (multi_ != nullptr) curl_multi_wakeup(multi_);
}

}  // namespace kyxavatar
