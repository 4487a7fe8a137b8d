#pragma once

#include <map>
#include <string>
#include <thread>

#include "core/tasks/task_executor.h"

namespace avatar::tasks {

// A set of priorities served by its own queue and worker threads.
struct TaskQueueGroup {
  std::string name;
  std::uint64_t threadCount = 0;
  std::vector<std::int32_t> priorities;
};

// "normal" (priorities 0 to 2) and "realtime" (priority 3) with their thread counts.
std::vector<TaskQueueGroup> standardQueueGroups(std::uint64_t normalThreads, std::uint64_t realtimeThreads);

// One queue per group (first in, first out for a single priority, else a priority
// queue) and the group's worker threads, named "Avatar Task Thread: <group>". Each
// worker takes the queue's next entry when it is free, so the group's workers share
// what is queued; an unfinished entry goes back to the queue.
class MultiQueueTaskExecutor final : public TaskExecutorBase {
 public:
  MultiQueueTaskExecutor(std::vector<TaskQueueGroup> groups, std::size_t bucketCount,
                         platform::Clock& clock = platform::monotonicClock());
  ~MultiQueueTaskExecutor() override;

  void setTaskAddedCallback(TaskAddedCallback callback) override;
  // Starts the worker threads once; a failed thread creation throws std::system_error.
  // A stopped executor answers NotInitialized.
  TaskResult start() override;
  // Joins the workers, runs the pending notify steps and discards queued and
  // unfinished tasks.
  TaskResult stop() override;
  RunResult runOneTask() override;
  void releaseUnfinishedTasks() override;
  void enqueue(TaskWrapper entry) override;

 private:
  void taskThread(std::size_t groupIndex);

  std::vector<TaskQueueGroup> groups_;
  std::vector<std::unique_ptr<TaskQueueInterface>> queues_;
  std::vector<std::thread> threads_;
  std::map<std::int32_t, TaskQueueInterface*> queueByPriority_;
  bool stopped_ = false;  // guarded by the executor mutex
  // What runOneTask ran without finishing, still counted as pending. Held back until
  // the next update, so that a host that runs tasks until none is left does not run a
  // waiting task again and again within one frame.
  std::mutex unfinishedMutex_;
  std::vector<TaskWrapper> unfinished_;
};

}  // namespace avatar::tasks
