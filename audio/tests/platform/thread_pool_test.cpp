#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "direct_renderer/hrtf_data_set.h"
#include "geometric/direction_sets.h"
#include "platform/frequency_bands.h"
#include "platform/locks.h"
#include "platform/thread_pool.h"
#include "support/ends_in_time.h"

namespace {

using kyxa::JobGroup;
using kyxa::ThreadPool;

struct Recorder {
  std::mutex mutex;
  std::vector<int> order;
};

struct RecordingJob : ThreadPool::Job {
  RecordingJob(Recorder& r, int id, float p, JobGroup* g) : recorder(r), label(id) {
    priority = p;
    group = g;
  }
  void run() override {
    std::lock_guard lock(recorder.mutex);
    recorder.order.push_back(label);
  }
  Recorder& recorder;
  int label;
};

TEST(ThreadPool, RunsByPriorityThenInOrderOfArrival) {
  ThreadPool pool("KYXA Worker");
  pool.setThreadCount(1, false);
  Recorder recorder;
  JobGroup group;
  std::vector<RecordingJob> jobs;
  jobs.reserve(4);
  float priorities[] = {1, 3, 3, 2};
  for (int i = 0; i < 4; ++i) jobs.emplace_back(recorder, i, priorities[i], &group);
  for (auto& job : jobs) pool.addJob(&job);
  EXPECT_EQ(group.pending(), 4);
  EXPECT_EQ(pool.getThreadCount(), 0u);
  pool.start();
  group.wait();
  pool.waitIdle();
  EXPECT_EQ(recorder.order, (std::vector<int>{1, 2, 3, 0}));
}

TEST(ThreadPool, StopDropsQueuedJobsAndSettlesTheirGroups) {
  ThreadPool pool("KYXA Update");
  Recorder recorder;
  JobGroup group;
  RecordingJob a(recorder, 1, 0, &group), b(recorder, 2, 0, &group);
  pool.addJob(&a);
  pool.addJob(&b);
  pool.start();  // no workers: the jobs stay queued
  pool.stop();
  group.wait();
  EXPECT_EQ(group.pending(), 0);
  EXPECT_TRUE(recorder.order.empty());
}

struct IndexJob : ThreadPool::Job {
  explicit IndexJob(ThreadPool& p) : pool(p) {}
  void run() override { index = pool.getCurrentThreadIndex(); }
  ThreadPool& pool;
  std::uint64_t index = 99;
};

TEST(ThreadPool, ThreadCountsApplyWhenStartedAndWorkersKnowTheirIndex) {
  ThreadPool pool("KYXA MeshWorker");
  pool.setThreadCount(3, false);
  EXPECT_EQ(pool.getThreadCount(), 0u);
  pool.start();
  EXPECT_EQ(pool.getThreadCount(), 3u);
  EXPECT_EQ(pool.getCurrentThreadIndex(), ~std::uint64_t(0));
  JobGroup group;
  IndexJob job(pool);
  job.group = &group;
  pool.addJob(&job);
  group.wait();
  EXPECT_LT(job.index, 3u);
  pool.setThreadCount(1, false);
  EXPECT_EQ(pool.getThreadCount(), 1u);
  EXPECT_TRUE(pool.setAffinity(1));
  EXPECT_EQ(pool.getAffinity(), 1u);
}

TEST(ThreadPool, WorkersOfAnImmediateCountRunJobsAndEndWithThePool) {
  auto pool = std::make_unique<ThreadPool>("KYXA MeshWorker");
  pool->setThreadCount(2, true);  // never started, as the mesh workers are
  EXPECT_EQ(pool->getThreadCount(), 2u);
  JobGroup group;
  IndexJob job(*pool);
  job.group = &group;
  pool->addJob(&job);
  group.wait();
  EXPECT_LT(job.index, 2u);
  pool.reset();  // joins the workers instead of leaving them waiting
}

// A job that ends its own record while it runs, as the engine's deleters do.
struct SelfDeletingJob : ThreadPool::Job {
  void run() override { delete this; }
};

TEST(ThreadPool, AJobMayEndItsOwnRecord) {
  ThreadPool pool("self");
  pool.setThreadCount(1, false);
  ASSERT_TRUE(pool.start());
  JobGroup group;
  for (int i = 0; i < 4; ++i) {
    auto* job = new SelfDeletingJob;
    job->group = &group;
    pool.addJob(job);
  }
  group.wait();
  EXPECT_EQ(group.pending(), 0);
  pool.stop();
}

// What happens to work in a pool that stops: the stop of a context's pools on a
// destroy (or at any time) while jobs run, are queued, or are still to be added.

// Holds its worker until released, then records on which thread it ran.
struct HoldingJob : ThreadPool::Job {
  void run() override {
    started = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ranOn = std::this_thread::get_id();
  }
  std::atomic<bool> started{false}, release{false};
  std::thread::id ranOn;
};

// A waiter that sleeps on a condition of its own, as the tracer's collector does,
// wakes when a stop drops the group's last job.
TEST(ThreadPoolStop, ACancelledJobWakesTheWaitersOfItsGroup) {
  ThreadPool pool("KYXA Worker");
  pool.start();  // no workers: the jobs stay queued
  kyxa::Condition condition;
  ASSERT_TRUE(condition.create());
  JobGroup group;
  group.alsoWake(&condition);
  Recorder recorder;
  RecordingJob a(recorder, 1, 0, &group), b(recorder, 2, 0, &group);
  pool.addJob(&a);
  pool.addJob(&b);
  std::atomic<bool> waiting{false};
  EXPECT_TRUE(endsInTime([&] {
    std::thread waiter([&] {
      condition.lock();
      waiting = true;
      while (group.pending() != 0) condition.wait();
      condition.unlock();
    });
    while (!waiting) std::this_thread::yield();
    condition.lock();  // the waiter sleeps now
    condition.unlock();
    pool.stop();
    waiter.join();
  }));
  EXPECT_TRUE(recorder.order.empty());
  condition.destroy();
}

// After a stop a job runs at once on the adding thread, so a running job that queues
// more and waits for them ends, and its worker can be joined.
TEST(ThreadPoolStop, AStoppedPoolRunsAddedJobsOnTheAddingThread) {
  ThreadPool pool("KYXA Update");
  pool.setThreadCount(1, false);
  pool.start();
  pool.stop();
  Recorder recorder;
  JobGroup group;
  RecordingJob job(recorder, 7, 0, &group);
  pool.addJob(&job);
  EXPECT_EQ(recorder.order, (std::vector<int>{7}));
  EXPECT_EQ(group.pending(), 0);
  pool.waitIdle();
}

// A job that stops its own pool's neighbour, as an update does with the tracer's pool.
TEST(ThreadPoolStop, AJobThatAddsWorkWhileItsPoolStopsEnds) {
  ThreadPool updates("KYXA Update"), workers("KYXA Worker");
  updates.setThreadCount(1, false);
  workers.setThreadCount(2, false);
  updates.start();
  workers.start();
  struct Update : ThreadPool::Job {
    ThreadPool* workers = nullptr;
    std::atomic<bool> started{false}, release{false};
    void run() override {
      started = true;
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Recorder recorder;
      JobGroup traced;
      std::vector<RecordingJob> jobs;
      jobs.reserve(8);
      for (int i = 0; i < 8; ++i) jobs.emplace_back(recorder, i, 1, &traced);
      for (auto& job : jobs) workers->addJob(&job);
      traced.wait();
    }
  } update;
  update.workers = &workers;
  updates.addJob(&update);
  while (!update.started) std::this_thread::yield();
  EXPECT_TRUE(endsInTime([&] {
    workers.stop();
    update.release = true;
    updates.stop();
  }));
}

// A job asks for its worker index while a stop holds the worker list to join it.
TEST(ThreadPoolStop, AJobAskingItsIndexWhileThePoolStopsEnds) {
  ThreadPool pool("KYXA Worker");
  pool.setThreadCount(2, false);
  pool.start();
  struct Asking : HoldingJob {
    ThreadPool* pool = nullptr;
    std::uint64_t index = 99;
    void run() override {
      HoldingJob::run();
      index = pool->getCurrentThreadIndex();
    }
  } job;
  job.pool = &pool;
  pool.addJob(&job);
  while (!job.started) std::this_thread::yield();
  EXPECT_TRUE(endsInTime([&] {
    std::thread stopper([&] { pool.stop(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the stop holds the list
    job.release = true;
    stopper.join();
  }));
  EXPECT_LT(job.index, 2u);
}

// A thread count applied at once starts a pool that was never started (the mesh
// workers), never one that was stopped; only start() does.
TEST(ThreadPoolStop, AThreadCountNeverRestartsAStoppedPool) {
  ThreadPool pool("KYXA Worker");
  pool.setThreadCount(1, false);
  pool.start();
  pool.stop();
  pool.setThreadCount(4, true);
  EXPECT_EQ(pool.getThreadCount(), 0u);
  pool.start();
  EXPECT_EQ(pool.getThreadCount(), 4u);
  JobGroup group;
  HoldingJob job;
  job.group = &group;
  job.release = true;
  pool.addJob(&job);
  group.wait();
  EXPECT_NE(job.ranOn, std::this_thread::get_id());  // queued again once started
  pool.stop();
}

// Nothing of the library runs at exit: a job of a pool nobody stopped still finds the
// tables whole while the process ends (exit handlers registered before the tables were
// built run after the tables' destructors would have).
std::atomic<bool> tablesRead{false};
std::vector<float> bandsBefore;
std::vector<float> directionsBefore;

std::vector<float> readBands() {
  const kyxa::FrequencyBands& bands = kyxa::engineBands();
  std::vector<float> values;
  for (std::int32_t i = 0; i < bands.count(); ++i) values.insert(values.end(), {bands.centre(i), bands.edge(i)});
  return values;
}

std::vector<float> readDirections() {
  std::uint64_t count = 0;
  const float* values = kyxa::directionSet(3, count);
  return {values, values + 3 * count};
}

void checkTablesAtExit() {
  const bool whole = readBands() == bandsBefore && readDirections() == directionsBefore &&
                     KyxHQ::builtinHRTFDataSet().ringCount == 21;
  std::fputs(whole ? "the tables were whole at exit\n" : "a table was destroyed at exit\n", stderr);
}

struct ReadingTables : ThreadPool::Job {
  void run() override {
    for (;;) {
      readBands();
      readDirections();
      tablesRead = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

[[noreturn]] void exitWhileAJobReadsTheTables() {
  std::atexit(checkTablesAtExit);
  bandsBefore = readBands();
  directionsBefore = readDirections();
  auto* pool = new ThreadPool("KYXA Exit");
  pool->setThreadCount(1, false);
  pool->start();
  pool->addJob(new ReadingTables);
  while (!tablesRead) std::this_thread::yield();
  std::exit(0);
}

TEST(ThreadPoolAtExit, TablesOutliveTheProcessEnd) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process that built no table yet
  EXPECT_EXIT(exitWhileAJobReadsTheTables(), ::testing::ExitedWithCode(0), "the tables were whole at exit");
}

TEST(PlatformClock, TimeDoesNotGoBackwards) {
  std::int64_t a = 0, b = 0;
  ASSERT_TRUE(kyxa::getTimeNanoseconds(a));
  ASSERT_TRUE(kyxa::getTimeNanoseconds(b));
  EXPECT_LE(a, b);
  EXPECT_GT(a, std::int64_t(1600000000) * 1000000000);
  EXPECT_GE(kyxa::getProcessorCount(), 1u);
}

struct SignalJob : ThreadPool::Job {
  SignalJob(kyxa::Condition& c, bool& f) : condition(c), flag(f) {}
  void run() override {
    condition.lock();
    flag = true;
    condition.notifyAll();
    condition.unlock();
  }
  kyxa::Condition& condition;
  bool& flag;
};

TEST(Locks, MutexIsRecursiveAndConditionWakesItsWaiter) {
  kyxa::Mutex mutex;
  ASSERT_TRUE(mutex.create());
  mutex.lock();
  mutex.lock();
  {
    kyxa::MutexUnlockGuard inner(mutex);
  }
  mutex.unlock();
  mutex.destroy();
  EXPECT_FALSE(mutex.valid());

  kyxa::Condition condition;
  ASSERT_TRUE(condition.create());
  bool signalled = false;
  ThreadPool pool("KYXA Worker");
  pool.setThreadCount(1, false);
  pool.start();
  SignalJob job(condition, signalled);
  condition.lock();
  pool.addJob(&job);
  while (!signalled) condition.wait();
  condition.unlock();
  pool.waitIdle();
  condition.destroy();
  EXPECT_TRUE(signalled);
}

}  // namespace
