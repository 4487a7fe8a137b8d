#pragma once

#include <memory>

#include "core/facet.h"
#include "core/updateable.h"
#include "core/tasks/multi_queue_task_executor.h"

namespace avatar::tasks {

// The task system as the rest of the runtime sees it.
class ITaskSystem : public updateable::IUpdateable {
 public:
  // Producers submit through the executor.
  virtual TaskExecutorInterface& getExecutor() = 0;
  virtual std::uint64_t getNormalThreadCount() const = 0;
  virtual TaskResult start() = 0;
  virtual TaskResult stop() = 0;
  // Unsupported while normal workers exist: then they run the tasks.
  virtual RunResult runOneTask() = 0;
  virtual void setTaskAddedCallback(TaskAddedCallback callback) = 0;
  virtual TaskStatistics getStatistics() = 0;
};

// The task-system facet: a "normal" and a "realtime" group of workers. Its update runs
// the notify steps of finished tasks on the calling thread.
class TaskSystem final : public ITaskSystem, public Facet<ITaskSystem> {
 public:
  TaskSystem(std::uint64_t normalThreads, std::uint64_t realtimeThreads, std::size_t bucketCount,
             platform::Clock& clock = platform::monotonicClock());
  ~TaskSystem() override;

  updateable::UpdateResult update(float frameTime) override;
  TaskExecutorInterface& getExecutor() override { return *executor_; }
  std::uint64_t getNormalThreadCount() const override { return normalThreadCount_; }
  TaskResult start() override;
  TaskResult stop() override;
  RunResult runOneTask() override;
  void setTaskAddedCallback(TaskAddedCallback callback) override;
  TaskStatistics getStatistics() override;

 private:
  std::unique_ptr<MultiQueueTaskExecutor> executor_;
  std::uint64_t normalThreadCount_;
};

}  // namespace avatar::tasks
