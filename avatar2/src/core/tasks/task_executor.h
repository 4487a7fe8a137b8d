#pragma once

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <vector>

#include "core/type_traits.h"
#include "platform/clock.h"
#include "core/tasks/task_queue.h"

namespace avatar::tasks {

// The executor as producers see it.
class TaskExecutorInterface {
 public:
  virtual ~TaskExecutorInterface() = default;
  virtual void setTaskAddedCallback(TaskAddedCallback callback) = 0;
  // Adds the executor's figures into statistics.
  virtual void getStatistics(TaskStatistics& statistics) = 0;
  // The future is ready once the process step completed, broken when the task is
  // discarded unfinished.
  virtual std::future<void> submit(std::unique_ptr<Task> task) = 0;
  virtual std::future<void> submit(std::int32_t priority, TaskWrapper::LambdaTaskWrapper::Process process,
                                   TaskWrapper::LambdaTaskWrapper::Notify notify) = 0;
  virtual std::future<void> submit(std::int32_t priority, TaskWrapper::LambdaTaskWrapper::Process process) = 0;
  virtual TaskResult start() = 0;
  virtual TaskResult stop() = 0;
  // Runs the notify steps of completed tasks on the calling thread, in completion order.
  virtual void processNotifications() = 0;
  // Runs one queued task, most urgent queue first, on the calling thread. A task that
  // does not finish is not offered again before releaseUnfinishedTasks.
  virtual RunResult runOneTask() = 0;
  // Puts the tasks that runOneTask left unfinished back into their queues.
  virtual void releaseUnfinishedTasks() = 0;
  virtual std::uint64_t getPendingTaskCount() = 0;
  // Puts an entry into the queue of its priority.
  virtual void enqueue(TaskWrapper entry) = 0;
};

// Submission, processing of one entry, notifications and the duration histogram.
class TaskExecutorBase : public TaskExecutorInterface, type_traits::NonCopyable, type_traits::NonMovable {
 public:
  // A worker whose whole batch ran without finishing a task pauses this long before
  // it looks at the queue again, so that tasks waiting on something else do not spin.
  static constexpr std::chrono::milliseconds kRetryPause{1};

  TaskExecutorBase(std::size_t bucketCount, platform::Clock& clock);

  void setTaskAddedCallback(TaskAddedCallback callback) override;
  void getStatistics(TaskStatistics& statistics) override;
  std::future<void> submit(std::unique_ptr<Task> task) override;
  std::future<void> submit(std::int32_t priority, TaskWrapper::LambdaTaskWrapper::Process process,
                           TaskWrapper::LambdaTaskWrapper::Notify notify) override;
  std::future<void> submit(std::int32_t priority, TaskWrapper::LambdaTaskWrapper::Process process) override;
  void processNotifications() override;
  std::uint64_t getPendingTaskCount() override { return pending_.load(); }

 protected:
  // Runs the entry's process step once. A completed entry moves to the notification
  // list (or is destroyed) and true is answered; an unfinished one stays in entry for
  // the caller to queue again.
  bool processEntry(TaskWrapper& entry);
  void countDuration(std::chrono::nanoseconds duration);

  std::atomic<bool> running_{false};
  std::atomic<std::uint64_t> pending_{0};
  std::mutex executorMutex_;  // running transitions, the callback, the histogram
  TaskAddedCallback taskAdded_;
  platform::Clock& clock_;

 private:
  std::mutex notificationMutex_;
  std::vector<TaskWrapper> notifications_;  // in completion order
  // An emptied list kept for the next swap, so that a frame's notifications reuse the
  // storage of earlier ones.
  std::vector<TaskWrapper> spareNotifications_;
  std::vector<std::uint32_t> durationCounts_;
};

}  // namespace avatar::tasks
