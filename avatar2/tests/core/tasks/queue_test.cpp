/*
 * Pushes entries of known priority through TaskQueue, drains them into a TaskBatch and compares
 * the order they come out in. The entries hold a lambda that would complete at once, but no test
 * runs it; only the priority is read. Everything stays on the test's own thread, so pop is called
 * only when the queue is stopped or still holds an entry.
 */
#include "core/tasks/task_queue.h"

#include <gtest/gtest.h>

#include "log_capture.h"

namespace avatar::tasks {
namespace {

TaskWrapper entry(std::int32_t priority) {
  return TaskWrapper(std::make_unique<TaskWrapper::LambdaTaskWrapper>(priority, [] { return kTaskComplete; }),
                     std::promise<void>());
}

std::vector<std::int32_t> priorities(const TaskBatch& batch) {
  std::vector<std::int32_t> found;
  // An entry without a task shows up as -1, which keeps its place in the list visible.
  for (const TaskWrapper& e : batch) found.push_back(e.task ? e.task->priority : -1);
  return found;
}

template <class Queue>
std::vector<std::int32_t> takeAllAfterPushing(std::initializer_list<std::int32_t> order) {
  Queue queue;
  for (std::int32_t priority : order) queue.push(entry(priority));
  TaskBatch batch;
  queue.takeAll(batch);
  return priorities(batch);
}

TEST(TaskQueue, FifoKeepsArrivalOrderAndPriorityQueueRanksByPriority) {
  EXPECT_EQ(takeAllAfterPushing<TaskQueue<FifoStorage>>({3, 1, 2}), (std::vector<std::int32_t>{3, 1, 2}));
  EXPECT_EQ(takeAllAfterPushing<TaskQueue<PriorityQueue>>({0, 2, 1, 2}), (std::vector<std::int32_t>{2, 2, 1, 0}));
}

TEST(TaskQueue, EntryWithoutTaskRanksLowestWithAnError) {
  LogCapture log;
  TaskQueue<PriorityQueue> queue;
  queue.push(TaskWrapper());
  queue.push(entry(0));
  TaskBatch batch;
  queue.takeAll(batch);
  // The entry without a task was pushed first yet leaves last, so it ranks below priority 0.
  EXPECT_EQ(priorities(batch), (std::vector<std::int32_t>{0, -1}));
  EXPECT_FALSE(log.texts(logger::Level::Critical).empty());
  EXPECT_EQ(log.texts(logger::Level::Critical).front(), "TaskQueue::No task for priority! Returning `Invalid`.");
}

TEST(TaskQueue, TakeAllAppendsToTheBatchAndReturnsEmptyOnceStopped) {
  TaskQueue<FifoStorage> queue;
  TaskBatch batch;
  batch.push_back(entry(7));
  queue.push(entry(3));
  queue.takeAll(batch);
  EXPECT_EQ(priorities(batch), (std::vector<std::int32_t>{7, 3}));

  queue.stop();
  // takeAll appends, so the entries 7 and 3 must go before emptiness says anything about the
  // stopped queue.
  batch.clear();
  queue.takeAll(batch);
  EXPECT_TRUE(batch.empty());
  EXPECT_FALSE(queue.pop().has_value());
}

TEST(TaskQueue, TryPopTakesOneEntryWithoutWaitingAndCallsTheAddedCallback) {
  TaskQueue<PriorityQueue> queue;
  int added = 0;
  queue.setTaskAddedCallback([&] { ++added; });
  EXPECT_FALSE(queue.tryPop().has_value());
  TaskWrapper low = entry(0);
  EXPECT_TRUE(queue.tryPush(low));
  queue.push(entry(2));
  // tryPush and push each count once, and the failed tryPop before them adds nothing.
  EXPECT_EQ(added, 2);
  EXPECT_EQ(queue.tryPop()->task->priority, 2);
  EXPECT_EQ(queue.pop()->task->priority, 0);
  EXPECT_FALSE(queue.tryPop().has_value());
}

}  // namespace
}  // namespace avatar::tasks
