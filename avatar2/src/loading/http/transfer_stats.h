#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <mutex>

#include "loading/http/body_limits.h"
#include "loading/http/network_stats.h"

namespace avatar::http {

class Request;

// The manager's transfer figures behind a lock of their own, which is never held with
// another one, so that the host reads them while a pass runs.
class TransferStats {
 public:
  NetworkStats read() const;
  void startPass();
  void addCompleted(std::uint64_t bytes);
  void addRunning(std::uint64_t bytes, std::uint64_t speed);
  void endPass(std::uint64_t outstanding, std::uint64_t active);

 private:
  mutable std::mutex mutex_;
  std::uint64_t completedBytes_ = 0;
  std::uint64_t runningBytes_ = 0;
  std::uint64_t runningSpeed_ = 0;
  std::uint64_t outstanding_ = 0;
  std::uint64_t active_ = 0;
};

// The transfer log lines. They give the URI's length, never the URI.
void logCompleted(const Request& request);
void logRetrying(const Request& request, CURLcode result);
void logFailed(const Request& request, CURLcode result);
// Names the limit a body (or its announced length) or the header lines would have
// passed; nothing when none.
void logRefused(const Request& request, CURLcode result, const BodyLimits& limits);

}  // namespace avatar::http
