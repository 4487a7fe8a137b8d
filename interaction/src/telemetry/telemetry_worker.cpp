/*
 * Runs a thread that repeatedly lets a new processor read the registry's pending events and then
 * resets them. start and stop steer the loop in run through workerRunning_, and the condition
 * variable cuts the wait between rounds short.
 */
#include "telemetry/telemetry_worker.h"

#include <system_error>


namespace tacx::telemetry {
namespace {

class PrintValuesEventProcessor final : public IEventProcessor {
 public:
  void beginEvent(std::string_view) override {}
  void addValue(std::string_view, data_source::AttributeValue) override {}
  // The 1 makes processPending report the events as processed.
  std::int32_t endEvent() override { return 1; }
};

}  // namespace

std::unique_ptr<IEventProcessor> makePrintValuesEventProcessor() {
  return std::make_unique<PrintValuesEventProcessor>();
}

TelemetryWorker::TelemetryWorker(TelemetryRegistry* registry, float period, ProcessorFactory makeProcessor)
    : registry_(registry), period_(period), makeProcessor_(std::move(makeProcessor)) {}

bool TelemetryWorker::start() {
  // Set before the thread exists, since run returns at once if it finds 0.
  workerRunning_ = 1;
  try {
    auto period = std::chrono::seconds(static_cast<long>(period_));
    // A plain thread: one that registered thread-local destructors could not end
    // while the library is being unloaded, so stop could not join it.
    thread_ = std::thread([this, period] { run(period); });
  } catch (const std::system_error&) {
    workerRunning_ = 0;
  }
  return thread_.joinable();
}

void TelemetryWorker::stop() {
  if (!thread_.joinable()) return;
  {
    // Changing the flag under the mutex keeps the change from falling between the worker's check
    // and its wait. The notification would then be lost and join could block for a whole period.
    std::lock_guard lock(wakeMutex_);
    workerRunning_ = 0;
  }
  wake_.notify_all();
  thread_.join();
}

void TelemetryWorker::run(std::chrono::seconds period) {
  while (workerRunning_ > 0) {
    auto processor = makeProcessor_();
    registry_->processPending(*processor);
    registry_->resetPending();
    std::this_thread::yield();
    std::unique_lock lock(wakeMutex_);
    wake_.wait_for(lock, period, [this] { return workerRunning_ <= 0; });
  }
}

}  // namespace tacx::telemetry
