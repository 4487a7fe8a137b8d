#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/locks.h"

namespace kyxa {

// Lets a caller wait for a set of jobs. A job settles its group once it has run or
// once a stop dropped it, so a wait always ends.
class JobGroup {
 public:
  void wait();
  std::int32_t pending() const { return pending_.load(); }
  // A condition of the caller's, woken under its own lock whenever a job of the group
  // settles: for a caller that waits on it for other news as well.
  void alsoWake(Condition* condition) { alsoWake_ = condition; }

 private:
  friend class ThreadPool;
  void settle();  // one job of the group ran or was dropped
  std::atomic<std::int32_t> pending_{0};
  std::atomic<std::int32_t> waiters_{0};
  std::mutex mutex_;
  std::condition_variable condition_;
  Condition* alsoWake_ = nullptr;
};

// A fixed set of worker threads taking jobs from one priority queue: larger
// priorities first, first in first out among equal ones. The pool never owns a
// job; the caller keeps it alive until it has run or been dropped.
class ThreadPool {
 public:
  class Job {
   public:
    virtual ~Job() = default;
    virtual void run() = 0;
    JobGroup* group = nullptr;
    float priority = 0.0f;
  };

  explicit ThreadPool(std::string name);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Records the count; applies it at once when started, or when applyNow is set and
  // the pool was never stopped (a stopped pool stays without workers until started).
  void setThreadCount(std::uint64_t count, bool applyNow);
  bool start();
  // Joins every worker (a running job finishes) and drops the queued jobs, settling
  // their groups. Until the next start, added jobs run at once on the adding thread.
  bool stop();
  // True from a stop until the next start: added jobs then run on the adding thread.
  bool stopped();
  // Queues a job; a pool that was never started keeps it until it has workers.
  void addJob(Job* job);
  void waitIdle();
  // Levels: 1 lowest, 3 highest, 4 time-critical, any other normal. Workers take
  // the level up before their next job.
  void setPriority(std::int32_t level);
  bool setAffinity(std::uint64_t mask);
  std::uint64_t getAffinity() const { return affinity_; }
  std::uint64_t getThreadCount();
  // The calling worker's index, or all ones for a thread outside the pool.
  std::uint64_t getCurrentThreadIndex() const;
  void setFlushToZero(bool enabled) { flushToZero_ = enabled; }

 private:
  struct Worker {
    std::thread thread;
    std::uint64_t index = 0;
    std::atomic<std::uint32_t> stop{0};
    bool flushToZeroApplied = true;
    std::int32_t priorityApplied = -1;
  };
  struct Entry {
    Job* job;
    std::uint64_t order;
  };
  struct RunningWorker {
    std::thread::id id;
    std::uint64_t index;
  };

  void applyThreadCount();
  void workerMain(Worker& worker);
  void joinWorkers(std::size_t from);
  void cancelPendingJobs();  // with the queue lock held
  bool takeJob(Entry& entry);  // with the queue lock held
  void settle(JobGroup* group);

  std::string name_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<Entry> queue_;  // binary heap
  std::condition_variable wake_;  // with queueLock_: a job was queued or a worker must stop
  std::atomic<std::int32_t> pending_{0};
  std::mutex idleMutex_;
  std::condition_variable idleCondition_;
  std::recursive_mutex workerLock_;
  // The workers' thread ids, each entered before its first job and left once joined:
  // read by getCurrentThreadIndex, which a job may call while a stop holds workerLock_.
  mutable std::mutex indexLock_;
  std::vector<RunningWorker> runningWorkers_;
  std::mutex queueLock_;
  std::atomic<std::int32_t> priority_{0};
  std::uint64_t affinity_ = ~std::uint64_t(0);
  std::uint64_t nextOrder_ = 0;
  std::atomic<bool> flushToZero_{true};
  std::uint64_t desiredThreads_ = 0;
  std::atomic<bool> started_{false};
  bool stopped_ = false;  // with queueLock_: stop() ran and no start() since
};

// Logical processors of the machine (at least 1).
std::uint64_t getProcessorCount();
// Nanoseconds since 1970-01-01 UTC advancing with the monotonic clock.
bool getTimeNanoseconds(std::int64_t& out);

}  // namespace kyxa
