/*
 * Takes HTTP requests into pending_ and moves them through active_ and retrying_ in passes, run by
 * the network thread or by update. A pass pumps the transfers, hands finished ones to their
 * callbacks, sets retries aside, then starts waiting entries by host share and splits the
 * bandwidth limits among those running. Callers and passes meet only under mutex_, which is
 * recursive so that a callback run inside a pass may call back into the manager.
 */
#include "loading/http/manager.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include <openssl/ssl.h>

#include "logger/logger.h"

namespace avatar::http {

namespace {

constexpr std::chrono::microseconds kShortestInterval{500};

ManagerSettings clamped(std::int64_t sendLimit, std::int64_t receiveLimit, std::uint64_t concurrency,
                        bool shareAmongHosts) {
  // The floor of 1 matters to deliverOrPause, which with a limit of 0 would pause every running
  // transfer.
  return {std::clamp<std::uint64_t>(concurrency, 1, Manager::kMaxConcurrency),
          std::max<std::int64_t>(sendLimit, 0), std::max<std::int64_t>(receiveLimit, 0), shareAmongHosts};
}

// hostOf returns a reference, so the key that all entries share when hosts are ignored has to
// outlive any call.
const std::string kEveryHost;

}  // namespace

// libcurl's globals are set up once and never cleaned up: a transfer may still run on
// the network thread while the process ends. OpenSSL is set up just before them, without
// the clean-up it would otherwise register to run at exit (it would free its state under
// such a transfer), and here rather than at load: a host that set OpenSSL up before its
// first start-up keeps its own configuration and clean-up.
Manager::Globals::Globals() {
  logger::start();
  // A function-local static runs its initializer once, even when several managers are built at the
  // same time on different threads.
  static const bool curlReady = [] {
    (void)OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT, nullptr);
    return curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
  }();
  (void)curlReady;
}

// globals_ is the first member declared, so it is destroyed last: the logger is still running
// while the requester and the queues are torn down.
Manager::Globals::~Globals() { logger::stop(); }

Manager::Manager(std::string_view certificateBundle, ManagerSettings settings, std::uint32_t maxUpdateFrequency,
                 const platform::Clock& clock, const BodyLimits& bodyLimits)
    : certificates_(certificateBundle),
      settings_(clamped(settings.sendLimit, settings.receiveLimit, settings.concurrency, settings.shareAmongHosts)),
      requester_(certificates_, clock, bodyLimits) {
  if (maxUpdateFrequency == 0) {
    KYX_LOG(logger::Level::Warn,
            "http_request::Manager: will not run network thread cause maxNetworkUpdateFrequency is zero");
    return;
  }
  // The interval is the whole second divided by the frequency: 60 gives about 16.7 ms and 2000
  // gives exactly 500 microseconds, which is still a timed wait. From 2001 on it falls below the
  // shortest interval and becomes zero, which networkLoop takes as yielding between passes.
  std::chrono::nanoseconds interval = std::chrono::nanoseconds(std::chrono::seconds(1)) / maxUpdateFrequency;
  if (interval < kShortestInterval) interval = std::chrono::nanoseconds::zero();
  // Set before the thread exists, because networkLoop returns at once when it finds this false.
  running_ = true;
  try {
    thread_ = std::thread([this, interval] { networkLoop(interval); });
  } catch (const std::system_error&) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                            "http_request::Manager could not start its network thread");
  }
}

Manager::~Manager() {
  // With an update frequency of 0 no thread was started, and there is nothing to wake or join.
  if (!thread_.joinable()) return;
  {
    std::lock_guard guard(mutex_);
    // Changed under the mutex so that the network thread cannot test its predicate, miss the
    // change and then sleep through the notification.
    running_ = false;
  }
  wake_.notify_all();
  thread_.join();  // a manager destroyed from its own thread raises here
}

void Manager::networkLoop(std::chrono::nanoseconds interval) {
  std::unique_lock guard(mutex_);
  while (running_) {
    // With all three queues empty the thread sleeps here without running passes, until request or
    // the destructor wakes it.
    wake_.wait(guard, [this] { return !running_ || hasWork(); });
    while (running_ && hasWork()) {
      pass();
      if (interval == std::chrono::nanoseconds::zero()) {
        // The lock is let go between passes even without an interval, so that callers of request,
        // cancel and the getters can get in.
        guard.unlock();
        std::this_thread::yield();
        guard.lock();
      } else {
        const auto until = std::chrono::steady_clock::now() + interval;
        // The predicate looks at running_ alone: a new request wakes the wait but does not shorten
        // the interval, while destruction ends it early. The mutex is free during the wait.
        wake_.wait_until(guard, until, [this] { return !running_; });
      }
    }
  }
}

void Manager::update() {
  std::lock_guard guard(mutex_);
  pass();
}

void Manager::pass() {
  ++passCount_;
  requester_.pump(0);
  stats_.startPass();
  deliverOrPause();
  schedule();
  // Counted after scheduling, so it includes requests that callbacks queued during this same pass.
  outstanding_ = pending_.size() + active_.size() + retrying_.size();
  stats_.endPass(outstanding_, active_.size());
  // Also keeps the divisions below from dividing by zero.
  if (active_.empty()) return;
  const auto share = static_cast<std::int64_t>(active_.size());
  for (QueuedRequest& entry : active_) {
    // Set again in each pass because the number of running transfers changes: a receive limit of
    // 1,000,000 is 250,000 each for four transfers and 500,000 each for two. A limit of 0 stays 0,
    // no limit.
    requester_.setSpeedCaps(*entry.request, settings_.sendLimit / share, settings_.receiveLimit / share);
  }
}

// Delivers finished requests, sets retrying ones aside, queues again those that gave way
// and pauses the running transfers beyond the limit; the last one paused goes to the
// head of pending.
void Manager::deliverOrPause() {
  std::uint64_t running = 0;
  for (auto entry = active_.begin(); entry != active_.end();) {
    Request& request = *entry->request;
    if (isFinished(request.state())) {
      stats_.addCompleted(request.bodySize());
      // The callback may queue requests (pending only), so active_ stays as it is.
      if (entry->callback) entry->callback(entry->request);
      entry = active_.erase(entry);
    } else if (request.retryWaiting()) {
      retrying_.push_back(std::move(*entry));
      entry = active_.erase(entry);
    } else if (request.requeued()) {
      pending_.push_front(std::move(*entry));
      entry = active_.erase(entry);
    } else {
      stats_.addRunning(request.bytesSoFar(), request.averageSpeed());
      // Reached when setLimits has lowered the concurrency. Going from 4 to 2 with A, B, C and D
      // active keeps A and B, and leaves pending_ starting with D, then C.
      if (++running > settings_.concurrency) {
        request.pause();
        pending_.push_front(std::move(*entry));
        entry = active_.erase(entry);
      } else {
        ++entry;
      }
    }
  }
}

const std::string& Manager::hostOf(const QueuedRequest& entry) const {
  if (!settings_.shareAmongHosts) return kEveryHost;
  // A started entry counts at the host of its current leg, which a redirect may have changed; one
  // not yet started has only the key worked out when it was queued.
  return entry.request ? entry.request->legHost() : entry.host;
}

// Counts every entry with work at its host: the running transfers, and as waiting the
// pending entries (paused transfers among them) and the retries whose time has come.
void Manager::countShares(std::uint64_t now) {
  shares_.restart(settings_.concurrency);
  for (const QueuedRequest& entry : active_) shares_.addRunning(hostOf(entry), entry.id);
  for (const QueuedRequest& entry : pending_) shares_.addWaiting(hostOf(entry), entry.id);
  for (const QueuedRequest& entry : retrying_) {
    // The request is never null here, since entries reach retrying_ only from active_, after they
    // were started.
    if (entry.request->nextAttemptTime() <= now) shares_.addWaiting(hostOf(entry), entry.id);
  }
}

void Manager::schedule() {
  if (pending_.empty() && retrying_.empty()) return;
  // One reading of the clock serves both the count and the starts, so a retry counted as waiting
  // is still due when startFirstOf looks for it.
  const auto now = static_cast<std::uint64_t>(requester_.clock().now().count());
  countShares(now);
  // Free slots are filled first, then one transfer at a time gives way and its slot is offered
  // again. With four slots all held by host A and two requests waiting at B, A gives up its
  // newest, B starts one, and this repeats until both hold two. Each change to the queues is
  // reported to shares_ at once, or its next answer would rest on old counts.
  for (;;) {
    while (const auto host = shares_.nextToStart()) {
      startFirstOf(*host, now);
      shares_.started(*host);
    }
    const auto yielding = shares_.nextToGiveWay();
    if (!yielding) return;
    giveWayAt(*yielding);
    shares_.gaveWay(*yielding);
  }
}

void Manager::startFirstOf(const std::string& host, std::uint64_t now) {
  for (std::size_t i = 0; i < retrying_.size(); ++i) {
    if (retrying_[i].request->nextAttemptTime() > now || hostOf(retrying_[i]) != host) continue;
    requester_.restart(retrying_[i].request);
    active_.push_back(std::move(retrying_[i]));
    // The last entry fills the gap, which avoids shifting the others but means retrying_ keeps no
    // order.
    retrying_[i] = std::move(retrying_.back());
    retrying_.pop_back();
    return;
  }
  // Scanned from the front, so a host's paused or requeued transfers, put back at the head, go
  // before its requests that have not started.
  for (auto entry = pending_.begin(); entry != pending_.end(); ++entry) {
    if (hostOf(*entry) != host) continue;
    start(*entry);
    active_.push_back(std::move(*entry));
    pending_.erase(entry);
    return;
  }
}

// Three kinds of entry wait in pending_: one without a request is new, one marked requeued was
// taken out of libcurl and is launched again, and any other is a paused transfer that only needs
// resuming.
void Manager::start(QueuedRequest& entry) {
  if (!entry.request)
    entry.request = requester_.start(entry.uri, entry.accessToken, entry.body, entry.options);
  else if (entry.request->requeued())
    requester_.relaunch(entry.request);
  else
    entry.request->resume();
}

// The newest running transfer of host gives way, back to the head of pending.
void Manager::giveWayAt(const std::string& host) {
  // Started entries are appended to active_, so walking back from the end finds the host's newest
  // one first.
  for (auto entry = active_.end(); entry != active_.begin();) {
    --entry;
    if (hostOf(*entry) != host) continue;
    if (entry->request->bodyBegun())
      entry->request->pause();
    else
      requester_.withdraw(entry->request);
    pending_.push_front(std::move(*entry));
    active_.erase(entry);
    return;
  }
}

RequestId Manager::request(RequestCallback callback, std::string_view uri, std::string_view accessToken,
                           std::string_view body, std::uint64_t timeoutMs, std::uint64_t lowSpeedTimeSeconds,
                           std::uint32_t lowSpeedLimitBytesPerSecond, RequestMethod method) {
  std::lock_guard guard(mutex_);
  const RequestId id = nextId_;
  // Any method other than Post is sent as Get.
  const RequestMethod sent = method == RequestMethod::Post ? RequestMethod::Post : RequestMethod::Get;
  pending_.push_back({std::move(callback), nullptr, std::string(uri), hostKey(uri), std::string(accessToken),
                      std::string(body), {timeoutMs, lowSpeedTimeSeconds, lowSpeedLimitBytesPerSecond, sent}, id});
  // When the counter wraps around to 0 it skips to 1, since 0 is not a valid id.
  if (++nextId_ == 0) nextId_ = 1;
  wake_.notify_all();
  return id;
}

template <typename Matches>
void Manager::cancelMatching(Matches&& matches) {
  std::lock_guard guard(mutex_);
  // Running entries are marked but stay in active_, so a cancel called from a callback does not
  // invalidate the iterator deliverOrPause is holding.
  for (QueuedRequest& entry : active_) {
    if (matches(entry)) entry.request->cancel();
  }
  std::erase_if(pending_, [&](QueuedRequest& entry) {
    if (!matches(entry)) return false;
    if (entry.request) entry.request->cancel();  // a paused transfer, taken down at the next pass
    return true;
  });
  std::erase_if(retrying_, matches);
  wake_.notify_all();
}

void Manager::cancel(RequestId id) {
  cancelMatching([id](const QueuedRequest& entry) { return entry.id == id; });
}

void Manager::cancelUri(std::string_view uri) {
  // Compares the URI as it was requested, not the one a redirect has led to.
  cancelMatching([uri](const QueuedRequest& entry) { return entry.uri == uri; });
}

std::uint64_t Manager::outstandingCount() const {
  std::lock_guard guard(mutex_);
  return outstanding_;
}

std::string Manager::escape(std::string_view text) const {
  // A handle of its own lets this run without mutex_ and without touching the requester's handles.
  CurlHandle handle(curl_easy_init());
  if (!handle) return {};
  char* escaped = curl_easy_escape(handle.get(), text.data(), static_cast<int>(text.size()));
  if (escaped == nullptr) return {};
  // Copied because libcurl allocated the text and it must go back through curl_free.
  std::string result(escaped);
  curl_free(escaped);
  return result;
}

NetworkStats Manager::stats() const { return stats_.read(); }

bool Manager::setLimits(std::int64_t maxSendBytesPerSecond, std::int64_t maxReceiveBytesPerSecond,
                        std::uint64_t maxConcurrentRequests) {
  std::lock_guard guard(mutex_);
  // Nothing is paused or started here; the next pass applies the new limits. Sharing among hosts
  // keeps its present setting.
  settings_ = clamped(maxSendBytesPerSecond, maxReceiveBytesPerSecond, maxConcurrentRequests,
                      settings_.shareAmongHosts);
  return maxConcurrentRequests <= kMaxConcurrency;
}

ManagerSettings Manager::settings() const {
  std::lock_guard guard(mutex_);
  return settings_;
}

std::uint64_t Manager::passCount() const {
  std::lock_guard guard(mutex_);
  return passCount_;
}

std::size_t Manager::pooledHandles() const {
  std::lock_guard guard(mutex_);
  return requester_.pooledHandles();
}

std::uint64_t Manager::heldBodyBytes() const {
  std::lock_guard guard(mutex_);
  return requester_.heldBodyBytes();
}

std::unique_ptr<Manager> createManager(std::string_view, std::string_view certificateBundle,
                                       std::uint64_t concurrency, std::int64_t sendLimit,
                                       std::int64_t receiveLimit, std::uint32_t maxUpdateFrequency,
                                       const platform::Clock& clock) {
  // Sharing among hosts is left at its default, on.
  return std::make_unique<Manager>(certificateBundle, ManagerSettings{concurrency, sendLimit, receiveLimit},
                                   maxUpdateFrequency, clock);
}

}  // namespace avatar::http
