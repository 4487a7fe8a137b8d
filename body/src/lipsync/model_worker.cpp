/*
 * Runs queued jobs in order on one lazily started thread, while callers may take jobs from the
 * same queue through help. The mutex guards the queue and the stop flag, and a job's exception
 * ends up in its future.
 */
#include "lipsync/model_worker.h"

#include "platform/threads.h"

namespace LipSync {

ModelWorker::~ModelWorker() {
  {
    // Setting the flag under the lock keeps the worker from missing it between its check and its
    // wait.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  condition_.notify_one();
  if (thread_.joinable()) thread_.join();
}

std::future<void> ModelWorker::submit(std::function<void()> job) {
  std::packaged_task<void()> task(std::move(job));
  std::future<void> future = task.get_future();
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
  }
  condition_.notify_one();
  return future;
}

bool ModelWorker::takeJob(std::packaged_task<void()>& job) {
  std::lock_guard lock(mutex_);
  if (tasks_.empty()) return false;
  job = std::move(tasks_.front());
  tasks_.pop_front();
  return true;
}

void ModelWorker::help() {
  std::packaged_task<void()> job;
  while (takeJob(job)) job();
}

void ModelWorker::loop() {
  platform::setCurrentThreadName(name_);
  std::unique_lock lock(mutex_);
  while (true) {
    if (stop_) return;
    if (tasks_.empty()) {
      condition_.wait(lock);
      continue;
    }
    std::packaged_task<void()> job = std::move(tasks_.front());
    tasks_.pop_front();
    // Jobs run unlocked, so submit and help can use the queue meanwhile.
    lock.unlock();
    job();
    lock.lock();
  }
}

}  // namespace LipSync
