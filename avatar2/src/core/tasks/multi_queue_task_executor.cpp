#include "core/tasks/multi_queue_task_executor.h"

#include <stdexcept>

#include "core/memory/allocator.h"
#include "core/profiling/named_scope.h"
#include "core/profiling/thread_name.h"
#include "core/tasks/task_log.h"

namespace avatar::tasks {

std::vector<TaskQueueGroup> standardQueueGroups(std::uint64_t normalThreads, std::uint64_t realtimeThreads) {
  return {{"normal", normalThreads, {0, 1, 2}}, {"realtime", realtimeThreads, {3}}};
}

MultiQueueTaskExecutor::MultiQueueTaskExecutor(std::vector<TaskQueueGroup> groups, std::size_t bucketCount,
                                               platform::Clock& clock)
    : TaskExecutorBase(bucketCount, clock), groups_(std::move(groups)) {
  for (const TaskQueueGroup& group : groups_) {
    std::unique_ptr<TaskQueueInterface> queue;
    if (group.priorities.size() == 1)
      queue = std::make_unique<TaskQueue<FifoStorage>>();
    else
      queue = std::make_unique<TaskQueue<PriorityQueue>>();
    for (std::int32_t priority : group.priorities) queueByPriority_.emplace(priority, queue.get());
    queues_.push_back(std::move(queue));
  }
}

MultiQueueTaskExecutor::~MultiQueueTaskExecutor() { (void)stop(); }

void MultiQueueTaskExecutor::setTaskAddedCallback(TaskAddedCallback callback) {
  for (auto& queue : queues_) queue->setTaskAddedCallback(callback);
  TaskExecutorBase::setTaskAddedCallback(std::move(callback));
}

TaskResult MultiQueueTaskExecutor::start() {
  std::lock_guard lock(executorMutex_);
  if (running_) return {};
  // Its queues stay stopped: a stopped executor cannot run again.
  if (stopped_) return std::unexpected(TaskError::NotInitialized);
  running_ = true;
  for (std::size_t group = 0; group < groups_.size(); ++group) {
    for (std::uint64_t i = 0; i < groups_[group].threadCount; ++i)
      threads_.emplace_back([this, group] { taskThread(group); });
  }
  return {};
}

TaskResult MultiQueueTaskExecutor::stop() {
  {
    std::lock_guard lock(executorMutex_);
    if (!running_) return std::unexpected(TaskError::NotInitialized);
    running_ = false;
    stopped_ = true;
  }
  for (auto& queue : queues_) queue->stop();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  processNotifications();
  for (auto& queue : queues_) {
    TaskBatch discarded;
    queue->takeAll(discarded);
    pending_ -= discarded.size();
  }
  std::vector<TaskWrapper> unfinished;
  {
    std::lock_guard lock(unfinishedMutex_);
    unfinished.swap(unfinished_);
  }
  pending_ -= unfinished.size();
  return {};
}

RunResult MultiQueueTaskExecutor::runOneTask() {
  for (auto it = queueByPriority_.rbegin(); it != queueByPriority_.rend(); ++it) {
    if (std::optional<TaskWrapper> entry = it->second->tryPop()) {
      --pending_;
      if (processEntry(*entry)) return RunOutcome::Finished;
      ++pending_;
      std::lock_guard lock(unfinishedMutex_);
      unfinished_.push_back(std::move(*entry));
      return RunOutcome::Unfinished;
    }
  }
  return RunOutcome::NoTask;
}

void MultiQueueTaskExecutor::releaseUnfinishedTasks() {
  std::vector<TaskWrapper> unfinished;
  {
    std::lock_guard lock(unfinishedMutex_);
    unfinished.swap(unfinished_);
  }
  // Still counted as pending: they go straight back into the queues they came from.
  for (TaskWrapper& entry : unfinished) queueByPriority_.at(entry.priority())->push(std::move(entry));
}

void MultiQueueTaskExecutor::enqueue(TaskWrapper entry) {
  const std::int32_t priority = entry.priority();
  const auto queue = queueByPriority_.find(priority);
  if (queue == queueByPriority_.end()) {
    // Dropping the entry breaks its promise: the submitter sees the refusal.
    KYX_LOG_AS(logger::Level::Critical, kTaskQueueSource, "No queue for task priority %d; task discarded",
               priority);
    return;
  }
  ++pending_;
  queue->second->push(std::move(entry));
}

void MultiQueueTaskExecutor::taskThread(std::size_t groupIndex) {
  KYX_NAMED_SCOPE("taskThread");
  {
    // A worker may start after the start-up has returned: nothing of its own start
    // reaches the host's hooks.
    const mem::UntrackedScope untracked;
    utils::setCurrentThreadName("Avatar Task Thread: " + groups_[groupIndex].name);
  }
  TaskQueueInterface& queue = *queues_[groupIndex];
  // A worker takes one entry at a time, so that entries queued together spread over
  // the group's workers. Entries that came back unfinished in a row since one
  // finished: once as many as the queue holds, everything waiting has been tried and
  // the worker pauses before trying again.
  std::size_t fruitless = 0;
  try {
    while (running_) {
      std::optional<TaskWrapper> entry = queue.pop();
      if (!entry) continue;  // stopped and empty: running is already false
      --pending_;
      if (processEntry(*entry)) {
        fruitless = 0;
        continue;
      }
      enqueue(std::move(*entry));
      if (++fruitless >= queue.size() && running_) {
        clock_.sleepFor(kRetryPause);
        fruitless = 0;
      }
    }
  } catch (const std::runtime_error& error) {
    KYX_LOG_AS(logger::Level::Fatal, kTaskWorkerSource, "Caught std::runtime_error while processing a task: %s",
               error.what());
    logger::breakOnFatal();
  } catch (...) {
    KYX_LOG_AS(logger::Level::Fatal, kTaskWorkerSource,
               "Uncaught exception has been detected while processing a task");
    logger::breakOnFatal();
  }
}

}  // namespace avatar::tasks
