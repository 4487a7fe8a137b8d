#pragma once

#include <functional>
#include <future>
#include <memory>

#include "core/tasks/task.h"

namespace avatar::tasks {

// One queued task with the promise its submitter waits on. Destroying a wrapper whose
// task never completed breaks the promise.
class TaskWrapper {
 public:
  class LambdaTaskWrapper;

  TaskWrapper() = default;
  TaskWrapper(std::unique_ptr<Task> task, std::promise<void> completion)
      : task(std::move(task)), completion(std::move(completion)) {}
  TaskWrapper(TaskWrapper&&) noexcept = default;
  TaskWrapper& operator=(TaskWrapper&&) noexcept = default;
  TaskWrapper(const TaskWrapper&) = delete;
  TaskWrapper& operator=(const TaskWrapper&) = delete;

  // The task's priority; -1 (and an error message) when the entry holds no task.
  std::int32_t priority() const;

  std::unique_ptr<Task> task;
  std::promise<void> completion;
};

// A task made of two callables; it needs notification exactly when notify is set.
class TaskWrapper::LambdaTaskWrapper final : public Task {
 public:
  using Process = std::function<std::int32_t()>;
  using Notify = std::function<void()>;

  LambdaTaskWrapper(std::int32_t priority, Process process, Notify notify = {})
      : Task(priority, static_cast<bool>(notify)),
        process_(std::move(process)),
        notify_(std::move(notify)) {}

  // Never throws: a failing process step counts as complete.
  std::int32_t process() override;
  // Never throws.
  void notify() override;

 private:
  Process process_;
  Notify notify_;
};

}  // namespace avatar::tasks
