#pragma once

#include "bodyapi/event.h"

#include "platform/clock.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace KYXBody {

// Collects latency samples per key and turns them, on each flush, into one
// statistics event. Used by its owner's thread only.
class TelemetrySession {
 public:
  struct LatencyKey {
    std::string numFramesName;
    std::string maxName;
    std::string p50Name;
    std::string p95Name;
    std::string avgName;
    std::vector<int64_t> samples;
  };
  // May add pairs; true asks for the event to be sent.
  using Filter = std::function<bool(KYXPeople::Util::Event&)>;

  TelemetrySession(std::string eventName, std::string eventType, int64_t flushInterval,
                   platform::Clock& clock = platform::monotonicClock());
  ~TelemetrySession();
  TelemetrySession(const TelemetrySession&) = delete;
  TelemetrySession& operator=(const TelemetrySession&) = delete;

  std::pair<LatencyKey&, bool> addLatencyKey(const std::string& key, const std::string& prefix);
  bool addLatencySample(const std::string& key, int64_t nanoseconds);
  void flush();

  void setFilter(Filter filter) { filter_ = std::move(filter); }
  std::map<std::string, LatencyKey>& latencyKeys() { return keys_; }
  int64_t flushInterval() const { return flushInterval_; }
  int64_t& frameCounter() { return frameCounter_; }
  int64_t startTime() const { return startTime_; }
  int64_t endTime() const { return endTime_; }

 private:
  std::string eventName_;
  std::string eventType_;
  int64_t flushInterval_;
  int64_t frameCounter_ = 0;
  Filter filter_;
  int64_t startTime_ = 0;
  int64_t endTime_ = 0;
  std::map<std::string, LatencyKey> keys_;
  platform::Clock& clock_;
};

}  // namespace KYXBody
