#include "tasks/task_thread.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include "archive/builtin_archive.h"
#include "cache/disk_cache.h"
#include "core/log_message.h"
#include "platform/no_destructor.h"
#include "specs/fallback_specification.h"
#include "web/graph_endpoint.h"
#include "tasks/http_request_manager.h"
#include "tasks/load_asset_by_path_task.h"
#include "tasks/load_asset_task.h"

namespace kyxavatar {
namespace {

using TaskList = std::deque<std::unique_ptr<Task>>;

struct TaskQueue {
  std::mutex mutex;
  std::condition_variable wake;
  TaskList tasks;
  bool running = false;
  std::size_t requeued = 0;  // of the tasks, those the worker put back in its last pass
};

struct CompletedQueue {
  std::mutex mutex;
  TaskList tasks;
};

TaskQueue& taskQueue() {
  static platform::NoDestructor<TaskQueue> queue;
  return *queue;
}

CompletedQueue& completedQueue() {
  static platform::NoDestructor<CompletedQueue> queue;
  return *queue;
}

// Never destroyed, like everything the worker uses: a worker still running when the
// process ends finds all of it whole, and nothing of the library runs at exit.
std::thread& workerThread() {
  static platform::NoDestructor<std::thread> worker;
  return *worker;
}

// The longest sleep of a worker whose tasks all wait on requests.
constexpr int kIdleWaitMs = 250;

// Puts an unfinished task back without waking anyone.
void requeue(std::unique_ptr<Task> task) {
  TaskQueue& queue = taskQueue();
  std::lock_guard lock(queue.mutex);
  queue.tasks.push_back(std::move(task));
  queue.requeued += 1;
}

// True when a task other than the worker's own requeued ones arrived during the pass.
bool newTasksQueued() {
  TaskQueue& queue = taskQueue();
  std::lock_guard lock(queue.mutex);
  return queue.tasks.size() > queue.requeued || !queue.running;
}

void complete(std::unique_ptr<Task> task) {
  CompletedQueue& completed = completedQueue();
  std::lock_guard lock(completed.mutex);
  completed.tasks.push_back(std::move(task));
}

void TaskThreadMain(std::promise<void>& started, const std::filesystem::path& archivePath) {
  started.set_value();
  OpenBuiltinArchive(archivePath);
  BuildCacheIndex();
  BuildFallbackSpecification();
  TaskQueue& queue = taskQueue();
  for (;;) {
    TaskList batch;
    bool running;
    {
      std::unique_lock lock(queue.mutex);
      queue.wake.wait(lock, [&] { return !queue.running || !queue.tasks.empty(); });
      batch.swap(queue.tasks);
      queue.requeued = 0;
      running = queue.running;
    }
    if (batch.empty()) break;
    HttpRequestManager& manager = GetHttpRequestManager();
    manager.Poll();
    bool allWaiting = true;
    for (std::unique_ptr<Task>& task : batch) {
      if (task->Update()) {
        complete(std::move(task));
        continue;
      }
      allWaiting = allWaiting && task->WaitsOnRequest();
      if (running) requeue(std::move(task));
    }
    // Tasks left unfinished in the last pass are destroyed here with their handlers.
    if (!running) break;
    // Nothing to do but wait for the network: sleep until a transfer moves, a task is
    // queued or the worker is stopped.
    if (allWaiting && !newTasksQueued()) manager.Wait(kIdleWaitMs);
  }
  CloseBuiltinArchive();
  DestroyHttpRequestManager();
}

}  // namespace

void EnqueueTask(std::unique_ptr<Task> task) {
  TaskQueue& queue = taskQueue();
  {
    std::lock_guard lock(queue.mutex);
    queue.tasks.push_back(std::move(task));
  }
  queue.wake.notify_one();
  WakeHttpRequestManager();
}

void EnqueueLoadAssetTask(std::uint64_t assetId, std::int32_t levelOfDetail,
                          std::unique_ptr<ITaskResultHandler> handler) {
  EnqueueTask(std::make_unique<LoadAssetTask>(assetId, levelOfDetail, std::move(handler)));
}

void EnqueueLoadAssetByPathTask(std::string path, std::unique_ptr<ITaskResultHandler> handler) {
  EnqueueTask(std::make_unique<LoadAssetByPathTask>(std::move(path), std::move(handler)));
}

void StartTaskThread() {
  LoadGraphEndpointFromEnvironment();
  TaskQueue& queue = taskQueue();
  {
    std::lock_guard lock(queue.mutex);
    queue.running = true;
  }
  std::promise<void> started;
  workerThread() = std::thread(TaskThreadMain, std::ref(started), GetBuiltinArchivePath());
  started.get_future().wait();
}

void StopTaskThread() {
  TaskQueue& queue = taskQueue();
  {
    std::lock_guard lock(queue.mutex);
    queue.running = false;
  }
  queue.wake.notify_one();
  WakeHttpRequestManager();
  std::thread& worker = workerThread();
  if (worker.joinable()) worker.join();
}

bool TaskThreadRunning() { return workerThread().joinable(); }

void RunCompletedTasks() {
  TaskList finished;
  {
    CompletedQueue& completed = completedQueue();
    std::lock_guard lock(completed.mutex);
    finished.swap(completed.tasks);
  }
  for (std::unique_ptr<Task>& task : finished) {
    if (std::unique_ptr<ITaskResultHandler> handler = task->takeHandler()) handler->OnTaskComplete(task->result());
    task.reset();
  }
}

}  // namespace kyxavatar
