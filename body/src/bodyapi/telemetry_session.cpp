/*
 * Stores latencies under registered keys and reduces each key's samples to count, maximum, median,
 * 95th percentile and mean when flushed. A key must be registered first, because samples for
 * unknown keys are refused. The first and latest sample times bound the reported duration. A flush
 * empties the samples and zeroes the times but keeps the keys, so the next period needs no new
 * registration.
 */
#include "bodyapi/telemetry_session.h"

#include <algorithm>
#include <numeric>

namespace KYXBody {

TelemetrySession::TelemetrySession(std::string eventName, std::string eventType, int64_t flushInterval,
                                   platform::Clock& clock)
    : eventName_(std::move(eventName)), eventType_(std::move(eventType)), flushInterval_(flushInterval), clock_(clock) {}

TelemetrySession::~TelemetrySession() { flush(); }

std::pair<TelemetrySession::LatencyKey&, bool> TelemetrySession::addLatencyKey(const std::string& key,
                                                                               const std::string& prefix) {
  // Registering a key again returns the existing entry and keeps its first prefix.
  auto [entry, inserted] = keys_.try_emplace(key);
  if (inserted) {
    entry->second.numFramesName = prefix + "_num_frames";
    entry->second.maxName = prefix + "_max_ns";
    entry->second.p50Name = prefix + "_p50_ns";
    entry->second.p95Name = prefix + "_p95_ns";
    entry->second.avgName = prefix + "_avg_ns";
  }
  return {entry->second, inserted};
}

bool TelemetrySession::addLatencySample(const std::string& key, int64_t nanoseconds) {
  auto entry = keys_.find(key);
  if (entry == keys_.end()) return false;
  endTime_ = clock_.now().count();
  // Zero marks a period without samples, so a lone sample reports a duration of 0.
  if (startTime_ == 0) startTime_ = endTime_;
  entry->second.samples.push_back(nanoseconds);
  return true;
}

void TelemetrySession::flush() {
  auto event = KYXPeople::Util::Event::create(eventName_.c_str());
  bool anySamples = false;
  if (event) event->addString("event_type", eventType_.c_str());
  for (auto& [key, entry] : keys_) {
    std::vector<int64_t>& s = entry.samples;
    if (s.empty()) continue;
    anySamples = true;
    if (!event) continue;
    const auto n = static_cast<int64_t>(s.size());
    const int64_t maximum = *std::max_element(s.begin(), s.end());
    const int64_t sum = std::accumulate(s.begin(), s.end(), int64_t{0});
    // Reordering the samples is harmless because they are cleared below.
    std::nth_element(s.begin(), s.begin() + n / 2, s.end());
    const int64_t median = s[static_cast<size_t>(n / 2)];
    // The index stays below n: 40 samples give 38, and 10 give 9, the largest.
    std::nth_element(s.begin(), s.begin() + (n * 19) / 20, s.end());
    const int64_t p95 = s[static_cast<size_t>((n * 19) / 20)];
    event->addInt64(entry.numFramesName.c_str(), n);
    event->addInt64(entry.maxName.c_str(), maximum);
    event->addInt64(entry.p50Name.c_str(), median);
    event->addInt64(entry.p95Name.c_str(), p95);
    // Adding n / 2 rounds to nearest for non-negative sums: 7 over 2 samples gives 4.
    event->addInt64(entry.avgName.c_str(), (sum + n / 2) / n);
  }
  if (event) {
    event->addInt64("duration_ns", endTime_ - startTime_);
    // The filter stands first so that it can add its pairs even when samples alone would send the
    // event.
    const bool send = (filter_ && filter_(*event)) || anySamples;
    if (send) KYXPeople::Util::sendEvent(std::move(event));
  }
  for (auto& [key, entry] : keys_) entry.samples.clear();
  frameCounter_ = 0;
  startTime_ = 0;
  endTime_ = 0;
}

}  // namespace KYXBody
