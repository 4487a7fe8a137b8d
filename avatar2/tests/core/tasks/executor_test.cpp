// The executor driven on the test's own thread: no worker threads, tasks run through
// runOneTask, time from a manual clock.
#include "core/tasks/multi_queue_task_executor.h"

#include <gtest/gtest.h>

#include <numeric>

#include "log_capture.h"
#include "testkit/manual_clock.h"

namespace avatar::tasks {
namespace {

using namespace std::chrono_literals;

bool isReady(const std::future<void>& future) { return future.wait_for(0s) == std::future_status::ready; }

class HostDrivenExecutor : public testing::Test {
 protected:
  HostDrivenExecutor() { EXPECT_TRUE(executor.start().has_value()); }

  std::uint32_t histogramTotal() {
    TaskStatistics statistics;
    executor.getStatistics(statistics);
    return std::accumulate(statistics.durationCounts.begin(), statistics.durationCounts.end(), 0u);
  }
  std::uint32_t pendingTasks() {
    TaskStatistics statistics;
    executor.getStatistics(statistics);
    return statistics.pendingTasks;
  }

  testkit::ManualClock clock;
  MultiQueueTaskExecutor executor{standardQueueGroups(0, 0), kDefaultDurationBuckets, clock};
};

TEST_F(HostDrivenExecutor, UnfinishedTaskRunsAgainUntilComplete) {
  int runs = 0;
  std::future<void> done = executor.submit(1, [&] { return ++runs == 6 ? kTaskComplete : 0; });
  for (int call = 1; call <= 5; ++call) {
    ASSERT_EQ(executor.runOneTask(), RunResult(RunOutcome::Unfinished));
    EXPECT_FALSE(isReady(done)) << "after run " << call;
    EXPECT_EQ(pendingTasks(), 1u);
    // Held back until released: a host that runs tasks until none is left stops here.
    EXPECT_EQ(executor.runOneTask(), RunResult(RunOutcome::NoTask));
    executor.releaseUnfinishedTasks();
  }
  ASSERT_EQ(executor.runOneTask(), RunResult(RunOutcome::Finished));
  EXPECT_TRUE(isReady(done));
  EXPECT_EQ(runs, 6);
  EXPECT_EQ(histogramTotal(), 6u);
  EXPECT_EQ(executor.runOneTask(), RunResult(RunOutcome::NoTask));
}

TEST_F(HostDrivenExecutor, AWaitingTaskLetsTheOthersRun) {
  bool ready = false;
  std::vector<std::string> order;
  std::future<void> waiting = executor.submit(2, [&] {
    order.push_back("waiting");
    return ready ? kTaskComplete : 0;
  });
  for (const char* name : {"first", "second"})
    executor.submit(1, [&order, name] {
      order.push_back(name);
      return kTaskComplete;
    });
  std::vector<RunOutcome> outcomes;
  for (RunResult ran = executor.runOneTask(); ran != RunResult(RunOutcome::NoTask); ran = executor.runOneTask())
    outcomes.push_back(*ran);
  EXPECT_EQ(outcomes, (std::vector<RunOutcome>{RunOutcome::Unfinished, RunOutcome::Finished, RunOutcome::Finished}));
  EXPECT_EQ(order, (std::vector<std::string>{"waiting", "first", "second"}));
  EXPECT_EQ(pendingTasks(), 1u);

  ready = true;
  executor.releaseUnfinishedTasks();
  EXPECT_EQ(executor.runOneTask(), RunResult(RunOutcome::Finished));
  EXPECT_TRUE(isReady(waiting));
  EXPECT_EQ(pendingTasks(), 0u);
}

TEST_F(HostDrivenExecutor, StopDiscardsTasksHeldBackUnfinished) {
  std::future<void> waiting = executor.submit(1, [] { return 0; });
  ASSERT_EQ(executor.runOneTask(), RunResult(RunOutcome::Unfinished));
  ASSERT_TRUE(executor.stop().has_value());
  EXPECT_THROW(waiting.get(), std::future_error);
  EXPECT_EQ(pendingTasks(), 0u);
}

TEST_F(HostDrivenExecutor, RunOneTaskTakesOneTaskPerCallMostUrgentFirst) {
  EXPECT_EQ(executor.runOneTask(), RunResult(RunOutcome::NoTask));
  std::vector<int> order;
  for (int priority : {0, 3, 1, 2})
    executor.submit(priority, [&order, priority] {
      order.push_back(priority);
      return kTaskComplete;
    });
  EXPECT_EQ(pendingTasks(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(executor.runOneTask(), RunResult(RunOutcome::Finished));
  EXPECT_EQ(order, (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(pendingTasks(), 0u);
  EXPECT_EQ(executor.runOneTask(), RunResult(RunOutcome::NoTask));
}

TEST_F(HostDrivenExecutor, ProcessDurationsFillLogarithmicBuckets) {
  const struct {
    std::chrono::nanoseconds duration;
    std::size_t bucket;
  } cases[] = {{0ns, 0}, {1ns, 0}, {2ns, 1}, {3ns, 1}, {1023ns, 9}, {1024ns, 10}, {1500ms, 30}, {3s, 31}, {100s, 31}};
  for (const auto& [duration, bucket] : cases) {
    executor.submit(0, [&, duration = duration] {
      clock.advance(duration);
      return kTaskComplete;
    });
    ASSERT_EQ(executor.runOneTask(), RunResult(RunOutcome::Finished));
    TaskStatistics statistics;
    executor.getStatistics(statistics);
    ASSERT_EQ(statistics.durationCounts.size(), 32u);
    EXPECT_GE(statistics.durationCounts[bucket], 1u) << duration.count() << " ns";
  }
  EXPECT_EQ(histogramTotal(), std::size(cases));
}

TEST_F(HostDrivenExecutor, StatisticsAreAddedIntoTheCallersRecord) {
  executor.submit(2, [] { return kTaskComplete; });
  TaskStatistics statistics;
  statistics.durationCounts = {5};
  statistics.pendingTasks = 10;
  executor.getStatistics(statistics);
  EXPECT_EQ(statistics.durationCounts.size(), 32u);
  EXPECT_EQ(statistics.durationCounts[0], 5u);
  EXPECT_EQ(statistics.pendingTasks, 11u);
}

TEST_F(HostDrivenExecutor, NotifyStepsRunInCompletionOrderOnTheCaller) {
  std::vector<std::string> notified;
  for (std::string name : {"second", "first"}) {
    executor.submit(
        name == "first" ? 2 : 1, [] { return kTaskComplete; }, [&notified, name] { notified.push_back(name); });
  }
  executor.runOneTask();
  executor.runOneTask();
  EXPECT_TRUE(notified.empty()) << "notify steps wait for processNotifications";
  executor.processNotifications();
  EXPECT_EQ(notified, (std::vector<std::string>{"first", "second"}));
  executor.processNotifications();
  EXPECT_EQ(notified.size(), 2u);
}

struct DestructionProbe final : Task {
  DestructionProbe(bool* destroyed) : Task(0, false), destroyed(destroyed) {}
  ~DestructionProbe() override { *destroyed = true; }
  std::int32_t process() override { return kTaskComplete; }
  void notify() override {}
  bool* destroyed;
};

TEST_F(HostDrivenExecutor, TaskWithoutNotifyIsDestroyedWhenItCompletes) {
  bool destroyed = false;
  executor.submit(std::make_unique<DestructionProbe>(&destroyed));
  EXPECT_FALSE(destroyed);
  executor.runOneTask();
  EXPECT_TRUE(destroyed);
}

TEST_F(HostDrivenExecutor, StopDeliversPendingNotifyStepsAndDiscardsQueuedTasks) {
  bool notified = false;
  bool processed = false;
  std::future<void> completed = executor.submit(
      1, [] { return kTaskComplete; }, [&] { notified = true; });
  executor.runOneTask();
  std::future<void> queued = executor.submit(0, [&] {
    processed = true;
    return kTaskComplete;
  });

  ASSERT_TRUE(executor.stop().has_value());
  EXPECT_TRUE(notified);
  EXPECT_FALSE(processed);
  EXPECT_NO_THROW(completed.get());
  EXPECT_THROW(queued.get(), std::future_error);
  EXPECT_EQ(pendingTasks(), 0u);
  EXPECT_EQ(executor.stop(), TaskResult(std::unexpected(TaskError::NotInitialized)));
  EXPECT_EQ(executor.start(), TaskResult(std::unexpected(TaskError::NotInitialized)))
      << "a stopped executor stays stopped";
}

TEST(TaskExecutor, StopWithoutStartIsRefused) {
  MultiQueueTaskExecutor executor(standardQueueGroups(0, 0), kDefaultDurationBuckets);
  EXPECT_EQ(executor.stop(), TaskResult(std::unexpected(TaskError::NotInitialized)));
}

TEST_F(HostDrivenExecutor, TaskOfUnknownPriorityIsRefused) {
  LogCapture log;
  std::future<void> refused = executor.submit(4, [] { return kTaskComplete; });
  EXPECT_THROW(refused.get(), std::future_error);
  EXPECT_EQ(pendingTasks(), 0u);
  EXPECT_EQ(log.texts(logger::Level::Critical),
            std::vector<std::string>{"TaskQueue::No queue for task priority 4; task discarded"});
}

TEST_F(HostDrivenExecutor, LambdaTaskFailuresCompleteTheTaskWithAMessage) {
  struct NotAnException {};
  const struct {
    TaskWrapper::LambdaTaskWrapper::Process process;
    TaskWrapper::LambdaTaskWrapper::Notify notify;
    std::vector<std::string> messages;
  } cases[] = {
      {{}, [] {}, {"TaskQueue::Lambda process invoked without `process` function! Removing from queue."}},
      {[]() -> std::int32_t { throw std::runtime_error("disk full"); },
       [] { throw std::logic_error("no entity"); },
       {"TaskQueue::Exception thrown from lambda task process call (disk full) - marking complete",
        "TaskQueue::Exception thrown from lambda task notify call (no entity)"}},
      {[]() -> std::int32_t { throw NotAnException(); },
       [] { throw NotAnException(); },
       {"TaskQueue::Unknown exception thrown from lambda task process call - marking complete",
        "TaskQueue::Unknown exception thrown from lambda task notify call"}},
  };
  for (const auto& [process, notify, messages] : cases) {
    LogCapture log;
    std::future<void> done = executor.submit(1, process, notify);
    ASSERT_EQ(executor.runOneTask(), RunResult(RunOutcome::Finished));
    EXPECT_TRUE(isReady(done));
    executor.processNotifications();
    EXPECT_EQ(log.texts(logger::Level::Critical), messages);
  }
}

TEST(LambdaTaskWrapper, EmptyNotifyMeansNoNotificationAndCallingItLogs) {
  LogCapture log;
  TaskWrapper::LambdaTaskWrapper task(2, [] { return 0; });
  EXPECT_FALSE(task.needsNotification);
  EXPECT_EQ(task.priority, 2);
  EXPECT_EQ(task.process(), 0);
  task.notify();
  EXPECT_EQ(log.texts(logger::Level::Critical),
            std::vector<std::string>{"TaskQueue::Lambda notify invoked without `notify` function!"});
}

}  // namespace
}  // namespace avatar::tasks
