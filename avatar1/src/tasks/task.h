#pragma once

#include <memory>

#include "core/ref_count.h"

namespace kyxavatar {

// How a finished task hands its result back, on the host thread inside the message pop.
// The handler is destroyed right after.
class ITaskResultHandler {
 public:
  virtual ~ITaskResultHandler() = default;
  // The result may be null; what a null result means is the handler's to decide.
  virtual void OnTaskComplete(AvatarRefCount* result) = 0;
};

// One piece of slow work, advanced on the worker thread pass by pass until it finishes.
// Its result passes to the handler; only a result that never reached its handler (the
// library was unloaded first) is freed with the task.
class Task {
 public:
  explicit Task(std::unique_ptr<ITaskResultHandler> handler) : handler_(std::move(handler)) {}
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  virtual ~Task() {
    if (handler_ != nullptr) delete result_;
  }

  // True when the task has finished and its result is final.
  virtual bool Update() = 0;
  // Issues the task's web request; only web tasks have one.
  virtual void Submit() {}
  // True while the task can do nothing until its web request ends.
  virtual bool WaitsOnRequest() const { return false; }

  AvatarRefCount* result() const { return result_; }
  std::unique_ptr<ITaskResultHandler> takeHandler() { return std::move(handler_); }

 protected:
  AvatarRefCount* result_ = nullptr;

 private:
  std::unique_ptr<ITaskResultHandler> handler_;
};

}  // namespace kyxavatar
