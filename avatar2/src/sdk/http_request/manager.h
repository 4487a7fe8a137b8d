#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "core/facet.h"
#include "sdk/http_request/network_stats.h"

namespace avatar::http_request {

class IManager {
 public:
  virtual ~IManager() = default;
  // Negative limits become 0 (no limit); concurrency 0 gives 1, above 64 gives 64 and false.
  virtual bool setNetworkSettings(std::int64_t sendLimit, std::int64_t receiveLimit,
                                  std::uint64_t concurrency) = 0;
  // One network pass on the calling thread.
  virtual void update() = 0;
  virtual NetworkStats stats() const = 0;
};

struct ManagerSettings {
  std::uint64_t concurrency = 1;
  std::int64_t sendLimit = 0;
  std::int64_t receiveLimit = 0;
};

// Runs the runtime's HTTP requests, on a network thread of its own unless its
// update frequency is 0, when the host's frame update pumps it.
class Manager final : public IManager, public Facet<IManager> {
 public:
  static constexpr std::uint64_t kMaxConcurrency = 64;

  Manager(std::string certificateBundle, ManagerSettings settings, std::uint32_t maxUpdateFrequency);
  ~Manager() override;

  bool setNetworkSettings(std::int64_t sendLimit, std::int64_t receiveLimit,
                          std::uint64_t concurrency) override;
  void update() override;
  NetworkStats stats() const override;
  ManagerSettings settings() const;
  bool runsNetworkThread() const { return thread_.joinable(); }
  // Network passes run so far, on the network thread or through update.
  std::uint64_t passCount() const;

 private:
  void networkLoop(std::chrono::nanoseconds period);
  void pass();  // with mutex_ held

  std::string certificateBundle_;
  mutable std::mutex mutex_;
  ManagerSettings settings_;
  NetworkStats stats_;
  std::uint64_t passCount_ = 0;
  std::condition_variable stopRequested_;
  bool stopping_ = false;
  std::thread thread_;
};

std::unique_ptr<Manager> createManager(std::string_view clientVersion, std::string certificateBundle,
                                       std::uint64_t concurrency, std::int64_t sendLimit,
                                       std::int64_t receiveLimit, std::uint32_t maxUpdateFrequency);

}  // namespace avatar::http_request
