#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "loading/http/manager.h"
#include "test_server.h"
#include "testkit/manual_clock.h"

// What a request's callback saw.
struct Delivery {
  avatar::http::Status state{};
  std::int64_t responseCode = 0;
  std::string body;
  std::string traceId;
  std::string contentType;
  std::chrono::nanoseconds at{};  // on the manual clock
};

// A manager pumped by the test (frequency 0) over a manual clock, which the test moves
// past each retry's longest delay whenever every transfer waits for one.
class Transfers {
 public:
  explicit Transfers(std::string_view trusted = {}, std::uint64_t concurrency = 4,
                     const avatar::http::BodyLimits& limits = avatar::http::kBodyLimits)
      : manager(trusted, {concurrency, 0, 0}, 0, clock, limits) {}

  avatar::http::RequestId get(const std::string& url, std::uint64_t timeoutMs = 10000) {
    return send(url, "", "", avatar::http::RequestMethod::Get, timeoutMs);
  }

  avatar::http::RequestId send(const std::string& url, std::string_view token, std::string_view body,
                                       avatar::http::RequestMethod method, std::uint64_t timeoutMs = 10000,
                                       std::uint64_t lowSpeedTimeSeconds = 0, std::uint32_t lowSpeedLimit = 0) {
    auto slot = std::make_shared<avatar::http::RequestId>(0);
    *slot = manager.request(
        [this, slot](const std::shared_ptr<avatar::http::IRequest>& request) {
          const std::vector<std::uint8_t> bytes = request->takeBody();
          delivered[*slot] = {request->state(), request->responseCode(), std::string(bytes.begin(), bytes.end()),
                              request->traceId(), request->contentType(), clock.now()};
        },
        url, token, body, timeoutMs, lowSpeedTimeSeconds, lowSpeedLimit, method);
    return *slot;
  }

  // Pumps until every request sent was delivered, or until a bound of real time.
  bool pumpUntilDelivered(std::size_t count) {
    return pumpUntil([&] { return delivered.size() >= count; });
  }

  template <typename Done>
  bool pumpUntil(Done&& done, std::chrono::seconds bound = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      manager.update();
      const auto stats = manager.stats();
      if (stats.activeRequests == 0 && stats.outstandingRequests > 0) {
        ++retryWaits;
        clock.advance(std::chrono::milliseconds(avatar::http::retryDelayLimitMs(retryWaits)));
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return true;
  }

  // Pumps with the clock moved on by step after each pass, until done, or until the
  // clock reaches until or a bound of real time.
  template <typename Done>
  bool pumpWithClock(std::chrono::milliseconds step, std::chrono::nanoseconds until, Done&& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (clock.now() >= until || std::chrono::steady_clock::now() > deadline) return false;
      manager.update();
      clock.advance(step);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  testkit::ManualClock clock;
  avatar::http::Manager manager;
  std::map<avatar::http::RequestId, Delivery> delivered;
  std::uint8_t retryWaits = 0;
};
