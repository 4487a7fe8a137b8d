/*
 * Adds up transfer bytes and speed for the host and writes the log lines of finished transfers. A
 * pass runs from startPass through addRunning for the running transfers to endPass, and finished
 * bytes go to addCompleted. Each method takes the one mutex, so read gives figures of a single
 * moment. The log functions touch none of that state and read the request they are given.
 */
#include "loading/http/transfer_stats.h"

#include "logger/logger.h"
#include "loading/http/request.h"

namespace avatar::http {

// Finished and running bytes are summed: 1000 completed with 200 and 300 running reads as 1500.
// During a pass the sum covers the running transfers added so far, and the last two counts are
// still those of the previous pass.
NetworkStats TransferStats::read() const {
  std::lock_guard guard(mutex_);
  return {completedBytes_ + runningBytes_, runningSpeed_, outstanding_, active_};
}

// Running figures are summed afresh in each pass; without this reset a transfer's earlier bytes
// would count again. The completed total is kept.
void TransferStats::startPass() {
  std::lock_guard guard(mutex_);
  runningBytes_ = 0;
  runningSpeed_ = 0;
}

void TransferStats::addCompleted(std::uint64_t bytes) {
  std::lock_guard guard(mutex_);
  completedBytes_ += bytes;
}

void TransferStats::addRunning(std::uint64_t bytes, std::uint64_t speed) {
  std::lock_guard guard(mutex_);
  runningBytes_ += bytes;
  runningSpeed_ += speed;
}

void TransferStats::endPass(std::uint64_t outstanding, std::uint64_t active) {
  std::lock_guard guard(mutex_);
  outstanding_ = outstanding;
  active_ = active;
}

void logCompleted(const Request& request) {
  // A transfer can complete and still carry an HTTP error such as 404, so any code but 200 is
  // logged.
  if (request.responseCode() == 200) return;
  KYX_LOG(logger::Level::Warn, "url file transfer complete: http response code: %ld\n uri_size: %d\n trace-id: %s",
          static_cast<long>(request.responseCode()), static_cast<int>(request.uri().size()),
          request.traceId().c_str());
}

namespace {

void logUnsuccessful(logger::Level level, const char* outcome, const Request& request, CURLcode result) {
  KYX_LOG(level,
          "url file transfer %s: http response code: %ld\n uri_size: %d\n error: %s\n error details: %s\n "
          "trace-id: %s",
          outcome, static_cast<long>(request.responseCode()), static_cast<int>(request.uri().size()),
          curl_easy_strerror(result), request.errorText(), request.traceId().c_str());
}

}  // namespace

void logRetrying(const Request& request, CURLcode result) {
  logUnsuccessful(logger::Level::Info, "retrying", request, result);
}

void logFailed(const Request& request, CURLcode result) {
  logUnsuccessful(logger::Level::Error, "failed", request, result);
}

// The first match gives the one line logged: header lines, then the shared budget, then the limit
// of one body. CURLE_FILESIZE_EXCEEDED counts as that last limit even when the request holds no
// such verdict.
void logRefused(const Request& request, CURLcode result, const BodyLimits& limits) {
  const BodyBudget::Verdict refusal = request.bodyRefusal();
  if (request.headersRefused()) {
    KYX_LOG(logger::Level::Error,
            "url file transfer header lines pass the limit of %llu bytes, not retried\n uri_size: %d",
            static_cast<unsigned long long>(kMaxHeaderBytes), static_cast<int>(request.uri().size()));
  } else if (refusal == BodyBudget::Verdict::OverShare) {
    KYX_LOG(logger::Level::Warn,
            "url file transfer body would pass the budget of %llu bytes shared by all bodies in flight\n "
            "uri_size: %d",
            static_cast<unsigned long long>(limits.shared), static_cast<int>(request.uri().size()));
  } else if (refusal == BodyBudget::Verdict::OverLimit || result == CURLE_FILESIZE_EXCEEDED) {
    KYX_LOG(logger::Level::Error, "url file transfer body passes the limit of %llu bytes, not retried\n uri_size: %d",
            static_cast<unsigned long long>(limits.perTransfer), static_cast<int>(request.uri().size()));
  }
}

}  // namespace avatar::http
