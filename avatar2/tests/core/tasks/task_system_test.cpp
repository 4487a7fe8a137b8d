/*
 * Runs TaskSystem mostly without normal workers, so the test thread executes normal tasks through
 * runOneTask and can check each state in between. The calls follow the host's cycle: start,
 * submit, runOneTask, then update, which delivers notifications and makes unfinished tasks
 * available again. The last tests cover the realtime worker, destruction with work still queued,
 * and lookup through a context.
 */
#include "core/tasks/task_system.h"

#include <gtest/gtest.h>

#include "core/base_context.h"

namespace avatar::tasks {
namespace {

TEST(TaskSystem, HostRunsTasksOnlyWithoutNormalWorkers) {
  TaskSystem withWorkers(2, 1, kDefaultDurationBuckets);
  EXPECT_EQ(withWorkers.getNormalThreadCount(), 2u);
  EXPECT_EQ(withWorkers.runOneTask(), RunResult(std::unexpected(TaskError::Unsupported)));

  TaskSystem hostDriven(0, 1, kDefaultDurationBuckets);
  ASSERT_TRUE(hostDriven.start().has_value());
  EXPECT_EQ(hostDriven.runOneTask(), RunResult(RunOutcome::NoTask));
  bool notified = false;
  hostDriven.getExecutor().submit(1, [] { return kTaskComplete; }, [&] { notified = true; });
  EXPECT_EQ(hostDriven.getStatistics().pendingTasks, 1u);
  EXPECT_EQ(hostDriven.runOneTask(), RunResult(RunOutcome::Finished));
  EXPECT_EQ(hostDriven.runOneTask(), RunResult(RunOutcome::NoTask));
  const TaskStatistics statistics = hostDriven.getStatistics();
  EXPECT_EQ(statistics.pendingTasks, 0u);
  EXPECT_EQ(statistics.durationCounts.size(), 32u);

  // Finishing the task does not call its notify; that waits for update, so the flag turns true
  // only after the next line.
  EXPECT_FALSE(notified);
  EXPECT_TRUE(hostDriven.update(0.016f).has_value());
  EXPECT_TRUE(notified);
}

TEST(TaskSystem, AnUnfinishedTaskRunsAgainAfterTheNextUpdate) {
  TaskSystem hostDriven(0, 1, kDefaultDurationBuckets);
  ASSERT_TRUE(hostDriven.start().has_value());
  int runs = 0;
  // The first run makes runs 1 and returns 0, which means unfinished; the second makes it 2 and
  // completes.
  hostDriven.getExecutor().submit(1, [&] { return ++runs == 2 ? kTaskComplete : 0; });
  EXPECT_EQ(hostDriven.runOneTask(), RunResult(RunOutcome::Unfinished));
  // The unfinished task still counts as pending but cannot be taken again before update.
  EXPECT_EQ(hostDriven.runOneTask(), RunResult(RunOutcome::NoTask));
  EXPECT_EQ(hostDriven.getStatistics().pendingTasks, 1u);
  EXPECT_TRUE(hostDriven.update(0.016f).has_value());
  EXPECT_EQ(hostDriven.runOneTask(), RunResult(RunOutcome::Finished));
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(hostDriven.getStatistics().pendingTasks, 0u);
}

TEST(TaskSystem, RealtimeWorkerRunsTasksAndDestructionStopsIt) {
  // Declared outside the block so that the future outlives the system and can be read after its
  // destruction.
  std::future<void> done;
  {
    TaskSystem system(0, 1, kDefaultDurationBuckets);
    ASSERT_TRUE(system.start().has_value());
    system.getExecutor().submit(3, [] { return kTaskComplete; }).get();
    // Priority 0 belongs to the normal group, which has no worker here, so the task stays queued
    // until the system is destroyed and its future then throws.
    done = system.getExecutor().submit(0, [] { return kTaskComplete; });
  }
  EXPECT_THROW(done.get(), std::future_error) << "tasks still queued are discarded";
}

TEST(TaskSystem, IsFoundInTheContextByItsInterface) {
  context::BaseContext context;
  ITaskSystem& added = context.addFacet(std::make_unique<TaskSystem>(0, 1, kDefaultDurationBuckets));
  EXPECT_EQ(&context.getFacet<ITaskSystem>(), &added);
  EXPECT_EQ(added.getNormalThreadCount(), 0u);
  context.destroyFacets();
}

}  // namespace
}  // namespace avatar::tasks
