#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"
#include "loading/http/body_limits.h"
#include "loading/http/curl_handle.h"
#include "loading/http/request.h"

namespace avatar::http {

class CertificateList;

enum class RequestMethod : std::int32_t { Get = 0, Post = 1 };

// What one request asks of its transfer.
struct TransferOptions {
  std::uint64_t timeoutMs = 0;  // 0: none
  std::uint64_t lowSpeedTimeSeconds = 0;
  std::uint32_t lowSpeedLimitBytesPerSecond = 0;
  RequestMethod method = RequestMethod::Get;
};

// The transfer engine: one multi handle with HTTP/2 multiplexing, TLS sessions shared
// among a pool of reusable easy handles, and the transfers in flight. Used only by the
// manager, under its lock.
//
// Only https transfers wait for a multiplexed connection to a host rather than open one
// of their own: over plain http a connection multiplexes only after an upgrade few
// servers offer. Bodies are held within the limits (BodyLimits). An attempt that has not
// begun its transfer when its connect limit (or a shorter total time-out) has passed
// since it was started is ended as timed out, whether libcurl set up its connection or
// parked it behind another transfer's, and retried by the usual rule.
class Requester {
 public:
  static constexpr std::size_t kInitialHandles = 16;
  static constexpr std::size_t kRefillHandles = 4;
  static constexpr std::chrono::milliseconds kConnectTimeout{5000};

  Requester(const CertificateList& certificates, const platform::Clock& clock, const BodyLimits& limits = {});
  ~Requester();
  Requester(const Requester&) = delete;
  Requester& operator=(const Requester&) = delete;

  std::shared_ptr<Request> start(std::string_view uri, std::string_view accessToken, std::string_view body,
                                 const TransferOptions& options);
  // Puts a request that waited for its retry back into the multi handle.
  void restart(const std::shared_ptr<Request>& request);
  // Takes cancelled transfers down, drives the others and settles those that ended.
  void pump(int waitMs);
  void setSpeedCaps(Request& request, std::int64_t sendBytesPerSecond, std::int64_t receiveBytesPerSecond);

  std::size_t pooledHandles() const { return pool_.size(); }
  // Body bytes the transfers in flight hold.
  std::uint64_t heldBodyBytes() const { return budget_.held(); }
  const platform::Clock& clock() const { return clock_; }

 private:
  void configureTemplate(CURL* handle);
  void takeDownCancelled();
  void settle(CURL* easy, CURLcode result);
  void endAttemptsNotBegun();
  void recycle(CurlHandle handle);
  bool addToMulti(const std::shared_ptr<Request>& request);
  static CURLcode addCertificates(CURL*, void* sslContext, void* self);

  const CertificateList& certificates_;
  const platform::Clock& clock_;
  CURLM* multi_ = nullptr;
  CURLSH* share_ = nullptr;
  std::vector<CurlHandle> pool_;
  BodyBudget budget_;
  std::unordered_map<CURL*, std::shared_ptr<Request>> tracked_;
  std::vector<CURL*> expired_;  // kept for its room
  char errorBuffer_[CURL_ERROR_SIZE] = {};
  std::mt19937_64 random_{std::random_device{}()};
};

// Whether a failed transfer with this response code may be tried again.
bool isRetryable(std::int64_t responseCode);
// The longest wait before retry n (1 to 3): 2^n seconds, at most 60, in milliseconds.
std::uint64_t retryDelayLimitMs(std::uint8_t retry);

}  // namespace avatar::http
