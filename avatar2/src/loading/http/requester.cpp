/*
 * Drives HTTP transfers over one libcurl multi handle: start takes an easy handle from a pool,
 * binds it to a new request and launches its first leg, and pump moves the running legs on and
 * settles those that ended. tracked_ maps each easy handle inside the multi handle to its request,
 * and the shared pointer there keeps alive the request whose raw pointer libcurl's callbacks
 * receive. Settling a leg leads to one of four outcomes: a further leg for a redirect, a place in
 * the manager's queue, a scheduled retry, or a finished request whose handle returns to the pool.
 * Handles enter and leave the multi handle only between libcurl's passes, so what a callback
 * decides is only marked on the request and carried out by pump.
 */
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
#include "loading/http/redirect_target.h"
#include "loading/http/transfer_stats.h"

namespace avatar::http {

namespace {

// Response codes after which a failed transfer is not tried again, sorted.
constexpr std::array<std::int64_t, 21> kNoRetryCodes = {400, 401, 402, 403, 406, 407, 410, 412, 413, 414, 416,
                                                       417, 418, 424, 431, 451, 505, 507, 508, 510, 511};
constexpr std::uint64_t kLongestRetryDelaySeconds = 60;

// Both parts are needed, since with CURLOPT_FAILONERROR off libcurl reports CURLE_OK for a 404 or
// a 500 too. Other 2xx codes, such as 204, count as failures here.
bool isSuccess(CURLcode result, long responseCode) {
  return result == CURLE_OK && (responseCode == 200 || responseCode == 203);
}

// A retry brings the same answer: memory that ran out, a body or headers beyond their
// limits.
bool retryCannotHelp(const Request& request, CURLcode result) {
  return result == CURLE_OUT_OF_MEMORY || result == CURLE_FILESIZE_EXCEEDED ||
         request.bodyRefusal() == BodyBudget::Verdict::OverLimit || request.headersRefused();
}

std::uint64_t nanoseconds(std::chrono::milliseconds duration) {
  return static_cast<std::uint64_t>(std::chrono::nanoseconds(duration).count());
}

}  // namespace

// The search needs the list in ascending order, so a new code must go in at its place. A code
// outside the list is retryable: 503 and 404 are, 410 is not, and 0 is, which covers attempts that
// ended without a response.
bool isRetryable(std::int64_t responseCode) {
  return !std::binary_search(kNoRetryCodes.begin(), kNoRetryCodes.end(), responseCode);
}

std::uint64_t retryDelayLimitMs(std::uint8_t retry) {
  // Retry 1 gives 2000 ms, retry 3 gives 8000 ms and retry 5 gives 32000 ms. From 6 on the cap
  // applies, as 64 seconds would exceed it, and the early test also keeps the shift below the
  // width of the type for large arguments.
  const std::uint64_t seconds = retry >= 6 ? kLongestRetryDelaySeconds
                                           : std::min(std::uint64_t{1} << retry, kLongestRetryDelaySeconds);
  return seconds * 1000;
}

// Failures here are logged or passed over, not thrown. Without a first easy handle the pool stays
// empty, and start then returns requests that have already failed.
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
    // Copies inherit the template's options, so configureTemplate has to run before the first
    // duplication. A copy that fails just leaves the pool smaller.
    if (CurlHandle copy{curl_easy_duphandle(pool_.front().get())}) pool_.push_back(std::move(copy));
  }
}

Requester::~Requester() {
  for (auto& [easy, request] : tracked_) {
    // Each request is cancelled and gives up its handle, because a caller may still hold the
    // request after the engine is gone.
    request->cancel();
    curl_multi_remove_handle(multi_, easy);
    recycle(request->takeHandle());
  }
  tracked_.clear();
  // The pooled handles go before the share object, which libcurl refuses to free while easy
  // handles still use it.
  pool_.clear();
  if (share_ != nullptr) curl_share_cleanup(share_);
  if (multi_ != nullptr) curl_multi_cleanup(multi_);
}

// Sets what is the same for every request; duplicated handles carry it on and reused ones keep it.
// What differs by request is set in start, and what differs by leg in launchLeg.
void Requester::configureTemplate(CURL* handle) {
  const char* detail = errorBuffer_;
  setOption(handle, CURLOPT_ERRORBUFFER, errorBuffer_, detail);
  setOption(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(kConnectTimeout.count()), detail);
  // A larger announced length fails before any of the body comes.
  setOption(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(budget_.limits().perTransfer), detail);
  setOption(handle, CURLOPT_ACCEPT_ENCODING, "", detail);
  // Redirects are followed here, leg by leg.
  setOption(handle, CURLOPT_FOLLOWLOCATION, 0L, detail);
  // The attempt's own low-speed clock runs across its legs instead of libcurl's.
  setOption(handle, CURLOPT_LOW_SPEED_TIME, 0L, detail);
  setOption(handle, CURLOPT_LOW_SPEED_LIMIT, 0L, detail);
  setOption(handle, CURLOPT_SSL_VERIFYPEER, 1L, detail);
  // Only the manager's own bundle is trusted, never the system's certificate store.
  setOption(handle, CURLOPT_CAINFO, static_cast<const char*>(nullptr), detail);
  setOption(handle, CURLOPT_CAPATH, static_cast<const char*>(nullptr), detail);
  // libcurl calls this with the engine's own address while it sets up TLS, so the engine must stay
  // where it is as long as its handles live.
  setOption(handle, CURLOPT_SSL_CTX_FUNCTION, &Requester::addCertificates, detail);
  setOption(handle, CURLOPT_SSL_CTX_DATA, this, detail);
  // Keeps libcurl from using signals for its time-outs, which does not suit a program with several
  // threads.
  setOption(handle, CURLOPT_NOSIGNAL, 1L, detail);
  // libcurl calls the progress callback only while this is 0.
  setOption(handle, CURLOPT_NOPROGRESS, 0L, detail);
  setOption(handle, CURLOPT_FAILONERROR, 0L, detail);
  setOption(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2_0), detail);
  setOption(handle, CURLOPT_WRITEFUNCTION, &Request::onBody, detail);
  setOption(handle, CURLOPT_HEADERFUNCTION, &Request::onHeader, detail);
  setOption(handle, CURLOPT_XFERINFOFUNCTION, &Request::onProgress, detail);
}

CURLcode Requester::addCertificates(CURL*, void* sslContext, void* self) {
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  // An error returned from this callback makes libcurl give up the connection, so no handshake
  // goes on without the bundle.
  if (store == nullptr) return CURLE_SSL_CERTPROBLEM;
  static_cast<Requester*>(self)->certificates_.addTo(*store);
  return CURLE_OK;
}

std::shared_ptr<Request> Requester::start(std::string_view uri, std::string_view accessToken,
                                          std::string_view body, const TransferOptions& options) {
  // The returned pointer is never null, but the request may have failed already, for want of a
  // handle or because its leg could not be added.
  CurlHandle handle;
  if (!pool_.empty()) {
    handle = std::move(pool_.back());
    pool_.pop_back();
  }
  // Taking the last pooled handle refills the pool from it, before this request's options are set.
  // With 16 handles and none returned yet, the 16th start leaves four fresh copies behind.
  if (pool_.empty() && handle) {
    for (std::size_t i = 0; i < kRefillHandles; ++i) {
      if (CurlHandle copy{curl_easy_duphandle(handle.get())}) pool_.push_back(std::move(copy));
    }
  }
  auto request = std::make_shared<Request>(std::string(uri), std::string(accessToken), std::string(body), options,
                                           std::move(handle), budget_, static_cast<BodyRoom&>(*this));
  CURL* easy = request->easy();
  if (easy == nullptr) {
    request->fail();
    return request;
  }
  const char* detail = request->errorBuffer();
  // Set for each request because curl_easy_duphandle does not carry the share object over to a
  // copy.
  setOption(easy, CURLOPT_SHARE, share_, detail);
  setOption(easy, CURLOPT_ERRORBUFFER, request->errorBuffer(), detail);
  // The header list of a POST goes on every leg, as libcurl's following sent it.
  if (options.method == RequestMethod::Post) request->setHeaderList(curl_slist_append(nullptr, "user-agent: Quorvex"));
  // Set for a GET too, with a null list, since a reused handle still points at the list of its
  // last request.
  setOption(easy, CURLOPT_HTTPHEADER, request->headerList(), detail);
  const auto connectLimit = static_cast<std::uint64_t>(kConnectTimeout.count());
  // A total time-out of 3000 ms gives a limit of 3000 ms; one of 20000 ms, or none, gives the
  // connect limit of 5000 ms.
  const std::uint64_t beginLimitMs =
      options.timeoutMs > 0 ? std::min<std::uint64_t>(options.timeoutMs, connectLimit) : connectLimit;
  request->setBeginLimit(nanoseconds(std::chrono::milliseconds(beginLimitMs)));
  // Zero means no cap. This clears what setSpeedCaps may have left on a reused handle.
  setOption(easy, CURLOPT_MAX_SEND_SPEED_LARGE, curl_off_t{0}, detail);
  setOption(easy, CURLOPT_MAX_RECV_SPEED_LARGE, curl_off_t{0}, detail);
  setOption(easy, CURLOPT_WRITEDATA, request.get(), detail);
  setOption(easy, CURLOPT_HEADERDATA, request.get(), detail);
  setOption(easy, CURLOPT_XFERINFODATA, request.get(), detail);
  // Must come before launchLeg, which reads the leg's URI, host and method and the attempt's
  // start.
  request->beginAttempt(static_cast<std::uint64_t>(clock_.now().count()));
  launchLeg(request);
  return request;
}

// The options of one leg, each set on every leg so that nothing of the last one carries
// over.
bool Requester::launchLeg(const std::shared_ptr<Request>& request) {
  CURL* easy = request->easy();
  const char* detail = request->errorBuffer();
  const std::string& uri = request->legUri();
  setOption(easy, CURLOPT_URL, uri.c_str(), detail);
  if (request->legMethod() == RequestMethod::Post) {
    const std::string& body = request->postBody();
    setOption(easy, CURLOPT_POST, 1L, detail);
    // The size has to be set before CURLOPT_COPYPOSTFIELDS, which copies that many bytes at once;
    // without it libcurl would stop at the first zero byte.
    setOption(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()), detail);
    setOption(easy, CURLOPT_COPYPOSTFIELDS, body.c_str(), detail);
  } else {
    // Also undoes the POST that an earlier leg or request left on the handle.
    setOption(easy, CURLOPT_HTTPGET, 1L, detail);
  }
  setOption(easy, CURLOPT_PIPEWAIT, uri.starts_with("https://") ? 1L : 0L, detail);
  // What is left of the attempt's total time-out.
  const std::uint64_t timeoutMs = request->options().timeoutMs;
  if (timeoutMs > 0) {
    const auto now = static_cast<std::uint64_t>(clock_.now().count());
    // With a time-out of 10000 ms and 4200 ms gone, the leg gets 5800 ms. Once the time is used up
    // it gets 1 ms, because 0 would turn libcurl's time-out off. The min keeps the subtraction
    // from wrapping if the clock reads earlier than the start.
    const std::uint64_t spentMs = (now - std::min(now, request->attemptStart())) / 1'000'000;
    setOption(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(spentMs < timeoutMs ? timeoutMs - spentMs : 1), detail);
  } else {
    setOption(easy, CURLOPT_TIMEOUT_MS, 0L, detail);
  }
  // The access token goes only to the first URI's host.
  const std::string& token = request->accessToken();
  if (!token.empty() && request->legHost() == request->firstHost()) {
    setOption(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BEARER), detail);
    setOption(easy, CURLOPT_XOAUTH2_BEARER, token.c_str(), detail);
  } else {
    // Clears the bearer token an earlier leg set, so that a redirect to another host does not
    // carry it along.
    setOption(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC), detail);
    setOption(easy, CURLOPT_XOAUTH2_BEARER, static_cast<const char*>(nullptr), detail);
  }
  const CURLMcode code = curl_multi_add_handle(multi_, easy);
  if (code != CURLM_OK) {
    KYX_LOG(logger::Level::Error, "curl_multi_add_handle failed, error: %s", curl_multi_strerror(code));
    // The request fails without being tracked or entering its leg. Callers learn of it from the
    // result or from the request's state.
    request->fail();
    return false;
  }
  // The rising number ranks legs by launch, which is how makeRoom finds the newest.
  request->enterLeg(static_cast<std::uint64_t>(clock_.now().count()), ++legsLaunched_);
  tracked_[easy] = request;
  return true;
}

void Requester::restart(const std::shared_ptr<Request>& request) {
  // A retry starts over at the first URI, not at the redirect target where the last attempt ended.
  request->beginAttempt(static_cast<std::uint64_t>(clock_.now().count()));
  launchLeg(request);
  request->startRetry();
  const int retry = request->retryCount();
  KYX_LOG(retry == 1 ? logger::Level::Info : logger::Level::Warn,
          "url file transfer retry: retry count %d of %d\n uri: %s", retry, Request::kMaxRetries,
          avatar::redactUri(request->uri()).c_str());
}

// Unlike restart this begins no new attempt, so the current leg's URI and the attempt's start time
// stand and no retry is counted.
void Requester::relaunch(const std::shared_ptr<Request>& request) { launchLeg(request); }

void Requester::withdraw(const std::shared_ptr<Request>& request) {
  // Does nothing for a request that is not in libcurl, such as one that finished or waits for its
  // retry.
  if (request->easy() != nullptr && tracked_.contains(request->easy())) requeue(request->easy());
}

// Takes a leg out of libcurl without settling it; its request keeps the handle and waits
// in the manager's queue.
void Requester::requeue(CURL* easy) {
  const auto entry = tracked_.find(easy);
  // The local pointer keeps the request alive once its entry is erased.
  const std::shared_ptr<Request> request = std::move(entry->second);
  tracked_.erase(entry);
  request->resume();
  curl_multi_remove_handle(multi_, easy);
  // Comes after the removal, when no callback can bring further bytes for this leg.
  request->leaveLeg();
  request->setRequeued(true);
}

bool Requester::makeRoom(const std::string& host) {
  // This can run inside a body callback, where libcurl does not allow a handle to be removed, so
  // the chosen request is only marked. Of legs 4, 7 and 9 at the host, with 9 holding no body yet,
  // leg 7 gives way.
  Request* newest = nullptr;
  for (const auto& [easy, request] : tracked_) {
    if (request->legHost() != host || request->givingWay() || request->bodySize() == 0) continue;
    if (newest == nullptr || request->legOrder() > newest->legOrder()) newest = request.get();
  }
  if (newest == nullptr) return false;
  newest->giveWay();
  return true;
}

void Requester::pump(int waitMs) {
  // Cancelled transfers leave first so that libcurl spends no pass on them. Finished ones are
  // settled before the stall check, so a leg that ended in this pass keeps its own result instead
  // of a time-out.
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
    // The handle and result are passed by value, as the message does not outlive the handle's
    // removal in settle.
    if (message->msg == CURLMSG_DONE) settle(message->easy_handle, message->data.result);
  }
  endGivenWay();
  endStalledAttempts();
}

// The legs that gave way for another host's body inside libcurl's pass end after it.
void Requester::endGivenWay() {
  // Handles are collected first because requeue erases from tracked_, which would invalidate the
  // loop's iterator.
  expired_.clear();
  for (const auto& [easy, request] : tracked_) {
    if (request->givingWay()) expired_.push_back(easy);
  }
  for (CURL* easy : expired_) requeue(easy);
}

// libcurl runs no time-out for a transfer it parked to wait for another's connection, so
// a leg's limit to begin is kept here, for parked and connecting transfers alike, and so
// is the attempt's low-speed rule, whose window spans its legs.
void Requester::endStalledAttempts() {
  const auto now = static_cast<std::uint64_t>(clock_.now().count());
  expired_.clear();
  for (const auto& [easy, request] : tracked_) {
    // A request cancelled during this pass stays tracked until the next pump takes it down.
    if (isFinished(request->state())) continue;
    request->tick(now);
    if (request->tooSlow()) {
      expired_.push_back(easy);
      continue;
    }
    // The limit to begin ends only running legs; a paused one is passed over.
    if (request->state() != Status::InProgress || !request->beginLimitPassed()) continue;
    curl_off_t begun = 0;
    // This time stays 0 while the leg is connecting or parked. Once it is positive the leg has
    // begun, and only the total time-out and the low-speed rule can still end it for taking too
    // long.
    if (curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &begun) == CURLE_OK && begun > 0) continue;
    expired_.push_back(easy);
  }
  for (CURL* easy : expired_) {
    Request& request = *tracked_.at(easy);
    if (request.tooSlow()) {
      const TransferOptions& options = request.options();
      // libcurl did not end this transfer itself, so the error text is written here.
      std::snprintf(request.errorBuffer(), CURL_ERROR_SIZE,
                    "Operation too slow. Less than %u bytes/sec transferred the last %llu seconds",
                    options.lowSpeedLimitBytesPerSecond, static_cast<unsigned long long>(options.lowSpeedTimeSeconds));
    } else {
      std::snprintf(request.errorBuffer(), CURL_ERROR_SIZE, "Transfer not begun after %llu milliseconds",
                    static_cast<unsigned long long>(request.beginLimit() / 1'000'000));
    }
    // Goes through the same path as libcurl's own time-outs, so the usual retry rule applies.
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
    // erase returns the next entry, which keeps the loop valid while it removes.
    entry = tracked_.erase(entry);
  }
}

CURLcode Requester::follow(const std::shared_ptr<Request>& request) {
  // Thirty redirects are followed and the next one is refused. On this and the following refusal
  // the handle is still in the multi handle, and settle goes on with the returned error.
  if (request->redirectsFollowed() >= kMaxRedirects) {
    std::snprintf(request->errorBuffer(), CURL_ERROR_SIZE, "Maximum (%u) redirects followed", kMaxRedirects);
    return CURLE_TOO_MANY_REDIRECTS;
  }
  RedirectTarget target = redirectTarget(request->legUri(), request->location(), request->uri().starts_with("https://"),
                                         request->firstHost());
  if (target.result != CURLE_OK) {
    std::snprintf(request->errorBuffer(), CURL_ERROR_SIZE, "Redirect refused");
    return target.result;
  }
  // A POST that has become a GET stays one for the later legs of the attempt, since each leg takes
  // its method from the one before.
  const RequestMethod method = request->legMethod() == RequestMethod::Post && redirectDropsPost(request->responseCode())
                                   ? RequestMethod::Get
                                   : request->legMethod();
  // libcurl runs a finished easy handle again only after it has been removed and added anew.
  curl_multi_remove_handle(multi_, request->easy());
  request->leaveLeg();
  request->followTo(std::move(target.uri), std::move(target.host), method);
  return launchLeg(request) ? CURLE_OK : CURLE_FAILED_INIT;
}

void Requester::settle(CURL* easy, CURLcode result) {
  const auto entry = tracked_.find(easy);
  if (entry == tracked_.end()) {
    KYX_LOG(logger::Level::Error, "a UrlFileLoader transfer completed that we are not tracking");
    return;
  }
  // Comes before the result is looked at: the body has been dropped, so even a transfer that
  // completed has to run again.
  if (entry->second->givingWay()) {
    requeue(easy);
    return;
  }
  const std::shared_ptr<Request> request = std::move(entry->second);
  tracked_.erase(entry);
  long responseCode = 0;
  if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &responseCode) != CURLE_OK) responseCode = 0;
  request->setResponseCode(responseCode);
  if (request->redirected()) {
    result = follow(request);
    // Either the next leg is running, or launchLeg has already failed the request. A refused
    // redirect leaves it unfinished and falls through with the new result.
    if (result == CURLE_OK || isFinished(request->state())) return;
  }
  CurlHandle handle = request->takeHandle();
  logRefused(*request, result, budget_.limits());
  if (isSuccess(result, responseCode)) {
    request->succeed();
    logCompleted(*request);
  } else if (request->retryCount() < Request::kMaxRetries && !retryCannotHelp(*request, result) &&
             isRetryable(responseCode)) {
    // The handle must be out of the multi handle before the retry can add it again. If that fails,
    // the request fails below instead of waiting.
    const CURLMcode removed = curl_multi_remove_handle(multi_, easy);
    if (removed == CURLM_OK) {
      request->giveHandle(std::move(handle));
      // The wait is drawn at random so that requests that failed together do not all return
      // together: before the first retry it is 0 to 1999 ms, then scaled to nanoseconds.
      std::uniform_int_distribution<std::uint64_t> delay(0, retryDelayLimitMs(request->retryCount() + 1) - 1);
      const auto now = static_cast<std::uint64_t>(clock_.now().count());
      request->scheduleRetry(now + delay(random_) * 1'000'000);
      logRetrying(*request, result);
      return;
    }
    KYX_LOG(logger::Level::Error, "curl_multi_remove_handle failed, error: %s", curl_multi_strerror(removed));
  }
  // A request that succeeded above skips this and only hands back its handle.
  if (!isFinished(request->state())) {
    KYX_LOG(logger::Level::Info, "retry attempts exhausted, request failed: %s", curl_easy_strerror(result));
    request->fail();
    logFailed(*request, result);
  }
  // A pooled handle must be outside the multi handle, as libcurl refuses to add one that is
  // already in.
  curl_multi_remove_handle(multi_, easy);
  recycle(std::move(handle));
}

void Requester::recycle(CurlHandle handle) {
  if (handle) pool_.push_back(std::move(handle));
}

void Requester::setSpeedCaps(Request& request, std::int64_t sendBytesPerSecond, std::int64_t receiveBytesPerSecond) {
  CURL* easy = request.easy();
  // A finished request has given up its handle, so there is nothing to cap. Otherwise the caps
  // hold until they are set again or start reuses the handle.
  if (easy == nullptr) return;
  setOption(easy, CURLOPT_MAX_SEND_SPEED_LARGE, static_cast<curl_off_t>(sendBytesPerSecond), request.errorText());
  setOption(easy, CURLOPT_MAX_RECV_SPEED_LARGE, static_cast<curl_off_t>(receiveBytesPerSecond), request.errorText());
}

}  // namespace avatar::http
