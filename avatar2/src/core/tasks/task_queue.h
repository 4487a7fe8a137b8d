#pragma once

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "core/type_traits.h"
#include "core/memory/default_heap_allocator.h"
#include "core/tasks/task_wrapper.h"

namespace avatar::tasks {

using TaskAddedCallback = std::function<void()>;
// Entries taken from a queue at once: what is left in it when the executor stops. From
// the default heap, so that it never reaches the host's hooks whenever a stop comes.
using TaskBatch = std::deque<TaskWrapper, mem::DefaultHeapAllocator<TaskWrapper>>;

// A queue of task entries shared by the workers of one group.
class TaskQueueInterface : type_traits::NonCopyable, type_traits::NonMovable {
 public:
  virtual ~TaskQueueInterface() = default;

  // Wakes every waiter; takeAll and pop then stop waiting on an empty queue.
  virtual void stop() = 0;
  // Called with the queue's mutex held after each push: it must not push here.
  virtual void setTaskAddedCallback(TaskAddedCallback callback) = 0;
  // Waits for an entry; nothing once the queue is stopped and empty.
  virtual std::optional<TaskWrapper> pop() = 0;
  // Waits until the queue holds entries (or is stopped), then moves all of them to
  // the back of batch in queue order.
  virtual void takeAll(TaskBatch& batch) = 0;
  // The next entry, only when the mutex is free at once and the queue is not empty.
  virtual std::optional<TaskWrapper> tryPop() = 0;
  virtual void push(TaskWrapper entry) = 0;
  // Pushes only when the mutex is free at once; answers whether it did.
  virtual bool tryPush(TaskWrapper& entry) = 0;
  // The entries queued now.
  virtual std::size_t size() = 0;
};

// Ranks entries by task priority; an entry without task ranks as -1.
struct TaskWrapperComparator {
  bool operator()(const TaskWrapper& a, const TaskWrapper& b) const { return a.priority() < b.priority(); }
};

// First in, first out.
class FifoStorage {
 public:
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  void add(TaskWrapper entry) { entries_.push_back(std::move(entry)); }
  TaskWrapper take() {
    TaskWrapper entry = std::move(entries_.front());
    entries_.pop_front();
    return entry;
  }

 private:
  std::deque<TaskWrapper> entries_;
};

// Greatest priority first; equal priorities keep no arrival order.
class PriorityQueue {
 public:
  bool empty() const { return heap_.empty(); }
  std::size_t size() const { return heap_.size(); }
  void add(TaskWrapper entry) {
    heap_.push_back(std::move(entry));
    std::push_heap(heap_.begin(), heap_.end(), TaskWrapperComparator{});
  }
  TaskWrapper take() {
    std::pop_heap(heap_.begin(), heap_.end(), TaskWrapperComparator{});
    TaskWrapper entry = std::move(heap_.back());
    heap_.pop_back();
    return entry;
  }

 private:
  std::vector<TaskWrapper> heap_;
};

template <class Storage>
class TaskQueue final : public TaskQueueInterface {
 public:
  void stop() override;
  void setTaskAddedCallback(TaskAddedCallback callback) override;
  std::optional<TaskWrapper> pop() override;
  void takeAll(TaskBatch& batch) override;
  std::optional<TaskWrapper> tryPop() override;
  void push(TaskWrapper entry) override;
  bool tryPush(TaskWrapper& entry) override;
  std::size_t size() override;

 private:
  void addLocked(TaskWrapper entry);

  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopped_ = false;
  TaskAddedCallback taskAdded_;
  Storage storage_;
};

extern template class TaskQueue<FifoStorage>;
extern template class TaskQueue<PriorityQueue>;

}  // namespace avatar::tasks
