/*
 * Implements a blocking queue over a storage type that decides the order of entries. One mutex
 * guards the storage, the stop flag and the callback, and each push signals the condition variable
 * that pop and takeAll wait on. Stopping discards nothing: entries still queued can be taken, and
 * only then do waiters come back empty-handed.
 */
#include "core/tasks/task_queue.h"

namespace avatar::tasks {

template <class Storage>
void TaskQueue<Storage>::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
}

template <class Storage>
void TaskQueue<Storage>::setTaskAddedCallback(TaskAddedCallback callback) {
  std::lock_guard lock(mutex_);
  taskAdded_ = std::move(callback);
}

template <class Storage>
std::optional<TaskWrapper> TaskQueue<Storage>::pop() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return stopped_ || !storage_.empty(); });
  if (storage_.empty()) return std::nullopt;
  return storage_.take();
}

template <class Storage>
void TaskQueue<Storage>::takeAll(TaskBatch& batch) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return stopped_ || !storage_.empty(); });
  while (!storage_.empty()) batch.push_back(storage_.take());
}

template <class Storage>
std::optional<TaskWrapper> TaskQueue<Storage>::tryPop() {
  std::unique_lock lock(mutex_, std::try_to_lock);
  // An empty answer may also mean that another thread held the mutex, so it does not prove the
  // queue empty.
  if (!lock.owns_lock() || storage_.empty()) return std::nullopt;
  return storage_.take();
}

template <class Storage>
void TaskQueue<Storage>::addLocked(TaskWrapper entry) {
  storage_.add(std::move(entry));
  if (taskAdded_) taskAdded_();
}

template <class Storage>
void TaskQueue<Storage>::push(TaskWrapper entry) {
  {
    std::lock_guard lock(mutex_);
    addLocked(std::move(entry));
  }
  // Signalled after the mutex is released, so that the woken thread does not block on it at once.
  changed_.notify_one();
}

template <class Storage>
bool TaskQueue<Storage>::tryPush(TaskWrapper& entry) {
  {
    std::unique_lock lock(mutex_, std::try_to_lock);
    // The entry has not been moved from yet, so the caller still owns it and can offer it
    // elsewhere.
    if (!lock.owns_lock()) return false;
    addLocked(std::move(entry));
  }
  changed_.notify_one();
  return true;
}

template <class Storage>
std::size_t TaskQueue<Storage>::size() {
  std::lock_guard lock(mutex_);
  return storage_.size();
}

// The member definitions live here, so a further storage type needs its instantiation here and its
// extern declaration in the header.
template class TaskQueue<FifoStorage>;
template class TaskQueue<PriorityQueue>;

}  // namespace avatar::tasks
