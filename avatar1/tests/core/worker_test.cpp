/*
 * Drives the task thread with small purpose-made tasks and follows each from the queue to its end.
 * The worker calls Update until it returns true, and the task's handler then runs on whichever
 * thread calls RunCompletedTasks, here the test's own. Handlers write what they see into a
 * Journal. Tests about requests set a factory for a fake request manager before they start the
 * thread, so no network is used.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "assets/avatar_asset.h"
#include "scripted_request_manager.h"
#include "tasks/load_asset_task.h"
#include "tasks/task_thread.h"
#include "tasks/web_request_task.h"

namespace kyxavatar {
namespace {

// What happened to the tasks of one test, seen from the host thread.
struct Journal {
  // Needs no lock, since completions run on the thread that calls RunCompletedTasks and not on the
  // worker.
  std::vector<int> completed;
  std::vector<AvatarRefCount*> results;
  int handlersDestroyed = 0;
};

class RecordingHandler final : public ITaskResultHandler {
 public:
  RecordingHandler(Journal& journal, int id) : journal_(journal), id_(id) {}
  ~RecordingHandler() override { ++journal_.handlersDestroyed; }
  void OnTaskComplete(AvatarRefCount* result) override {
    journal_.completed.push_back(id_);
    journal_.results.push_back(result);
  }

 private:
  Journal& journal_;
  int id_;
};

// Finishes at its passes-th update; never when passes is 0.
class CountingTask final : public Task {
 public:
  CountingTask(Journal& journal, int id, int passes, std::atomic<int>* updates = nullptr)
      : Task(std::make_unique<RecordingHandler>(journal, id)), passes_(passes), updates_(updates) {}
  bool Update() override {
    if (updates_) ++*updates_;
    // With passes at 3 the updates count 2, 1, 0 and the third returns true. Testing for 0 first
    // keeps an endless task from counting down into negative numbers.
    return passes_ != 0 && --passes_ == 0;
  }

 private:
  int passes_;
  // Atomic because the worker increments it while the test thread reads it; null when the test
  // doesn't count updates.
  std::atomic<int>* updates_;
};

// A download that follows the retry rule, finishing with a material on success.
class DownloadTask final : public WebRequestTask {
 public:
  DownloadTask(Journal& journal, std::atomic<bool>& succeeded)
      : WebRequestTask(std::make_unique<RecordingHandler>(journal, 0)), succeeded_(succeeded) {}
  bool Update() override {
    // Each update acts on the status reached so far and returns without blocking. A failure lands
    // in the default branch: a true result from retryAfterFailure keeps the task alive for another
    // attempt, and a false one finishes it with succeeded_ still unset.
    switch (status_) {
      case kHttpNone:
        Submit();
        return false;
      case kHttpInFlight:
        return false;
      case kHttpSucceeded:
        succeeded_ = true;
        return true;
      default:
        return !retryAfterFailure();
    }
  }
  void Submit() override {
    beginRequest();
    GetHttpRequestManager().QueueDownload(completionCallback(), std::make_shared<const std::string>("u"));
  }

 private:
  std::atomic<bool>& succeeded_;
};

class Worker : public testing::Test {
 protected:
  // The order matters: once the thread is stopped no new completions can appear, and the last ones
  // are then run while the journal they refer to still exists. Clearing the factory keeps this
  // test's manager out of the next test.
  void TearDown() override {
    StopTaskThread();
    RunCompletedTasks();
    SetHttpRequestManagerFactory(nullptr);
  }

  // Runs completions on this thread until the condition holds.
  void pumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      RunCompletedTasks();
      std::this_thread::yield();
    }
    // A failing ASSERT returns only from this helper, so the calling test carries on with its own
    // checks.
    ASSERT_TRUE(done());
  }

  Journal journal;
};

// Task 1 needs three updates and task 2 only one, so 2 is expected to complete first although it
// was queued second.
TEST_F(Worker, CompletionsRunAtThePopInTheOrderTasksFinished) {
  StartTaskThread();
  EnqueueTask(std::make_unique<CountingTask>(journal, 1, 3));
  EnqueueTask(std::make_unique<CountingTask>(journal, 2, 1));
  pumpUntil([&] { return journal.completed.size() == 2; });
  EXPECT_EQ(journal.completed, (std::vector<int>{2, 1}));
  EXPECT_EQ(journal.handlersDestroyed, 2);
}

TEST_F(Worker, TasksUnfinishedAtStopAreDestroyedWithoutCompletion) {
  // Lets the test wait until the worker has updated the task at least once, so that the stop meets
  // a task in progress and not one still waiting in the queue.
  std::atomic<int> updates{0};
  StartTaskThread();
  EnqueueTask(std::make_unique<CountingTask>(journal, 1, 0, &updates));
  while (updates == 0) std::this_thread::yield();
  StopTaskThread();
  RunCompletedTasks();
  EXPECT_TRUE(journal.completed.empty());
  // The handler is destroyed along with its task, although its OnTaskComplete was never called.
  EXPECT_EQ(journal.handlersDestroyed, 1);
}

TEST_F(Worker, TasksQueuedWhileStoppedWaitForTheNextStart) {
  StartTaskThread();
  StopTaskThread();
  EnqueueTask(std::make_unique<CountingTask>(journal, 7, 1));
  // Gives a task that wrongly ran while stopped the time to show itself before the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  RunCompletedTasks();
  EXPECT_TRUE(journal.completed.empty());
  StartTaskThread();
  pumpUntil([&] { return journal.completed.size() == 1; });
}

TEST_F(Worker, AFailedRequestIsRetriedFiveTimes) {
  using Outcome = avatar1_test::ScriptedRequestManager::Outcome;
  const struct {
    int failures;
    bool succeeds;
    std::size_t attempts;
  } cases[] = {{6, false, 6}, {5, true, 6}, {0, true, 1}};
  // One first attempt and five retries make six requests at most. With six failures the task gives
  // up and the scripted success is never reached; with five, the sixth request succeeds; with
  // none, a single request is enough.
  for (const auto& c : cases) {
    std::deque<Outcome> script(static_cast<std::size_t>(c.failures), Outcome{kHttpFailed, {}});
    script.push_back({kHttpSucceeded, "body"});
    auto* manager = new avatar1_test::ScriptedRequestManager(std::move(script));
    // The manager belongs to whoever calls the factory, and the raw pointer is kept only for
    // looking at it. The factory must be called just once for each manager, or two owners would
    // delete the same object.
    SetHttpRequestManagerFactory([manager] { return std::unique_ptr<HttpRequestManager>(manager); });
    Journal runs;
    std::atomic<bool> succeeded{false};
    StartTaskThread();
    EnqueueTask(std::make_unique<DownloadTask>(runs, succeeded));
    pumpUntil([&] { return runs.completed.size() == 1; });
    EXPECT_EQ(succeeded, c.succeeds) << c.failures;
    // Read before the stop, because the test doesn't own the manager and can't count on it
    // existing afterwards.
    EXPECT_EQ(manager->requests().size(), c.attempts) << c.failures;
    StopTaskThread();
  }
}

// Keeps every request in flight; its Wait sleeps until woken or the bound passes.
class HangingManager final : public HttpRequestManager {
 public:
  void QueueSpecificationRequest(HttpCompletion, SharedUrl) override {}
  void QueueDownload(HttpCompletion, SharedUrl) override {}
  void QueueQuery(HttpCompletion, SharedUrl) override {}
  void Poll() override { ++polls; }
  void Wait(int maxMs) override {
    std::unique_lock lock(mutex_);
    // The flag remembers a Wakeup that comes before the Wait, so it isn't lost, and it sends
    // spurious wakeups back to sleep. It is cleared afterwards so that the next Wait sleeps again.
    woken_.wait_for(lock, std::chrono::milliseconds(maxMs), [&] { return wake_; });
    wake_ = false;
  }
  void Wakeup() override {
    std::lock_guard lock(mutex_);
    wake_ = true;
    woken_.notify_one();
  }
  // Incremented through Poll while the test thread reads it, hence atomic.
  std::atomic<int> polls{0};

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  bool wake_ = false;
};

TEST_F(Worker, APendingRequestLeavesTheWorkerIdleUntilATaskArrives) {
  auto* manager = new HangingManager;
  SetHttpRequestManagerFactory([manager] { return std::unique_ptr<HttpRequestManager>(manager); });
  std::atomic<bool> succeeded{false};
  StartTaskThread();
  EnqueueTask(std::make_unique<DownloadTask>(journal, succeeded));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // A spinning worker polls thousands of times; a waiting one a few, bounded by its sleeps.
  EXPECT_LT(manager->polls.load(), 10);
  // The download never ends, so this task completes only if the waiting worker gets to it, and its
  // id 3 is the sole journal entry.
  EnqueueTask(std::make_unique<CountingTask>(journal, 3, 1));
  pumpUntil([&] { return journal.completed.size() == 1; });
  EXPECT_EQ(journal.completed, std::vector<int>{3});
}

}  // namespace
}  // namespace kyxavatar
