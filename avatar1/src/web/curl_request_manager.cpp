#include "web/curl_request_manager.h"

#include <chrono>
#include <deque>
#include <list>
#include <map>

#include "download_share/slot_share.h"
#include "platform/clock.h"
#include "web/transfer_limits.h"
#include "web/url_file_loader.h"
#include "web/url_host.h"

namespace kyxavatar {
namespace {

// The active list's limits below which each queue starts another item.
constexpr std::size_t kMaxActiveSpecifications = 64;
constexpr std::size_t kMaxActiveDownloads = 4;
constexpr std::size_t kMaxActiveQueries = 64;
// With more hosts than slots the fair shares differ by one slot, and the larger ones go
// to the hosts that have held slots for the fewest whole steps of this in their current
// run of work, the first to ask among equals: the slots go round, and a host with short
// loads is never left behind hosts whose loads crawl.
constexpr platform::Clock::Duration kShareStep = std::chrono::seconds(1);

enum class Queue { kSpecification, kDownload, kQuery };

struct PendingItem {
  HttpCompletion completion;
  SharedUrl url;
  Queue queue;
  std::shared_ptr<kyxHttpRequestLocal> request;  // while started, and while a held download waits
  std::string host;                              // a download's: of its URL, then of its current leg
};

// A host with downloads to make, for as long as it has some.
struct HostUse {
  std::uint64_t firstAsked;
  platform::Clock::Duration held{};  // slot time its running downloads took
};

class CurlRequestManager final : public HttpRequestManager {
 public:
  explicit CurlRequestManager(DownloadShare share) : share_(share) {}

  void QueueSpecificationRequest(HttpCompletion completion, SharedUrl url) override {
    queue(Queue::kSpecification, std::move(completion), std::move(url));
  }
  void QueueDownload(HttpCompletion completion, SharedUrl url) override {
    queue(Queue::kDownload, std::move(completion), std::move(url));
  }
  void QueueQuery(HttpCompletion completion, SharedUrl url) override {
    queue(Queue::kQuery, std::move(completion), std::move(url));
  }

  void Poll() override {
    queuedSincePoll_ = false;
    moved_ = loader_.Poll(0);
    for (auto item = active_.begin(); item != active_.end();) {
      if (item->request->gaveWay()) {
        requeue(std::move(*item));
      } else if (const HttpStatus status = item->request->status(); status != kHttpInFlight) {
        item->completion(status, item->request->takeBody());
      } else {
        ++item;
        continue;
      }
      item = active_.erase(item);
      // A transfer that ended inside the last wait is delivered only now, and with it
      // the loader may have nothing left in flight: the next wait must not sleep.
      moved_ = true;
    }
    startFrom(specifications_, kMaxActiveSpecifications, HttpTransferLimits().specificationTimeoutMs);
    if (share_ == DownloadShare::kFairAmongHosts)
      shareDownloads();
    else
      startFrom(downloads_, kMaxActiveDownloads, 0);
    startFrom(queries_, kMaxActiveQueries, 0);
  }

  void Wait(int maxMs) override {
    // A request queued since the last poll starts at the next one, without delay; while
    // bytes keep arriving or completions are delivered, libcurl is asked again at once.
    if (!queuedSincePoll_ && !moved_) moved_ = loader_.Poll(maxMs);
  }

  void Wakeup() override { loader_.Wakeup(); }

 private:
  std::deque<PendingItem>& queueOf(Queue queue) {
    return queue == Queue::kSpecification ? specifications_ : queue == Queue::kDownload ? downloads_ : queries_;
  }

  void queue(Queue queue, HttpCompletion completion, SharedUrl url) {
    std::string host = queue == Queue::kDownload ? UrlHost(*url) : std::string();
    queueOf(queue).push_back({std::move(completion), std::move(url), queue, nullptr, std::move(host)});
    queuedSincePoll_ = true;
  }

  // A transfer that gave way starts again as new, ahead of the others of its queue.
  void requeue(PendingItem&& item) {
    item.request.reset();
    if (item.queue == Queue::kDownload) item.host = UrlHost(*item.url);
    queueOf(item.queue).push_front(std::move(item));
  }

  void startFrom(std::deque<PendingItem>& queue, std::size_t maxActive, long timeLimitMs) {
    while (!queue.empty() && active_.size() < maxActive) {
      start(std::move(queue.front()), timeLimitMs);
      queue.pop_front();
    }
  }

  void start(PendingItem&& item, long timeLimitMs) {
    if (item.request && !item.request->gaveWay()) {
      loader_.resume(*item.request);
    } else {
      item.request = loader_.Start(*item.url, timeLimitMs);
      if (item.queue == Queue::kDownload) item.host = item.request->host();
    }
    active_.push_back(std::move(item));
  }

  void shareDownloads() {
    const platform::Clock::Duration now = clock_.now();
    std::size_t others = 0;
    for (PendingItem& item : active_) {
      if (item.queue != Queue::kDownload) {
        ++others;
        continue;
      }
      item.host = item.request->host();  // a redirect moves it to its target's count
      use(item.host).held += now - lastShared_;
    }
    lastShared_ = now;
    slots_.restart(others < kMaxActiveDownloads ? kMaxActiveDownloads - others : 0);
    for (const PendingItem& item : active_)
      if (item.queue == Queue::kDownload) slots_.addRunning(item.host, order(item.host));
    for (const PendingItem& item : downloads_) slots_.addWaiting(item.host, order(item.host));
    // Each step starts or holds one download; the share settles within a few per slot.
    for (std::size_t steps = 4 * kMaxActiveDownloads + downloads_.size(); steps > 0; --steps) {
      if (const auto host = slots_.nextToStart()) {
        startFirstOf(*host);
        slots_.started(*host);
      } else if (const auto holder = slots_.nextToGiveWay()) {
        holdNewestOf(*holder);
        slots_.gaveWay(*holder);
      } else {
        break;
      }
    }
    std::erase_if(uses_, [this](const auto& entry) {
      return slots_.running(entry.first) == 0 && slots_.waiting(entry.first) == 0;
    });
  }

  HostUse& use(const std::string& host) { return uses_.try_emplace(host, HostUse{nextAsked_++}).first->second; }

  // The order in which hosts take the larger fair shares, smaller first.
  std::uint64_t order(const std::string& host) {
    const HostUse& hostUse = use(host);
    return static_cast<std::uint64_t>(hostUse.held / kShareStep) << 32 | (hostUse.firstAsked & 0xffffffffu);
  }

  void startFirstOf(const std::string& host) {
    for (auto item = downloads_.begin(); item != downloads_.end(); ++item)
      if (item->host == host) {
        start(std::move(*item), 0);
        downloads_.erase(item);
        return;
      }
  }

  void holdNewestOf(const std::string& host) {
    for (auto item = active_.rbegin(); item != active_.rend(); ++item)
      if (item->queue == Queue::kDownload && item->host == host) {
        loader_.hold(*item->request);
        downloads_.push_front(std::move(*item));
        active_.erase(std::next(item).base());
        return;
      }
  }

  const DownloadShare share_;
  platform::Clock& clock_ = platform::monotonicClock();
  // The loader goes last, after the items that share its requests.
  UrlFileLoader loader_;
  std::deque<PendingItem> specifications_, downloads_, queries_;
  std::list<PendingItem> active_;
  download_share::SlotShare slots_;
  std::map<std::string, HostUse, std::less<>> uses_;
  std::uint64_t nextAsked_ = 0;
  platform::Clock::Duration lastShared_ = clock_.now();
  bool queuedSincePoll_ = false;
  bool moved_ = false;  // the last poll received bytes, ended a transfer or delivered one
};

}  // namespace

std::unique_ptr<HttpRequestManager> MakeCurlRequestManager(DownloadShare share) {
  return std::make_unique<CurlRequestManager>(share);
}

TransferLimits& HttpTransferLimits() {
  static TransferLimits limits;
  return limits;
}

}  // namespace kyxavatar
