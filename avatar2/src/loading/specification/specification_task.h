#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "loading/specification/specification_response.h"
#include "loading/http/manager.h"
#include "core/tasks/task.h"

namespace asset::specification {
class IManifest;
}
namespace avatar::tasks {
class ITaskSystem;
}

namespace asset::specification {

enum class TaskState : std::int32_t { Start = 0, AwaitingResponse = 1, ResponseReceived = 2, Done = 3 };
enum class TaskResult : std::int32_t { Success = 0, RequestFailed = 1, ParseFailed = 2, NoAvatar = 3, Cancelled = 4 };
enum class TaskKind : std::int32_t { LoadSpecification = 0, AvatarExists = 1, AvatarChanged = 2 };

// Whose avatar a task asks for, and how.
struct TaskTarget {
  std::int32_t entityId = 0;  // 0 for the avatar-exists query
  std::uint64_t userId = 0;
  std::uint32_t graph = 0;
  std::string profile;
  kyxAvatar2EntityLoadSettings loadSettings{};
  kyxAvatar2RequestId requestId = 0;  // the load request of a user load, 0 for the queries
};

// What the task came to, read once it is done.
struct TaskOutcome {
  TaskResult result = TaskResult::Success;
  std::string message;
  std::int64_t responseCode = 0;
  std::size_t responseLength = 0;
  ResponseValues values;
};

// One specification request: builds the request text, sends it through the HTTP manager,
// waits for the answer, reads it, and reports on the main thread through onComplete. The
// process step (a worker) and the HTTP completion (the manager's thread) meet in the
// task's fields, which its own lock guards.
class SpecificationBaseTask : public avatar::tasks::Task {
 public:
  explicit SpecificationBaseTask(TaskTarget target);
  // The entity leaves the set of live tasks.
  ~SpecificationBaseTask() override;

  // Hands the task to the task system at priority 0; it knows itself from then on.
  static void submit(avatar::tasks::ITaskSystem& tasks, const std::shared_ptr<SpecificationBaseTask>& task);
  // Lets the task know itself without the task system (the first step of a user load
  // runs before the task is handed over).
  static void bindSelf(const std::shared_ptr<SpecificationBaseTask>& task) { task->weakSelf_ = task; }

  std::int32_t process() override;
  void notify() override;
  virtual void onComplete() = 0;
  virtual TaskKind kind() const = 0;

  TaskState state() const;
  TaskOutcome outcome() const;
  const TaskTarget& target() const { return target_; }

 private:
  void start();
  void checkEntity();
  void readResponse();
  void complete(avatar::http::IRequest& request);
  void finish(TaskResult result);
  avatar::http::RequestCallback completion();

  const TaskTarget target_;
  const std::string accessToken_;
  std::weak_ptr<SpecificationBaseTask> weakSelf_;
  mutable std::mutex fieldsLock_;
  std::string uri_;
  TaskState state_ = TaskState::Start;
  TaskResult result_ = TaskResult::Success;
  std::string message_;
  avatar::http::RequestId httpRequestId_ = 0;
  std::int64_t responseCode_ = 0;
  std::string responseBody_;
  std::size_t responseLength_ = 0;
  ResponseValues values_;
};

// A user's avatar loaded into an entity.
class LoadSpecificationTask final : public SpecificationBaseTask {
 public:
  LoadSpecificationTask(TaskTarget target, const asset::specification::IManifest* manifest)
      : SpecificationBaseTask(std::move(target)), manifest_(manifest) {}
  void onComplete() override;
  TaskKind kind() const override { return TaskKind::LoadSpecification; }

 private:
  const asset::specification::IManifest* manifest_;
};

// A question whose answer reaches the host through the request controller.
class ControllerQueryTask : public SpecificationBaseTask {
 public:
  ControllerQueryTask(TaskTarget target, kyxAvatar2RequestId controllerId)
      : SpecificationBaseTask(std::move(target)), controllerId_(controllerId) {}

 protected:
  const kyxAvatar2RequestId controllerId_;
};

// Whether a user has an avatar.
class AvatarExistsTask final : public ControllerQueryTask {
 public:
  using ControllerQueryTask::ControllerQueryTask;
  void onComplete() override;
  TaskKind kind() const override { return TaskKind::AvatarExists; }
};

// Whether the avatar loaded into an entity changed on the server.
class AvatarChangedTask final : public ControllerQueryTask {
 public:
  using ControllerQueryTask::ControllerQueryTask;
  void onComplete() override;
  TaskKind kind() const override { return TaskKind::AvatarChanged; }
};

}  // namespace asset::specification
