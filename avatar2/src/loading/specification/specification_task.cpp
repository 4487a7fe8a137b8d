/*
 * Runs one specification request as a state machine. A process step sends the HTTP request, the
 * network callback stores the answer, a later step parses it, and notify logs the result and hands
 * over to the subclass's onComplete. The callback and the steps share the task's fields under
 * fieldsLock_, while the module's state is reached under the shared module lock. A task has to be
 * started through submit, which binds the weak self reference that process, notify and the
 * callback depend on.
 */
#include "loading/specification/specification_task.h"

#include <atomic>
#include <shared_mutex>

#include "core/context.h"
#include "core/context_info.h"
#include "core/system_state.h"
#include "logger/logger.h"
#include "loading/specification/specification_events.h"
#include "loading/specification/specification_module.h"
#include "loading/specification/specification_request_text.h"
#include "entities/entity.h"
#include "core/tasks/task_system.h"

namespace asset::specification {

namespace {

// The request texts fit buffers of this many bytes, their terminating NUL included.
constexpr std::size_t kTextBufferBytes = 2048;

// Empty when there is no context or no token for the graph. It is called from the constructor, so
// a task uses the token that was current when it was made.
std::string graphToken(std::uint32_t graph) {
  avatar::context::Context* context = avatarSystem::getContext();
  if (context == nullptr) return {};
  return context->accessTokens().getToken(graph).value_or(std::string());
}

bool isInitialized() {
  std::shared_lock lock(moduleLock());
  return moduleState() != nullptr;
}

// The result holds views into the module state and the target, so it must not outlive the module
// lock its caller holds.
RequestInputs requestInputs(const ModuleState& module, const TaskTarget& target) {
  RequestInputs inputs;
  inputs.graph = target.graph;
  inputs.userId = target.userId;
  // A graph outside 1 to 5 leaves the endpoint empty instead of indexing past the array.
  if (target.graph >= 1 && target.graph <= module.service.endpoints.size())
    inputs.endpoint = module.service.endpoints[target.graph - 1];
  // Graphs 1 to 3 get graph 5's identifier too, without effect, because requestBody returns
  // nothing for them.
  inputs.queryId = target.graph == 4 ? module.service.graph4QueryId : module.service.graph5QueryId;
  inputs.profile = target.profile;
  inputs.platformName = module.client.platformName;
  inputs.sdkVersion = module.client.runtimeVersion;
  inputs.clientVersion = module.client.clientVersion;
  inputs.clientName = module.client.clientInfo;
  return inputs;
}

}  // namespace

SpecificationBaseTask::SpecificationBaseTask(TaskTarget target)
    : Task(0, true), target_(std::move(target)), accessToken_(graphToken(target_.graph)) {
  // Paired with the destructor, so a task counts as live for as long as the object exists,
  // submitted or not. The entity id must stay the same in between or the count goes wrong.
  enterLiveTask(target_.entityId);
}

SpecificationBaseTask::~SpecificationBaseTask() { leaveLiveTask(target_.entityId); }

void SpecificationBaseTask::submit(avatar::tasks::ITaskSystem& tasks,
                                   const std::shared_ptr<SpecificationBaseTask>& task) {
  // Has to come before the submission: a step may run on another thread at once, and without a
  // bound self it would log a violation and end the task. The two callbacks below hold strong
  // references, which keep the task alive for as long as the executor keeps them.
  bindSelf(task);
  (void)tasks.getExecutor().submit(
      0, [task] { return task->process(); }, [task] { task->notify(); });
}

TaskState SpecificationBaseTask::state() const {
  std::lock_guard lock(fieldsLock_);
  return state_;
}

// Copies all fields under one lock, so the caller never sees the result of one step with the
// message of another.
TaskOutcome SpecificationBaseTask::outcome() const {
  std::lock_guard lock(fieldsLock_);
  return {result_, message_, responseCode_, responseLength_, values_};
}

// Result and state change together, so a reader that finds Done also finds the result belonging to
// it. The message is left as it was.
void SpecificationBaseTask::finish(TaskResult result) {
  std::lock_guard lock(fieldsLock_);
  result_ = result;
  state_ = TaskState::Done;
}

std::int32_t SpecificationBaseTask::process() {
  if (!isInitialized()) {
    KYX_LOG(logger::Level::Error, "Specification module: the module is not initialized");
    return avatar::tasks::kTaskComplete;
  }
  const std::shared_ptr<SpecificationBaseTask> self = weakSelf_.lock();
  if (!self) {
    KYX_LOG(logger::Level::Error, "Weak pointer violation, processing SpecificationBaseTask after expiration");
    return avatar::tasks::kTaskComplete;
  }
  switch (state()) {
    case TaskState::Start:
      start();
      break;
    case TaskState::AwaitingResponse:
      checkEntity();
      break;
    case TaskState::ResponseReceived:
      readResponse();
      break;
    case TaskState::Done:
      break;
  }
  // Read again because the step above, or the network callback meanwhile, may have moved the
  // state.
  return state() == TaskState::Done ? avatar::tasks::kTaskComplete : 0;
}

void SpecificationBaseTask::start() {
  // Held for the whole step: the inputs view the module's strings, and the escape function uses
  // the state pointer.
  std::shared_lock module(moduleLock());
  ModuleState* state = moduleState();
  if (state == nullptr) {
    KYX_LOG(logger::Level::Error, "State violation");
    finish(TaskResult::Cancelled);
    return;
  }
  const RequestInputs inputs = requestInputs(*state, target_);
  const auto escape = [state](std::string_view text) { return state->http.escape(text); };
  std::string uri = requestUri(inputs, escape);
  const std::string body = requestBody(inputs, escape);
  // The limit counts the terminating NUL, so 2047 characters pass and 2048 are refused. No request
  // has been sent at this point, so the task can end right away.
  if (uri.size() >= kTextBufferBytes || body.size() >= kTextBufferBytes) {
    if (uri.size() >= kTextBufferBytes)
      KYX_LOG(logger::Level::Error, "Uri buffer length exceeded (requested: %d bytes)", static_cast<int>(uri.size()));
    else
      KYX_LOG(logger::Level::Error, "Post fields length exceeded (requested: %d bytes)", static_cast<int>(body.size()));
    {
      std::lock_guard lock(fieldsLock_);
      responseBody_.clear();
    }
    finish(TaskResult::Cancelled);
    return;
  }
  {
    // The state must change before the request goes out. The callback may run on the network
    // thread before request returns, and setting AwaitingResponse afterwards would overwrite the
    // state it stored, leaving the response unread.
    std::lock_guard lock(fieldsLock_);
    uri_ = std::move(uri);
    state_ = TaskState::AwaitingResponse;
  }
  const auto& settings = target_.loadSettings;
  // Called without fieldsLock_, which complete needs as well.
  const avatar::http::RequestId id = state->http.request(
      completion(), uri_, accessToken_, body, settings.specificationTimeoutMs,
      settings.specificationLowSpeedTimeSeconds, settings.specificationLowSpeedLimitBytesPerSecond,
      usesPost(target_.graph) ? avatar::http::RequestMethod::Post : avatar::http::RequestMethod::Get);
  {
    std::lock_guard lock(fieldsLock_);
    httpRequestId_ = id;
  }
  state->events.send(&ModuleEvents::httpRequestStarted,
                     events::UserSpecHttpRequestStartedPayload{target_.requestId, target_.userId, target_.graph, &uri_,
                                                               static_cast<std::int32_t>(kind())});
}

void SpecificationBaseTask::checkEntity() {
  // Queries without an entity have id 0 and simply keep waiting; for the others, a living entity
  // means there is nothing to do in this step.
  if (target_.entityId == 0 || avatar::Entity::exists(target_.entityId)) return;
  std::shared_lock module(moduleLock());
  ModuleState* state = moduleState();
  avatar::http::RequestId id = 0;
  {
    // The id is copied out and the lock released, so that complete is not blocked while the cancel
    // runs.
    std::lock_guard lock(fieldsLock_);
    id = httpRequestId_;
  }
  if (state != nullptr) state->http.cancel(id);
  // Overrides a response that arrived since the state was read. A callback that comes later finds
  // Done and changes nothing.
  finish(TaskResult::Cancelled);
  if (state != nullptr)
    state->events.send(&ModuleEvents::entityInvalid,
                       events::UserSpecEntityInvalidPayload{
                           {target_.requestId, target_.userId, target_.graph, static_cast<std::int32_t>(kind())}});
}

void SpecificationBaseTask::readResponse() {
  std::shared_lock module(moduleLock());
  ModuleState* state = moduleState();
  if (state == nullptr) {
    KYX_LOG(logger::Level::Error, "State violation");
    return;
  }
  const auto kindNumber = static_cast<std::int32_t>(kind());
  std::int64_t responseCode = 0;
  {
    std::lock_guard lock(fieldsLock_);
    responseCode = responseCode_;
  }
  // The status can be a constant, since a successful request is the one way into ResponseReceived.
  // Failed and cancelled requests go straight to Done and send none of these parse events.
  state->events.send(&ModuleEvents::httpRequestComplete,
                     events::UserSpecHttpRequestCompletePayload{
                         target_.requestId, target_.userId, target_.graph, &uri_,
                         static_cast<std::int32_t>(avatar::http::Status::Succeeded), responseCode, kindNumber});
  state->events.send(
      &ModuleEvents::jsonParseStarted,
      events::UserSpecJsonParseStartedPayload{{target_.requestId, target_.userId, target_.graph, kindNumber}});
  std::string body;
  {
    std::lock_guard lock(fieldsLock_);
    // Moved out so that parsing runs without fieldsLock_; the local body also supplies the length
    // stored below.
    body = std::move(responseBody_);
  }
  ResponseValues values;
  const ReadOutcome read = parseSpecification(body, values, target_.graph, state->service.names);
  {
    std::lock_guard lock(fieldsLock_);
    values_ = std::move(values);
    // The cast relies on TaskResult giving success, parse failure and no avatar the same numbers
    // as ReadResult: 0, 2 and 3.
    result_ = static_cast<TaskResult>(read.code);
    message_ = read.message;
    responseLength_ = body.size();
  }
  state->events.send(&ModuleEvents::jsonParseComplete,
                     events::UserSpecJsonParseCompletePayload{target_.requestId, target_.userId, target_.graph,
                                                              read.code != ReadResult::ParseFailed, kindNumber});
  // Comes last, so the task does not read as Done before its values are stored and the parse event
  // is sent.
  finish(static_cast<TaskResult>(read.code));
}

// Captures the weak reference, so a pending request does not keep its task alive. A callback
// arriving too late logs a warning each time, but the error line once per process.
avatar::http::RequestCallback SpecificationBaseTask::completion() {
  return [weak = weakSelf_](const std::shared_ptr<avatar::http::IRequest>& request) {
    const std::shared_ptr<SpecificationBaseTask> task = weak.lock();
    if (!task) {
      static std::atomic<bool> reported{false};
      if (!reported.exchange(true)) KYX_LOG(logger::Level::Error, "Unable to lock `weakSelf` for task");
      KYX_LOG(logger::Level::Warn, "SpecificationTask was destroyed before receiving callback");
      return;
    }
    task->complete(*request);
  };
}

void SpecificationBaseTask::complete(avatar::http::IRequest& request) {
  using avatar::http::Status;
  const Status status = request.state();
  std::lock_guard lock(fieldsLock_);
  // A task ended by its own step (its entity went) keeps that ending.
  if (state_ == TaskState::Done) return;
  // Kept for failures as well, since a failed load passes the code on to its load request.
  responseCode_ = request.responseCode();
  if (status == Status::Succeeded) {
    // The network thread calls this under the request manager's lock: the task's next step
    // announces the response, so no module lock is taken here.
    const std::vector<std::uint8_t> bytes = request.takeBody();
    // Body and state are set under the same lock, so a step that sees ResponseReceived finds the
    // whole body.
    responseBody_.assign(bytes.begin(), bytes.end());
    state_ = TaskState::ResponseReceived;
    return;
  }
  if (status == Status::Cancelled) {
    result_ = TaskResult::Cancelled;
    message_ = "Avatar Specification fetch for user id " + std::to_string(target_.userId) + " was cancelled";
  } else {
    // Failed and any unexpected status both end as RequestFailed; just the unexpected one is
    // logged here.
    if (status != Status::Failed)
      KYX_LOG(logger::Level::Error, "Unhandled avatar::http_request::Status %d", static_cast<int>(status));
    result_ = TaskResult::RequestFailed;
    message_ = "Unhandled avatar::http_request::Status " + std::to_string(static_cast<int>(status));
  }
  state_ = TaskState::Done;
}

// The logging depends on the result, but onComplete runs for each of them, including unknown ones,
// so a load request or query also gets its answer after a failure. Success, NoAvatar and Cancelled
// are not logged at this point.
void SpecificationBaseTask::notify() {
  const std::shared_ptr<SpecificationBaseTask> self = weakSelf_.lock();
  if (!self) {
    KYX_LOG(logger::Level::Error, "Weak pointer state violation");
    return;
  }
  const auto userId = static_cast<unsigned long long>(target_.userId);
  switch (outcome().result) {
    case TaskResult::RequestFailed:
      KYX_LOG(logger::Level::Error, "Failed to retrieve Avatar Specification for user id %llu", userId);
      break;
    case TaskResult::ParseFailed:
      KYX_LOG(logger::Level::Warn, "Failed to parse Avatar Specification for user id %llu", userId);
      break;
    case TaskResult::Success:
    case TaskResult::NoAvatar:
    case TaskResult::Cancelled:
      break;
    default:
      KYX_LOG(logger::Level::Error, "Unknown failure retrieving Avatar Specification for user id %llu", userId);
      break;
  }
  onComplete();
}

}  // namespace asset::specification
