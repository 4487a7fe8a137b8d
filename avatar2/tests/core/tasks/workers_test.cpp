// The executor with its worker threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "platform/threads.h"
#include "core/tasks/multi_queue_task_executor.h"
#include "testkit/manual_clock.h"
#include "testkit/thread_names.h"

namespace avatar::tasks {
namespace {

using namespace std::chrono_literals;

// Threads of the process that carry a worker's name.
std::size_t workerThreadCount() {
  const auto names = testkit::threadNames();
  return std::size_t(std::count(names.begin(), names.end(), "Avatar Task Thr"));
}

// Holds a worker inside a task until released, so that later submissions queue up.
class Gate {
 public:
  std::future<void> occupy(TaskExecutorInterface& executor, std::int32_t priority) {
    std::future<void> done = executor.submit(priority, [this] {
      entered_.set_value();
      open_.wait();
      return kTaskComplete;
    });
    entered_.get_future().wait();
    return done;
  }
  void release() { release_.set_value(); }

 private:
  std::promise<void> entered_;
  std::promise<void> release_;
  std::shared_future<void> open_ = release_.get_future().share();
};

// Tasks that record the order they ran in.
class Recorder {
 public:
  std::future<void> submit(TaskExecutorInterface& executor, std::int32_t priority, int id) {
    return executor.submit(priority, [this, id] {
      std::lock_guard lock(mutex_);
      order_.push_back(id);
      return kTaskComplete;
    });
  }
  std::vector<int> order() {
    std::lock_guard lock(mutex_);
    return order_;
  }

 private:
  std::mutex mutex_;
  std::vector<int> order_;
};

class Workers : public testing::Test {
 protected:
  void TearDown() override { (void)executor.stop(); }
  MultiQueueTaskExecutor executor{standardQueueGroups(1, 1), kDefaultDurationBuckets};
};

// Runs tasks (priority, id) queued while a worker of the group of gatePriority is busy.
std::vector<int> orderOfTasksQueuedBehindABusyWorker(
    TaskExecutorInterface& executor, std::int32_t gatePriority,
    const std::vector<std::pair<std::int32_t, int>>& tasks) {
  Gate gate;
  Recorder recorder;
  std::future<void> busy = gate.occupy(executor, gatePriority);
  std::vector<std::future<void>> done;
  for (const auto& [priority, id] : tasks) done.push_back(recorder.submit(executor, priority, id));
  gate.release();
  for (auto& future : done) future.get();
  return recorder.order();
}

TEST_F(Workers, NormalBatchRunsMostUrgentFirstAndRealtimeInSubmissionOrder) {
  ASSERT_TRUE(executor.start().has_value());
  EXPECT_EQ(orderOfTasksQueuedBehindABusyWorker(executor, 0, {{0, 0}, {2, 2}, {1, 1}}), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(orderOfTasksQueuedBehindABusyWorker(executor, 3, {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}),
            (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(Workers, ProcessRunsOnANamedWorkerAndNotifyOnTheUpdatingThread) {
  ASSERT_TRUE(executor.start().has_value());
  std::string normalName, realtimeName, osName;
  std::thread::id processThread, notifyThread;
  executor
      .submit(
          1,
          [&] {
            normalName = platform::currentThreadName();
            osName = platform::osThreadName();
            processThread = std::this_thread::get_id();
            return kTaskComplete;
          },
          [&] { notifyThread = std::this_thread::get_id(); })
      .get();
  executor.submit(3, [&] {
            realtimeName = platform::currentThreadName();
            return kTaskComplete;
          }).get();
  EXPECT_EQ(normalName, "Avatar Task Thread: normal");
  EXPECT_EQ(realtimeName, "Avatar Task Thread: realtime");
  EXPECT_EQ(osName, "Avatar Task Thr");
  EXPECT_NE(processThread, std::this_thread::get_id());
  EXPECT_EQ(notifyThread, std::thread::id()) << "notify waits for processNotifications";
  executor.processNotifications();
  EXPECT_EQ(notifyThread, std::this_thread::get_id());
}

struct DestroyedOn final : Task {
  explicit DestroyedOn(std::promise<std::thread::id>& where) : Task(1, false), where(where) {}
  ~DestroyedOn() override { where.set_value(std::this_thread::get_id()); }
  std::int32_t process() override { return kTaskComplete; }
  void notify() override {}
  std::promise<std::thread::id>& where;
};

TEST_F(Workers, TaskWithoutNotifyIsDestroyedOnItsWorker) {
  ASSERT_TRUE(executor.start().has_value());
  std::promise<std::thread::id> where;
  executor.submit(std::make_unique<DestroyedOn>(where));
  EXPECT_NE(where.get_future().get(), std::this_thread::get_id());
}

TEST_F(Workers, StartTwiceStartsTheThreadsOnce) {
  ASSERT_TRUE(executor.start().has_value());
  ASSERT_TRUE(executor.start().has_value());
  // Each worker names itself first thing; a task on each group waits for that.
  executor.submit(0, [] { return kTaskComplete; }).get();
  executor.submit(3, [] { return kTaskComplete; }).get();
  EXPECT_EQ(workerThreadCount(), 2u);
}

// Two tasks queued while both workers of the group are busy: when the first worker
// comes free it takes one of them, and the other is left for the second worker, so
// the two run side by side (the first waits until the second has started).
TEST(WorkersShare, TasksQueuedTogetherRunOnDifferentWorkers) {
  MultiQueueTaskExecutor executor(standardQueueGroups(2, 1), kDefaultDurationBuckets);
  ASSERT_TRUE(executor.start().has_value());
  Gate first, second;
  std::future<void> firstBusy = first.occupy(executor, 1);
  std::future<void> secondBusy = second.occupy(executor, 1);

  std::promise<void> laterStarted;
  std::shared_future<void> laterHasStarted = laterStarted.get_future().share();
  std::atomic<int> started{0};
  bool sideBySide = false;
  std::thread::id waiterThread, laterThread;
  const auto task = [&] {
    if (started.fetch_add(1) == 0) {
      waiterThread = std::this_thread::get_id();
      // Bounded only so that a worker that took both tasks fails the test instead of
      // hanging it: the other worker starts the second task as soon as it is free.
      sideBySide = laterHasStarted.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    } else {
      laterThread = std::this_thread::get_id();
      laterStarted.set_value();
    }
    return kTaskComplete;
  };
  std::future<void> one = executor.submit(1, task);
  std::future<void> two = executor.submit(1, task);
  first.release();
  // The first worker is now inside one of the two tasks, waiting for the other.
  while (started.load() == 0) std::this_thread::yield();
  second.release();
  one.get();
  two.get();
  firstBusy.get();
  secondBusy.get();
  EXPECT_TRUE(sideBySide) << "one worker took both tasks";
  EXPECT_NE(waiterThread, laterThread);
  EXPECT_TRUE(executor.stop().has_value());
}

TEST(WorkersRetry, UnfinishedTaskWaitsInsteadOfSpinning) {
  testkit::ManualClock clock(testkit::ManualClock::Sleep::Blocks);
  MultiQueueTaskExecutor executor(standardQueueGroups(1, 1), kDefaultDurationBuckets, clock);
  ASSERT_TRUE(executor.start().has_value());

  std::mutex mutex;
  std::condition_variable ran;
  int runs = 0;
  bool finish = false;
  std::future<void> done = executor.submit(0, [&] {
    std::lock_guard lock(mutex);
    ++runs;
    ran.notify_all();
    return finish ? kTaskComplete : 0;
  });
  auto waitForRuns = [&](int count) {
    std::unique_lock lock(mutex);
    ran.wait(lock, [&] { return runs >= count; });
  };

  waitForRuns(1);
  clock.waitForSleepers(1);
  EXPECT_EQ(runs, 1) << "the worker pauses after a batch that finished nothing";
  clock.advance(TaskExecutorBase::kRetryPause);
  waitForRuns(2);
  clock.waitForSleepers(1);
  EXPECT_EQ(runs, 2);

  {
    std::lock_guard lock(mutex);
    finish = true;
  }
  clock.advance(TaskExecutorBase::kRetryPause);
  done.get();
  EXPECT_EQ(runs, 3);
  EXPECT_TRUE(executor.stop().has_value());
}

}  // namespace
}  // namespace avatar::tasks
