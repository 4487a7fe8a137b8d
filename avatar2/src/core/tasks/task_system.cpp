/*
 * Forwards the task system's calls to one executor that holds a normal and a realtime group of
 * workers. Each update runs the notify steps of completed tasks and then puts unfinished ones back
 * into their queues. Without normal workers the host runs tasks itself through runOneTask.
 */
#include "core/tasks/task_system.h"

namespace avatar::tasks {

TaskSystem::TaskSystem(std::uint64_t normalThreads, std::uint64_t realtimeThreads, std::size_t bucketCount,
                       platform::Clock& clock)
    : executor_(std::make_unique<MultiQueueTaskExecutor>(standardQueueGroups(normalThreads, realtimeThreads),
                                                         bucketCount, clock)),
      normalThreadCount_(normalThreads) {}

// The executor is stopped while it is still whole; a destructor cannot report the result, so it is
// dropped.
TaskSystem::~TaskSystem() {
  (void)stop();
  executor_.reset();
}

updateable::UpdateResult TaskSystem::update(float) {
  executor_->processNotifications();
  // A task that runOneTask left unfinished becomes available again here, so it gets at most one
  // such run between two updates.
  executor_->releaseUnfinishedTasks();
  return {};
}

TaskResult TaskSystem::start() {
  if (!executor_) return std::unexpected(TaskError::NotInitialized);
  return executor_->start();
}

TaskResult TaskSystem::stop() {
  if (!executor_) return std::unexpected(TaskError::NotInitialized);
  return executor_->stop();
}

RunResult TaskSystem::runOneTask() {
  // Tested first, so with normal workers the answer is Unsupported whatever state the executor is
  // in.
  if (normalThreadCount_ != 0) return std::unexpected(TaskError::Unsupported);
  if (!executor_) return std::unexpected(TaskError::NotInitialized);
  return executor_->runOneTask();
}

void TaskSystem::setTaskAddedCallback(TaskAddedCallback callback) {
  if (executor_) executor_->setTaskAddedCallback(std::move(callback));
}

TaskStatistics TaskSystem::getStatistics() {
  TaskStatistics statistics;
  if (executor_) executor_->getStatistics(statistics);
  return statistics;
}

}  // namespace avatar::tasks
