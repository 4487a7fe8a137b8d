/*
 * Holds the specification module's state and starts the tasks that load a user's avatar
 * specification or query it. initialize and shutdown replace the state under the exclusive module
 * lock; the other functions that need the state take that lock shared and cope with finding none.
 * loadUser checks the entity's status, picks an asset profile, runs the task's first step and
 * submits it, while avatarExists and avatarChanged first get an id from the request controller.
 * Live tasks are counted per entity under a second lock, stateLock, taken after the module lock.
 */
#include "loading/specification/specification.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

#include "core/context_info.h"
#include "logger/logger.h"
#include "core/request_controller.h"
#include "loading/load_requests.h"
#include "loading/load_settings.h"
#include "loading/loader_events.h"
#include "loading/send_event.h"
#include "loading/specification/specification_entity.h"
#include "loading/specification/specification_events.h"
#include "loading/specification/specification_module.h"
#include "loading/specification/specification_task.h"
#include "core/events/event_system.h"
#include "platform/no_destructor.h"

namespace asset::specification {

namespace lr = loading::load_request;

namespace {

std::unique_ptr<ModuleState>& heldState() {
  static platform::NoDestructor<std::unique_ptr<ModuleState>> state;
  return *state;
}

// Asset profiles by quality (rows) and platform 1, 2, then 3 to 5 (columns).
constexpr std::array<std::array<std::string_view, 3>, 3> kProfiles{{
    {"brunt_h06", "tarrow1_h06", "tarrow2_h06"},
    {"brunt_v06", "tarrow1_v06", "tarrow2_v06"},
    {"fastload_v06", "fastload_v06", "fastload_v06"},
}};
constexpr std::int32_t kFirstPlatform = 1;
constexpr std::int32_t kLastPlatform = 5;
constexpr std::int32_t kFallbackPlatform = 3;

// With the module lock held.
std::int32_t clientPlatform() { return moduleState() != nullptr ? moduleState()->client.platform : 0; }

std::string_view profileFor(const kyxAvatar2EntityLoadSettings& settings, std::int32_t platform) {
  std::uint32_t quality = settings.quality;
  if (quality >= kProfiles.size()) {
    KYX_LOG(logger::Level::Warn, "Invalid kyxAvatar2EntityQuality %d for avatar specification. Using Standard.",
            static_cast<int>(quality));
    quality = kyxAvatar2EntityQuality_Standard;
  }
  if (platform < kFirstPlatform || platform > kLastPlatform) {
    KYX_LOG(logger::Level::Warn, "Invalid platform (%d) for specification. Defaulting to Tarrow 2", platform);
    platform = kFallbackPlatform;
  }
  // Platform 2 gives min(2, 3) - 1 = 1, and platform 5 gives min(5, 3) - 1 = 2. Platform 0, which
  // clientPlatform answers without a module, was replaced by 3 above and also gives 2.
  const std::size_t column = static_cast<std::size_t>(std::min(platform, kFallbackPlatform) - kFirstPlatform);
  return kProfiles[quality][column];
}

template <typename Payload>
void announce(::events::EventDeclaration ModuleEvents::*declaration, const Payload& payload) {
  // The shared lock keeps the state from being reset during the send. Callers must not hold the
  // module lock themselves, since one thread may not lock a shared_mutex twice.
  std::shared_lock lock(moduleLock());
  if (ModuleState* state = moduleState()) state->events.send(declaration, payload);
}

Outcome refuse(std::int32_t code) { return std::unexpected(code); }

// The status a user load may not start from: fails the new load request and answers why.
Outcome alreadyLoading(std::int32_t status, kyxAvatar2RequestId requestId, std::uint64_t userId, std::uint32_t graph) {
  announce(&ModuleEvents::requestAlreadyInProgress,
           events::UserSpecRequestAlreadyInProgressPayload{{requestId, userId, graph}});
  lr::fail(requestId, lr::LoadRequestFailureReason::CdnLoadInProgress, "CDN load in progress", 0);
  if (status == avatar::Entity::InvalidData) return refuse(InvalidContent);
  if (status == avatar::Entity::Pending) return refuse(LoadPending);
  return refuse(NoEntity);
}

}  // namespace

ModuleEvents::ModuleEvents()
    : retryingPreviousLoad("OnUserSpecRetryingPreviousLoad", loading::kLoaderEventPayload),
      requestAlreadyInProgress("OnUserSpecRequestAlreadyInProgress", loading::kLoaderEventPayload),
      entityInvalid("OnUserSpecEntityInvalid", loading::kLoaderEventPayload),
      requested("OnUserSpecRequested", loading::kLoaderEventPayload),
      httpRequestStarted("OnUserSpecHTTPRequestStarted", loading::kLoaderEventPayload),
      httpRequestComplete("OnUserSpecHTTPRequestComplete", loading::kLoaderEventPayload),
      jsonParseStarted("OnUserSpecJsonParseStarted", loading::kLoaderEventPayload),
      jsonParseComplete("OnUserSpecJsonParseComplete", loading::kLoaderEventPayload) {}

void ModuleEvents::registerAll() {
  if (!::events::isEventSystemInitialized()) return;
  for (::events::EventDeclaration* declaration :
       {&retryingPreviousLoad, &requestAlreadyInProgress, &entityInvalid, &requested, &httpRequestStarted,
        &httpRequestComplete, &jsonParseStarted, &jsonParseComplete}) {
    (void)declaration->ensureRegistered();
  }
}

// Guards the pointer in heldState. What moduleState returns stays valid only while this lock is
// held, shared or exclusive.
std::shared_mutex& moduleLock() {
  static platform::NoDestructor<std::shared_mutex> lock;
  return *lock;
}

ModuleState* moduleState() { return heldState().get(); }

namespace {

// Runs change on the live-task counts, or logs "State violation" without the module.
template <typename Change>
void changeLiveTasks(Change&& change) {
  std::shared_lock lock(moduleLock());
  ModuleState* state = moduleState();
  if (state == nullptr) {
    KYX_LOG(logger::Level::Error, "State violation");
    return;
  }
  // Holding the module lock shared is enough to keep the state object in place; changing its
  // counts needs stateLock exclusively.
  std::unique_lock entities(state->stateLock);
  change(state->liveTasks);
}

}  // namespace

void enterLiveTask(std::int32_t entityId) {
  changeLiveTasks([&](auto& live) { ++live[entityId]; });
}

void leaveLiveTask(std::int32_t entityId) {
  changeLiveTasks([&](auto& live) {
    const auto found = live.find(entityId);
    // Entries go at zero so that the map's size and contains speak of entities with live tasks:
    // after two enters and one leave the count is 1 and the entity is still outstanding. An id not
    // found is ignored, as can happen once a new initialize has emptied the counts.
    if (found != live.end() && --found->second == 0) live.erase(found);
  });
}

void initialize(avatar::http::IManager& http, avatar::tasks::ITaskSystem& tasks,
                avatar::request::IRequestController& requests, const avatar::context::ContextInfo& client) {
  std::unique_lock lock(moduleLock());
  heldState().reset();
  heldState().reset(new ModuleState{{}, {}, http, tasks, requests, client, serviceSettingsFromEnvironment(), {}});
  heldState()->events.registerAll();
}

void shutdown() {
  std::unique_lock lock(moduleLock());
  // liveTasks is read without stateLock: the functions here that touch it hold the module lock
  // shared, which the exclusive lock rules out. Tasks still live are only reported; one that
  // leaves later finds no state and logs "State violation".
  if (heldState() != nullptr && !heldState()->liveTasks.empty())
    KYX_LOG(logger::Level::Error, "Specification module: There are pending tasks on shutdown");
  heldState().reset();
}

bool isInitialized() {
  std::shared_lock lock(moduleLock());
  return moduleState() != nullptr;
}

std::uint32_t countOutstandingRequests() {
  std::shared_lock lock(moduleLock());
  ModuleState* state = moduleState();
  if (state == nullptr) {
    KYX_LOG(logger::Level::Error, "State violation");
    return 0;
  }
  std::shared_lock entities(state->stateLock);
  // Counts entities, not tasks: two tasks for one entity and one for another give 2.
  return static_cast<std::uint32_t>(state->liveTasks.size());
}

bool hasOutstandingRequest(std::int32_t entityId) {
  std::shared_lock lock(moduleLock());
  ModuleState* state = moduleState();
  if (state == nullptr) {
    KYX_LOG(logger::Level::Error, "State violation");
    return false;
  }
  std::shared_lock entities(state->stateLock);
  return state->liveTasks.contains(entityId);
}

std::string_view profileNameForQuality(const kyxAvatar2EntityLoadSettings& settings) {
  // The lock covers just the platform read; profileFor, which may log, runs after its release. The
  // returned view points into the constant table, so it outlives the module state.
  std::int32_t platform = 0;
  {
    std::shared_lock lock(moduleLock());
    platform = clientPlatform();
  }
  return profileFor(settings, platform);
}

// No path returns success: a load that starts answers LoadPending, the same code as a call made
// while the entity is already Pending, though that call's request is failed. The module lock isn't
// held across the body, because announce and profileNameForQuality take it themselves.
Outcome loadUser(avatar::Entity& entity, std::uint64_t userId, std::uint32_t graph,
                 const kyxAvatar2EntityLoadSettings& settings, kyxAvatar2RequestId loadRequestId,
                 const asset::specification::IManifest& manifest) {
  if (!isInitialized()) return refuse(NotInitialized);
  announce(&ModuleEvents::requested, events::UserSpecRequestedPayload{{loadRequestId, userId, graph}});
  switch (entity.status()) {
    case avatar::Entity::UnknownFailure:
    case avatar::Entity::NoDataAvailable:
      announce(&ModuleEvents::retryingPreviousLoad,
               events::UserSpecRetryingPreviousLoadPayload{{loadRequestId, userId, graph}});
      // A failed earlier load doesn't block a new one: back at Ready, the entity goes on like a
      // fresh one.
      entity.setStatus(avatar::Entity::Ready);
      break;
    case avatar::Entity::Ready:
      break;
    default:
      return alreadyLoading(entity.status(), loadRequestId, userId, graph);
  }
  const std::string_view profile = profileNameForQuality(settings);
  if (profile.empty()) {
    lr::fail(loadRequestId, lr::LoadRequestFailureReason::NoAssetProfile, "Profile is empty", 0);
    return refuse(NoProfile);
  }
  // Asked again, since the lock was free in between and shutdown may have run.
  if (!isInitialized()) return refuse(NotInitialized);
  auto task = std::make_shared<LoadSpecificationTask>(
      TaskTarget{entity.id(), userId, graph, std::string(profile), settings, loadRequestId}, &manifest);
  SpecificationBaseTask::bindSelf(task);
  // The first step runs on the caller's thread, before the task system gets the task.
  if (task->state() == TaskState::Start) (void)task->process();
  {
    std::shared_lock lock(moduleLock());
    if (ModuleState* state = moduleState()) SpecificationBaseTask::submit(state->tasks, task);
  }
  // From here a second loadUser for the entity is turned away by alreadyLoading until the status
  // changes.
  entity.setStatus(avatar::Entity::Pending);
  lr::setState(loadRequestId, lr::PendingSpecification, std::monostate{});
  return refuse(LoadPending);
}

namespace {

// A query task for the request controller: the controller's id goes to requestId.
template <typename QueryTask>
Outcome startQuery(TaskTarget target, kyxAvatar2RequestId& requestId, std::uint64_t userData) {
  std::shared_lock lock(moduleLock());
  ModuleState* state = moduleState();
  if (state == nullptr) return refuse(NotInitialized);
  // Fills requestId, which the task below needs at construction. userData travels as a
  // pointer-sized value and isn't dereferenced here.
  const avatar::request::RequestResult made =
      state->requests.makeRequest(requestId, reinterpret_cast<void*>(static_cast<std::uintptr_t>(userData)));
  if (!made) return refuse(static_cast<std::int32_t>(made.error()));
  // Released while the task is built, so that its constructor may take the module lock itself. The
  // state pointer can go stale meanwhile, hence the fresh moduleState calls afterwards.
  lock.unlock();
  auto task = std::make_shared<QueryTask>(std::move(target), requestId);
  lock.lock();
  if (moduleState() == nullptr) return refuse(NotInitialized);
  SpecificationBaseTask::submit(moduleState()->tasks, task);
  return {};
}

}  // namespace

Outcome avatarExists(std::uint64_t userId, std::uint32_t graph, kyxAvatar2RequestId& requestId,
                     std::uint64_t userData) {
  const kyxAvatar2EntityLoadSettings settings = loading::defaultLoadSettings();
  const std::string_view profile = profileNameForQuality(settings);
  if (profile.empty()) return refuse(NoProfile);
  // The query belongs to no entity and no load request, so both ids are 0. Without the module the
  // profile still resolves, through the fallback platform, and startQuery then answers
  // NotInitialized.
  return startQuery<AvatarExistsTask>(TaskTarget{0, userId, graph, std::string(profile), settings, 0}, requestId,
                                      userData);
}

Outcome avatarChanged(avatar::Entity& entity, kyxAvatar2RequestId& requestId, std::uint64_t userData) {
  // User, graph and profile all come from the entity's stored values. Without a stored profile the
  // call ends before an id is requested, leaving requestId untouched.
  if (storedProfile(entity).empty()) return refuse(NoProfile);
  return startQuery<AvatarChangedTask>(TaskTarget{entity.id(), storedUserId(entity), storedGraph(entity),
                                                  storedProfile(entity), loading::defaultLoadSettings(), 0},
                                       requestId, userData);
}

}  // namespace asset::specification
