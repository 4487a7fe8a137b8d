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

// The transfer engine: one multi handle with HTTP/2 multiplexing, TLS sessions shared
// among a pool of reusable easy handles, and the transfers in flight. Used only by the
// manager, under its lock.
//
// Only https transfers wait for a multiplexed connection to a host rather than open one
// of their own: over plain http a connection multiplexes only after an upgrade few
// servers offer. Bodies are held within the limits (BodyLimits), the shared budget split
// fairly among the hosts; headers and trailers within kMaxHeaderBytes.
//
// The engine follows redirects itself, each leg a transfer of its own: a 3xx answer with
// a Location ends its leg at its headers, and the next leg goes to the target (at most
// kMaxRedirects an attempt, never from https to http, credentials and the access token
// only to the first URI's scheme, name and port). An attempt keeps its own clocks across
// its legs, running only while a leg is in libcurl and not paused: a leg that has not
// begun its transfer within its connect limit (or a shorter total time-out) ends as timed
// out, whether libcurl set up its connection or parked it behind another transfer's, and
// an attempt that receives fewer body bytes than the low-speed limit asks in a window of
// the low-speed time ends as too slow; both are retried by the usual rule.
class Requester final : private BodyRoom {
 public:
  static constexpr std::size_t kInitialHandles = 16;
  static constexpr std::size_t kRefillHandles = 4;
  static constexpr std::chrono::milliseconds kConnectTimeout{5000};
  // Redirects followed per attempt: a location that redirects to itself, or a longer
  // loop, ends the attempt after this many instead of sending requests without end.
  static constexpr std::uint32_t kMaxRedirects = 30;

  Requester(const CertificateList& certificates, const platform::Clock& clock,
            const BodyLimits& limits = kBodyLimits);
  ~Requester();
  Requester(const Requester&) = delete;
  Requester& operator=(const Requester&) = delete;

  std::shared_ptr<Request> start(std::string_view uri, std::string_view accessToken, std::string_view body,
                                 const TransferOptions& options);
  // Puts a request that waited for its retry back into the multi handle.
  void restart(const std::shared_ptr<Request>& request);
  // Runs the leg of a request that gave way anew.
  void relaunch(const std::shared_ptr<Request>& request);
  // Takes a running leg that has not begun its body out of libcurl, so that it waits
  // for a slot without a deadline ending it; requeued.
  void withdraw(const std::shared_ptr<Request>& request);
  // Takes cancelled transfers down, drives the others and settles those that ended.
  void pump(int waitMs);
  void setSpeedCaps(Request& request, std::int64_t sendBytesPerSecond, std::int64_t receiveBytesPerSecond);

  std::size_t pooledHandles() const { return pool_.size(); }
  // Body bytes the transfers in flight hold.
  std::uint64_t heldBodyBytes() const { return budget_.held(); }
  const BodyBudget& budget() const { return budget_; }
  const platform::Clock& clock() const { return clock_; }

 private:
  void configureTemplate(CURL* handle);
  void takeDownCancelled();
  void settle(CURL* easy, CURLcode result);
  // Follows the redirect that ended a leg: CURLE_OK when its next leg runs.
  CURLcode follow(const std::shared_ptr<Request>& request);
  void requeue(CURL* easy);
  void endStalledAttempts();
  void endGivenWay();
  void recycle(CurlHandle handle);
  // Sets the leg's options and adds it to the multi handle.
  bool launchLeg(const std::shared_ptr<Request>& request);
  bool makeRoom(const std::string& host) override;
  static CURLcode addCertificates(CURL*, void* sslContext, void* self);

  const CertificateList& certificates_;
  const platform::Clock& clock_;
  CURLM* multi_ = nullptr;
  CURLSH* share_ = nullptr;
  std::vector<CurlHandle> pool_;
  BodyBudget budget_;
  std::unordered_map<CURL*, std::shared_ptr<Request>> tracked_;
  std::vector<CURL*> expired_;  // kept for its room
  std::uint64_t legsLaunched_ = 0;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
  std::mt19937_64 random_{std::random_device{}()};
};

// Whether a failed transfer with this response code may be tried again.
bool isRetryable(std::int64_t responseCode);
// The longest wait before retry n (1 to 3): 2^n seconds, at most 60, in milliseconds.
std::uint64_t retryDelayLimitMs(std::uint8_t retry);

}  // namespace avatar::http
