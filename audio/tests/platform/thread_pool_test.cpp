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

// A job still running when the process exits, in a pool of a context the host never
// destroyed (neither is ever freed).
std::atomic<bool> exitJobStarted{false}, exitJobEnded{false};
struct JobRunningAtExit : ThreadPool::Job {
  void run() override {
    exitJobStarted = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    exitJobEnded = true;
  }
};

// Registered before the table is built, so it runs at exit after the table is gone.
void reportAtExit() {
  std::fputs(exitJobEnded ? "the job ended before the table went\n" : "the table went while a job ran\n", stderr);
}

[[noreturn]] void exitWhileAJobRuns(const std::function<void()>& buildTable) {
  std::atexit(reportAtExit);
  buildTable();
  auto* pool = new ThreadPool("KYXA Exit");
  pool->setThreadCount(1, false);
  pool->start();
  pool->addJob(new JobRunningAtExit);
  while (!exitJobStarted) std::this_thread::yield();
  std::exit(0);
}

// The library's tables that jobs read outlive, at exit, every pool's running job.
TEST(ThreadPoolAtExit, EveryPoolStopsBeforeATableItsJobsReadIsDestroyed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process that built no table yet
  const std::pair<const char*, std::function<void()>> tables[] = {
      {"engine bands", [] { kyxa::engineBands(); }},
      {"direction sets", [] {
         std::uint64_t count = 0;
         kyxa::directionSet(3, count);
       }},
      {"built-in HRTF set", [] { KyxHQ::builtinHRTFDataSet(); }},
  };
  for (const auto& [name, build] : tables) {
    SCOPED_TRACE(name);
    EXPECT_EXIT(exitWhileAJobRuns(build), ::testing::ExitedWithCode(0), "the job ended before the table went");
  }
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
