#pragma once
// One worker thread with a queue of jobs; the thread starts with the first job.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

namespace LipSync {

class ModelWorker {
 public:
  explicit ModelWorker(std::string name) : name_(std::move(name)) {}
  // Stops the thread (jobs still queued are dropped, their futures broken) and joins it.
  ~ModelWorker();
  ModelWorker(const ModelWorker&) = delete;
  ModelWorker& operator=(const ModelWorker&) = delete;

  // Queues a job, starting the thread on the first one.
  std::future<void> submit(std::function<void()> job);
  // Runs queued jobs on the calling thread until none is left.
  void help();

  bool started() const { return thread_.joinable(); }
  const std::string& name() const { return name_; }

 private:
  void loop();
  bool takeJob(std::packaged_task<void()>& job);

  std::mutex mutex_;
  std::condition_variable condition_;
  std::deque<std::packaged_task<void()>> tasks_;
  bool stop_ = false;
  std::thread thread_;
  std::string name_;
};

}  // namespace LipSync
