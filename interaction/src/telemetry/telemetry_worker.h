#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "telemetry/event_processor.h"
#include "telemetry/telemetry_registry.h"

namespace tacx::telemetry {

// Hands the pending events to a fresh processor, then resets them, once at start
// and then every period; stop wakes it from its wait.
class TelemetryWorker {
 public:
  using ProcessorFactory = std::function<std::unique_ptr<IEventProcessor>()>;

  TelemetryWorker(TelemetryRegistry* registry, float period, ProcessorFactory makeProcessor);
  TelemetryWorker(const TelemetryWorker&) = delete;
  TelemetryWorker& operator=(const TelemetryWorker&) = delete;
  ~TelemetryWorker() { stop(); }

  // True when a thread is held afterwards.
  bool start();
  void stop();

 private:
  void run(std::chrono::seconds period);

  TelemetryRegistry* registry_;
  float period_;
  ProcessorFactory makeProcessor_;
  std::thread thread_;
  std::atomic<std::int32_t> workerRunning_{0};
  std::mutex wakeMutex_;
  std::condition_variable wake_;
};

// Accepts every value and discards it.
std::unique_ptr<IEventProcessor> makePrintValuesEventProcessor();

}  // namespace tacx::telemetry
