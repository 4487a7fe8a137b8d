#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"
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
class Requester {
 public:
  static constexpr std::size_t kInitialHandles = 16;
  static constexpr std::size_t kRefillHandles = 4;

  Requester(const CertificateList& certificates, const platform::Clock& clock);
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
  const platform::Clock& clock() const { return clock_; }

 private:
  void configureTemplate(CURL* handle);
  void takeDownCancelled();
  void settle(CURL* easy, CURLcode result);
  bool retry(Request& request, CURLcode result);
  void recycle(CurlHandle handle);
  bool addToMulti(const std::shared_ptr<Request>& request);
  static CURLcode addCertificates(CURL*, void* sslContext, void* self);

  const CertificateList& certificates_;
  const platform::Clock& clock_;
  CURLM* multi_ = nullptr;
  CURLSH* share_ = nullptr;
  std::vector<CurlHandle> pool_;
  std::unordered_map<CURL*, std::shared_ptr<Request>> tracked_;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
  std::mt19937_64 random_{std::random_device{}()};
};

// Whether a failed transfer with this response code may be tried again.
bool isRetryable(std::int64_t responseCode);
// The longest wait before retry n (1 to 3): 2^n seconds, at most 60, in milliseconds.
std::uint64_t retryDelayLimitMs(std::uint8_t retry);

}  // namespace avatar::http
