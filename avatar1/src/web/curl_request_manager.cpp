#include "web/curl_request_manager.h"

#include <deque>
#include <list>

#include "web/transfer_limits.h"
#include "web/url_file_loader.h"
#include "web/url_host.h"

namespace kyxavatar {
namespace {

// The active list's limits below which each queue starts another item.
constexpr std::size_t kMaxActiveSpecifications = 64;
constexpr std::size_t kMaxActiveDownloads = 4;
constexpr std::size_t kMaxActiveQueries = 64;
// Downloads of one host in flight at once: half the downloads, so that a host that
// answers slowly leaves the others room.
constexpr std::size_t kMaxActiveDownloadsPerHost = (kMaxActiveDownloads + 1) / 2;

struct PendingItem {
  HttpCompletion completion;
  SharedUrl url;
  std::shared_ptr<kyxHttpRequest> request;
  std::string downloadHost;  // downloads only
};

class CurlRequestManager final : public HttpRequestManager {
 public:
  void QueueSpecificationRequest(HttpCompletion completion, SharedUrl url) override {
    queue(specifications_, std::move(completion), std::move(url));
  }
  void QueueDownload(HttpCompletion completion, SharedUrl url) override {
    queue(downloads_, std::move(completion), std::move(url));
    downloads_.back().downloadHost = UrlHost(*downloads_.back().url);
  }
  void QueueQuery(HttpCompletion completion, SharedUrl url) override {
    queue(queries_, std::move(completion), std::move(url));
  }

  void Poll() override {
    queuedSincePoll_ = false;
    moved_ = loader_.Poll(0);
    for (auto item = active_.begin(); item != active_.end();) {
      const HttpStatus status = item->request->status();
      if (status == kHttpInFlight) {
        ++item;
        continue;
      }
      item->completion(status, item->request->takeBody());
      item = active_.erase(item);
      // A transfer that ended inside the last wait is delivered only now, and with it
      // the loader may have nothing left in flight: the next wait must not sleep.
      moved_ = true;
    }
    startFrom(specifications_, kMaxActiveSpecifications, HttpTransferLimits().specificationTimeoutMs);
    startDownloads();
    startFrom(queries_, kMaxActiveQueries, 0);
  }

  void Wait(int maxMs) override {
    // A request queued since the last poll starts at the next one, without delay; while
    // bytes keep arriving or completions are delivered, libcurl is asked again at once.
    if (!queuedSincePoll_ && !moved_) moved_ = loader_.Poll(maxMs);
  }

  void Wakeup() override { loader_.Wakeup(); }

 private:
  void queue(std::deque<PendingItem>& queue, HttpCompletion completion, SharedUrl url) {
    queue.push_back({std::move(completion), std::move(url), nullptr, {}});
    queuedSincePoll_ = true;
  }

  void startFrom(std::deque<PendingItem>& queue, std::size_t maxActive, long timeLimitMs) {
    while (!queue.empty() && active_.size() < maxActive) {
      start(std::move(queue.front()), timeLimitMs);
      queue.pop_front();
    }
  }

  // First in, first out, but a download whose host holds its share keeps its place while
  // later ones of other hosts start.
  void startDownloads() {
    for (auto item = downloads_.begin(); item != downloads_.end() && active_.size() < kMaxActiveDownloads;) {
      if (activeDownloadsOf(item->downloadHost) >= kMaxActiveDownloadsPerHost) {
        ++item;
        continue;
      }
      start(std::move(*item), 0);
      item = downloads_.erase(item);
    }
  }

  std::size_t activeDownloadsOf(const std::string& host) const {
    std::size_t count = 0;
    for (const PendingItem& item : active_) count += item.downloadHost == host ? 1 : 0;
    return count;
  }

  void start(PendingItem&& item, long timeLimitMs) {
    item.request = loader_.Start(*item.url, timeLimitMs);
    active_.push_back(std::move(item));
  }

  // The loader goes last, after the items that share its requests.
  UrlFileLoader loader_;
  std::deque<PendingItem> specifications_, downloads_, queries_;
  std::list<PendingItem> active_;
  bool queuedSincePoll_ = false;
  bool moved_ = false;  // the last poll received bytes, ended a transfer or delivered one
};

}  // namespace

std::unique_ptr<HttpRequestManager> MakeCurlRequestManager() { return std::make_unique<CurlRequestManager>(); }

TransferLimits& HttpTransferLimits() {
  static TransferLimits limits;
  return limits;
}

}  // namespace kyxavatar
