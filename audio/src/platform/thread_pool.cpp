#include "platform/thread_pool.h"

#include <pthread.h>
#include <sched.h>
#include <xmmintrin.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "platform/threads.h"

namespace kyxa {
namespace {

platform::ThreadPriority priorityOf(std::int32_t level) {
  switch (level) {
    case 1: return platform::ThreadPriority::Lowest;
    case 3: return platform::ThreadPriority::Highest;
    case 4: return platform::ThreadPriority::TimeCritical;
    default: return platform::ThreadPriority::Normal;
  }
}

// Denormal inputs are kept; denormal results flush to zero when asked.
void applyFlushToZero(bool enabled) {
  unsigned csr = _mm_getcsr() & ~(0x8000u | 0x0040u);
  _mm_setcsr(enabled ? csr | 0x8000u : csr);
}

bool pinThread(std::thread& thread, std::uint64_t mask) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu = 0; cpu < 64; ++cpu) {
    if ((mask >> cpu) & 1) CPU_SET(cpu, &set);
  }
  return pthread_setaffinity_np(thread.native_handle(), sizeof(set), &set) == 0;
}

// Heap order: a before b when its priority is larger, or equal and older.
bool before(const ThreadPool::Job* a, std::uint64_t ao, const ThreadPool::Job* b, std::uint64_t bo) {
  return a->priority > b->priority || (a->priority == b->priority && ao < bo);
}

}  // namespace

// The count falls and is read under the mutex, so a waiter that sees the last job
// settle returns only after that job's settle is done with the group (the caller's
// condition woken too), and may then end the group.
void JobGroup::settle() {
  std::lock_guard lock(mutex_);
  if (pending_.fetch_sub(1) == 1) condition_.notify_all();
  if (alsoWake_) {
    alsoWake_->lock();
    alsoWake_->notifyAll();
    alsoWake_->unlock();
  }
}

void JobGroup::wait() {
  waiters_.fetch_add(1);
  {
    std::unique_lock lock(mutex_);
    condition_.wait(lock, [&] { return pending_.load() <= 0; });
  }
  waiters_.fetch_sub(1);
}

ThreadPool::ThreadPool(std::string name) : name_(std::move(name)) {}

ThreadPool::~ThreadPool() {
  // Workers started by an immediate thread count exist without start().
  if (started_ || !workers_.empty()) stop();
}

void ThreadPool::setThreadCount(std::uint64_t count, bool applyNow) {
  std::lock_guard lock(workerLock_);
  desiredThreads_ = count;
  bool stopped = false;
  {
    std::lock_guard queue(queueLock_);
    stopped = stopped_;
  }
  if (started_ || (applyNow && !stopped)) applyThreadCount();
}

bool ThreadPool::start() {
  std::lock_guard lock(workerLock_);
  {
    std::lock_guard queue(queueLock_);
    stopped_ = false;
  }
  applyThreadCount();
  started_ = true;
  return true;
}

bool ThreadPool::stop() {
  std::lock_guard lock(workerLock_);
  {
    // From here on added jobs run on the adding thread: a running job that adds one
    // (or waits for one) ends, and the workers can be joined.
    std::lock_guard queue(queueLock_);
    stopped_ = true;
  }
  started_ = false;
  joinWorkers(0);
  {
    std::lock_guard queue(queueLock_);
    cancelPendingJobs();
  }
  return true;
}

// Without the worker-list lock, which a stop holds while it joins the workers.
bool ThreadPool::stopped() {
  std::lock_guard queue(queueLock_);
  return stopped_;
}

void ThreadPool::joinWorkers(std::size_t from) {
  {
    std::lock_guard queue(queueLock_);
    for (std::size_t i = from; i < workers_.size(); ++i) workers_[i]->stop.fetch_add(1);
  }
  wake_.notify_all();
  for (std::size_t i = from; i < workers_.size(); ++i) {
    if (workers_[i]->thread.joinable()) workers_[i]->thread.join();
  }
  workers_.resize(from);
  std::lock_guard lock(indexLock_);
  std::erase_if(runningWorkers_, [&](const RunningWorker& running) { return running.index >= from; });
}

void ThreadPool::applyThreadCount() {
  const std::size_t current = workers_.size();
  if (desiredThreads_ > current) {
    for (std::size_t i = current; i < desiredThreads_; ++i) {
      auto worker = std::make_unique<Worker>();
      worker->index = i;
      Worker* self = worker.get();
      workers_.push_back(std::move(worker));
      self->thread = platform::startThread({name_, platform::ThreadPriority::Normal}, [this, self] { workerMain(*self); });
      if (affinity_ != ~std::uint64_t(0)) pinThread(self->thread, affinity_);
    }
  } else if (desiredThreads_ < current) {
    joinWorkers(desiredThreads_);
  }
}

void ThreadPool::addJob(Job* job) {
  bool runHere = false;
  {
    std::lock_guard lock(queueLock_);
    if (job->group) job->group->pending_.fetch_add(1);
    pending_.fetch_add(1);
    runHere = stopped_;
    if (!runHere) {
      queue_.push_back({job, nextOrder_++});
      for (std::size_t i = queue_.size() - 1; i > 0;) {
        const std::size_t parent = (i - 1) / 2;
        if (!before(queue_[i].job, queue_[i].order, queue_[parent].job, queue_[parent].order)) break;
        std::swap(queue_[i], queue_[parent]);
        i = parent;
      }
    }
  }
  if (!runHere) {
    wake_.notify_one();
    return;
  }
  // A stopped pool runs the job here, as a worker would, so whoever waits for it is
  // not left waiting.
  JobGroup* group = job->group;
  job->run();
  settle(group);
}

bool ThreadPool::takeJob(Entry& entry) {
  if (queue_.empty()) return false;
  entry = queue_.front();
  queue_.front() = queue_.back();
  queue_.pop_back();
  std::size_t i = 0;
  for (;;) {
    std::size_t left = 2 * i + 1, right = left + 1, first = i;
    if (left < queue_.size() && before(queue_[left].job, queue_[left].order, queue_[first].job, queue_[first].order))
      first = left;
    if (right < queue_.size() && before(queue_[right].job, queue_[right].order, queue_[first].job, queue_[first].order))
      first = right;
    if (first == i) break;
    std::swap(queue_[i], queue_[first]);
    i = first;
  }
  return true;
}

void ThreadPool::settle(JobGroup* group) {
  if (group) group->settle();
  if (pending_.fetch_sub(1) == 1) {
    std::lock_guard lock(idleMutex_);
    idleCondition_.notify_all();
  }
}

void ThreadPool::cancelPendingJobs() {
  Entry entry{};
  while (takeJob(entry)) settle(entry.job ? entry.job->group : nullptr);
}

void ThreadPool::workerMain(Worker& worker) {
  {
    std::lock_guard lock(indexLock_);
    runningWorkers_.push_back({std::this_thread::get_id(), worker.index});
  }
  applyFlushToZero(worker.flushToZeroApplied);
  for (;;) {
    Entry entry{};
    {
      std::unique_lock lock(queueLock_);
      wake_.wait(lock, [&] { return worker.stop.load() != 0 || !queue_.empty(); });
      if (worker.stop.load() != 0) break;
      takeJob(entry);
    }
    if (worker.flushToZeroApplied != flushToZero_.load()) {
      worker.flushToZeroApplied = flushToZero_.load();
      applyFlushToZero(worker.flushToZeroApplied);
    }
    if (worker.priorityApplied != priority_.load()) {
      worker.priorityApplied = priority_.load();
      platform::setCurrentThreadPriority(priorityOf(worker.priorityApplied));
    }
    if (!entry.job) continue;
    // A job may end its own record while it runs: its group is read first.
    JobGroup* group = entry.job->group;
    entry.job->run();
    settle(group);
  }
}

void ThreadPool::waitIdle() {
  if (!started_) return;
  if (pending_.load() == 0) return;
  std::unique_lock lock(idleMutex_);
  idleCondition_.wait(lock, [&] { return pending_.load() == 0; });
}

void ThreadPool::setPriority(std::int32_t level) { priority_ = level; }

bool ThreadPool::setAffinity(std::uint64_t mask) {
  std::lock_guard lock(workerLock_);
  affinity_ = mask;
  bool all = true;
  for (auto& worker : workers_) all = pinThread(worker->thread, mask) && all;
  return all;
}

std::uint64_t ThreadPool::getThreadCount() {
  std::lock_guard lock(workerLock_);
  return workers_.size();
}

// Without the worker-list lock: a job asks while a stop holds that lock to join it.
std::uint64_t ThreadPool::getCurrentThreadIndex() const {
  std::lock_guard lock(indexLock_);
  const auto self = std::this_thread::get_id();
  for (const RunningWorker& running : runningWorkers_)
    if (running.id == self) return running.index;
  return ~std::uint64_t(0);
}

std::uint64_t getProcessorCount() { return std::max(1u, std::thread::hardware_concurrency()); }

bool getTimeNanoseconds(std::int64_t& out) {
  // The offset between the wall clock and the monotonic clock, taken once.
  static const std::int64_t offset = [] {
    auto wall = std::chrono::system_clock::now().time_since_epoch();
    auto steady = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(wall - steady).count();
  }();
  out = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count() +
        offset;
  return true;
}

}  // namespace kyxa
