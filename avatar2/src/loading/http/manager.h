#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/facet.h"
#include "platform/clock.h"
#include "loading/http/body_limits.h"
#include "loading/http/certificate_list.h"
#include "download_share/slot_share.h"
#include "loading/http/host_key.h"
#include "loading/http/network_stats.h"
#include "loading/http/request.h"
#include "loading/http/requester.h"
#include "loading/http/transfer_stats.h"

namespace avatar::http {

// Ids count from 1; 0 is never one.
using RequestId = std::uint64_t;
// Called once with the finished request, on the thread of the manager's pass and with
// its lock held. May be empty.
using RequestCallback = std::function<void(const std::shared_ptr<IRequest>&)>;

class IManager {
 public:
  virtual ~IManager() = default;
  // One scheduling pass on the calling thread.
  virtual void update() = 0;
  // Queues a request. Its body stays within the manager's body limits: a body past the
  // per-transfer limit fails without a retry, one refused by the shared budget (its host
  // holding its fair share of it) is retried.
  virtual RequestId request(RequestCallback callback, std::string_view uri, std::string_view accessToken,
                            std::string_view body, std::uint64_t timeoutMs, std::uint64_t lowSpeedTimeSeconds,
                            std::uint32_t lowSpeedLimitBytesPerSecond, RequestMethod method) = 0;
  // A pending or retrying request goes without its callback; a running one is delivered
  // Cancelled at the next pass.
  virtual void cancel(RequestId id) = 0;
  // As cancel, for every request whose URI equals uri byte for byte.
  virtual void cancelUri(std::string_view uri) = 0;
  // Requests not yet delivered, as counted by the last pass.
  virtual std::uint64_t outstandingCount() const = 0;
  // Percent-encoded for use inside a URL; empty when escaping fails.
  virtual std::string escape(std::string_view text) const = 0;
  virtual NetworkStats stats() const = 0;
  // Negative limits become 0 (no limit); concurrency 0 gives 1, above 64 gives 64 and false.
  virtual bool setLimits(std::int64_t maxSendBytesPerSecond, std::int64_t maxReceiveBytesPerSecond,
                         std::uint64_t maxConcurrentRequests) = 0;
};

struct ManagerSettings {
  std::uint64_t concurrency = 1;
  std::int64_t sendLimit = 0;
  std::int64_t receiveLimit = 0;
  // Off: requests start first in, first out, whatever their hosts (a baseline for the
  // benchmarks).
  bool shareAmongHosts = true;
};

// Runs the runtime's HTTP requests under the concurrency and bandwidth limits, on a
// network thread of its own unless its update frequency is 0, when the host's frame
// update pumps it.
//
// The transfer slots are shared max-min among the hosts (scheme, name, port) that have
// work (download_share::SlotShare), a transfer counting at the host its current leg talks
// to: a host alone uses every slot; a free slot goes to the waiting host with the fewest
// transfers, first in among equals, and each host's requests start in the order asked.
// When no slot is free while a host waits below its fair share, the hosts above theirs
// give up their newest transfers: one whose body has begun is paused and put back at the
// head of the queue, counting as waiting; one that has not is taken out of libcurl and
// queued again, so that no deadline ends it for waiting. Giving way never spends a retry.
class Manager final : public IManager, public Facet<IManager> {
 public:
  static constexpr std::uint64_t kMaxConcurrency = 64;

  // clock gives the retry schedule and the attempts' limits to begin their "now";
  // bodyLimits bound the body bytes one transfer, and all in flight together, may hold.
  Manager(std::string_view certificateBundle, ManagerSettings settings, std::uint32_t maxUpdateFrequency,
          const platform::Clock& clock = platform::monotonicClock(), const BodyLimits& bodyLimits = kBodyLimits);
  ~Manager() override;
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;

  void update() override;
  RequestId request(RequestCallback callback, std::string_view uri, std::string_view accessToken,
                    std::string_view body, std::uint64_t timeoutMs, std::uint64_t lowSpeedTimeSeconds,
                    std::uint32_t lowSpeedLimitBytesPerSecond, RequestMethod method) override;
  void cancel(RequestId id) override;
  void cancelUri(std::string_view uri) override;
  std::uint64_t outstandingCount() const override;
  std::string escape(std::string_view text) const override;
  NetworkStats stats() const override;
  bool setLimits(std::int64_t maxSendBytesPerSecond, std::int64_t maxReceiveBytesPerSecond,
                 std::uint64_t maxConcurrentRequests) override;

  ManagerSettings settings() const;
  bool runsNetworkThread() const { return thread_.joinable(); }
  // Passes run so far, on the network thread or through update.
  std::uint64_t passCount() const;
  std::size_t certificateCount() const { return certificates_.size(); }
  std::size_t pooledHandles() const;
  // Body bytes the transfers in flight hold.
  std::uint64_t heldBodyBytes() const;

 private:
  struct QueuedRequest {
    RequestCallback callback;
    std::shared_ptr<Request> request;  // empty until the transfer starts
    std::string uri;
    std::string host;  // hostKey(uri), until the transfer starts
    std::string accessToken;
    std::string body;
    TransferOptions options;
    RequestId id = 0;
  };
  using Queue = std::deque<QueuedRequest>;

  void networkLoop(std::chrono::nanoseconds interval);
  void pass();  // with mutex_ held
  void deliverOrPause();
  void schedule();
  void countShares(std::uint64_t now);
  // Starts the first entry of host that may start: a retry whose time has come, else the
  // first pending one.
  void startFirstOf(const std::string& host, std::uint64_t now);
  void start(QueuedRequest& entry);
  void giveWayAt(const std::string& host);
  // The host an entry counts at: its current leg's, or one for all without the share.
  const std::string& hostOf(const QueuedRequest& entry) const;
  template <typename Matches>
  void cancelMatching(Matches&& matches);
  bool hasWork() const { return !pending_.empty() || !active_.empty() || !retrying_.empty(); }

  // The logging facade for the manager's whole life, and libcurl's global state (set up
  // by the first manager, never cleaned up).
  struct Globals {
    Globals();
    ~Globals();
  };

  Globals globals_;
  CertificateList certificates_;
  TransferStats stats_;
  mutable std::recursive_mutex mutex_;
  ManagerSettings settings_;
  RequestId nextId_ = 1;
  std::uint64_t outstanding_ = 0;
  std::uint64_t passCount_ = 0;
  Requester requester_;
  Queue pending_;
  Queue active_;
  std::vector<QueuedRequest> retrying_;
  download_share::SlotShare shares_;  // counted afresh by each pass that starts a transfer
  std::condition_variable_any wake_;
  bool running_ = false;
  std::thread thread_;
};

std::unique_ptr<Manager> createManager(std::string_view clientVersion, std::string_view certificateBundle,
                                       std::uint64_t concurrency, std::int64_t sendLimit,
                                       std::int64_t receiveLimit, std::uint32_t maxUpdateFrequency,
                                       const platform::Clock& clock = platform::monotonicClock());

}  // namespace avatar::http
