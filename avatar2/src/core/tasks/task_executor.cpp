/*
 * Carries a task from submission to its notify step. submit pairs the task with a promise and
 * hands the entry to enqueue, which the derived class supplies; processEntry times one process
 * step and, on completion, lists the entry for processNotifications or destroys it. executorMutex_
 * guards the callback and the histogram, notificationMutex_ the two notification lists, and
 * neither is held while a task's own code runs.
 */
#include "core/tasks/task_executor.h"

#include <bit>

#include "core/tasks/task_log.h"

namespace avatar::tasks {

TaskExecutorBase::TaskExecutorBase(std::size_t bucketCount, platform::Clock& clock)
    : clock_(clock), durationCounts_(bucketCount, 0) {}

void TaskExecutorBase::setTaskAddedCallback(TaskAddedCallback callback) {
  std::lock_guard lock(executorMutex_);
  taskAdded_ = std::move(callback);
}

void TaskExecutorBase::getStatistics(TaskStatistics& statistics) {
  // The bucket count is fixed at construction, so it can be read before the lock is taken. The
  // vector only grows and the figures are added, so one object can sum several executors.
  if (statistics.durationCounts.size() < durationCounts_.size())
    statistics.durationCounts.resize(durationCounts_.size(), 0);
  {
    std::lock_guard lock(executorMutex_);
    for (std::size_t i = 0; i < durationCounts_.size(); ++i) statistics.durationCounts[i] += durationCounts_[i];
  }
  statistics.pendingTasks += static_cast<std::uint32_t>(pending_.load());
}

std::future<void> TaskExecutorBase::submit(std::unique_ptr<Task> task) {
  TaskWrapper entry(std::move(task), std::promise<void>());
  // Must come before the move below, which takes the promise along with the entry.
  std::future<void> done = entry.completion.get_future();
  enqueue(std::move(entry));
  return done;
}

std::future<void> TaskExecutorBase::submit(std::int32_t priority, TaskWrapper::LambdaTaskWrapper::Process process,
                                           TaskWrapper::LambdaTaskWrapper::Notify notify) {
  return submit(std::make_unique<TaskWrapper::LambdaTaskWrapper>(priority, std::move(process), std::move(notify)));
}

std::future<void> TaskExecutorBase::submit(std::int32_t priority, TaskWrapper::LambdaTaskWrapper::Process process) {
  return submit(std::make_unique<TaskWrapper::LambdaTaskWrapper>(priority, std::move(process)));
}

void TaskExecutorBase::countDuration(std::chrono::nanoseconds duration) {
  const auto nanoseconds = static_cast<std::uint64_t>(std::max<std::int64_t>(duration.count(), 0));
  // The floor of log2: 1000 ns has bit width 10 and lands in bucket 9 (512 to 1023 ns). Zero is
  // handled apart, since its bit width of 0 would make the subtraction wrap.
  const std::size_t log2 = nanoseconds == 0 ? 0 : static_cast<std::size_t>(std::bit_width(nanoseconds) - 1);
  std::lock_guard lock(executorMutex_);
  // Without buckets, size() - 1 below would wrap and the index would be out of range.
  if (durationCounts_.empty()) return;
  ++durationCounts_[std::min(log2, durationCounts_.size() - 1)];
}

bool TaskExecutorBase::processEntry(TaskWrapper& entry) {
  const auto started = clock_.now();
  std::int32_t status = kTaskComplete;
  if (entry.task) {
    status = entry.task->process();
  } else {
    KYX_LOG_AS(logger::Level::Critical, kTaskQueueSource, "No task for process! Marking Complete.");
  }
  // Counts each run, not each task: one that needs three runs adds three durations.
  countDuration(clock_.now() - started);

  if (status != kTaskComplete) return false;
  // The future is made ready only once the notify step is queued, so that a caller
  // who waited for it and then processes notifications finds the step there.
  std::promise<void> completion = std::move(entry.completion);
  bool needsNotification = false;
  if (entry.task) {
    needsNotification = entry.task->needsNotification;
  } else {
    KYX_LOG_AS(logger::Level::Critical, kTaskQueueSource, "No task for needsNotification!");
  }
  if (needsNotification) {
    std::lock_guard lock(notificationMutex_);
    notifications_.push_back(std::move(entry));
  } else {
    // Destroys the task here, before its future becomes ready.
    entry = TaskWrapper();
  }
  completion.set_value();
  return true;
}

void TaskExecutorBase::processNotifications() {
  std::vector<TaskWrapper> ready;
  {
    std::lock_guard lock(notificationMutex_);
    // Only the swap needs the lock. A task that completes while the notify steps run goes into the
    // other list and waits for the next call.
    ready.swap(notifications_);
    notifications_.swap(spareNotifications_);
  }
  for (TaskWrapper& entry : ready) {
    // Moved into a local, so that each task is destroyed right after its own notify step.
    std::unique_ptr<Task> task = std::move(entry.task);
    if (task) {
      task->notify();
    } else {
      KYX_LOG_AS(logger::Level::Critical, kTaskQueueSource, "No task for notification!");
    }
  }
  ready.clear();
  std::lock_guard lock(notificationMutex_);
  // Keeps the larger buffer as the spare; the other is freed with ready.
  if (spareNotifications_.capacity() < ready.capacity()) spareNotifications_.swap(ready);
}

}  // namespace avatar::tasks
