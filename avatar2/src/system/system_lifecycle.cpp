/*
 * Moves the runtime between stopped and running, and gives the rest of the code access to the
 * host's resource callback and access tokens. initialize claims the pending flag, builds the
 * context through setupContext and only then marks the system initialized; a failed start goes
 * through the same teardown as a normal shutdown. Both ways end in enterStopped, which makes a new
 * start possible. The state is the single object returned by systemState.
 */
#include "system/system_lifecycle.h"

#include <new>

#include "core/entry_frame.h"
#include "core/system_lock.h"
#include "core/system_state_internal.h"
#include "core/math/client_space.h"
#include "core/logger_bridge.h"
#include "core/build_info.h"
#include "core/module_events.h"
#include "core/bridges.h"
#include "core/memory/allocator.h"
#include "core/object.h"
#include "core/profiling/named_scope.h"
#include "core/profiling/vr_subsystem.h"
#include "core/tasks/task_system.h"
#include "logger/logger.h"

namespace avatarSystem {

using detail::systemState;

namespace {

// Setting the bit turns the check off: flags of 0x20000000 leave mainThreadCheckEnabled false,
// flags of 0 leave it true.
constexpr std::uint32_t kNoMainThreadCheckBit = 1u << 29;

// A start-up that failed, or a finished shut-down: back to the stopped state.
void enterStopped() {
  auto& state = systemState();
  state.pending.exchange(0);
  state.shuttingDown = false;
  state.initialized = false;
  state.mainThreadCheckEnabled = false;
}

// Turns exceptions into result codes, so that initialize reaches its cleanup even when a facet's
// constructor throws.
kyxAvatar2Result runSetup(const kyxAvatar2InitializeInfo& initInfo) {
  try {
    return setupContext(initInfo);
  } catch (const std::bad_alloc&) {
    return kyxAvatar2Result_OutOfMemory;
  } catch (...) {
    return kyxAvatar2Result_Unknown;
  }
}

}  // namespace

kyxAvatar2Result initialize(const kyxAvatar2InitializeInfo& initInfo) {
  auto& state = systemState();
  // The flag stays 1 for as long as the system runs and is cleared only by enterStopped. The
  // exchange lets just one of several simultaneous callers go on; the others get Pending.
  if (state.pending.exchange(1) == 1) return kyxAvatar2Result_Pending;
  state.mainThread = detail::currentThreadId();
  state.mainThreadCheckEnabled = (initInfo.flags & kNoMainThreadCheckBit) == 0;
  // Set before the setup, so that messages logged while the facets are built already follow the
  // host's level.
  logger::setThreshold(toLoggerLevel(initInfo.logLevel));
  if (logger::isLevelEnabled(logger::Level::Info) && buildInfo::isSet())
    logger::consoleSink(logger::Level::Info, buildInfo::text().c_str());

  const kyxAvatar2Result result = runSetup(initInfo);
  if (result != kyxAvatar2Result_Success) {
    // Raised before the teardown, so notifyResource passes on only unload notices while a
    // half-built context is taken apart.
    state.shuttingDown = true;
    teardownContext();
    enterStopped();
    return result;
  }

  SystemLockGuard lock(isMainThreadCheckDisabled());
  state.initialized = true;
  const avatar::context::ContextInfo& info = state.context->info();
  KYX_LOG(logger::Level::Info, "Version info: \"%s\", Platform: %.*s", info.runtimeVersion.c_str(),
          static_cast<int>(info.platformName.size()), info.platformName.data());
  const std::string_view vr = vrSubsystemName(detectVrSubsystem());
  KYX_LOG(logger::Level::Info, "VR subsystem: %.*s", static_cast<int>(vr.size()), vr.data());
  return kyxAvatar2Result_Success;
}

kyxAvatar2Result shutdown() {
  systemState().shuttingDown = true;
  // Must run while the context still exists, since teardownContext destroys the facets and then
  // the context.
  object::destroyLeftoverObjects();
  teardownContext();
  enterStopped();
  return kyxAvatar2Result_Success;
}

kyxAvatar2Result teardownContext() {
  auto& state = systemState();
  // A setup refused before it made a context has nothing to undo here.
  if (!state.context) return kyxAvatar2Result_Success;
  // Remembered now because the facet is gone by the time the leak check runs. The lookups are
  // optional ones, as a failed setup may have stopped before adding the facet.
  const bool memoryTracked = state.context->getOptionalFacet<mem::Memory_facetBridge>() != nullptr;
  // Tasks are stopped before the facets they may use are destroyed.
  if (auto* tasks = state.context->getOptionalFacet<avatar::tasks::ITaskSystem>()) (void)tasks->stop();
  broadcastModuleEvent(moduleShutdownEvent(), static_cast<std::int32_t>(Module::Dyno));
  state.context->destroyFacets();
  // Nothing may reach the context while it goes: clear the pointer first.
  std::unique_ptr<avatar::context::Context> context = std::move(state.context);
  context.reset();
  math::client_space::reset();
  // Only now is every tracked block the system made gone; the result is logged, not answered.
  if (memoryTracked) (void)mem::checkLeaks();
  return kyxAvatar2Result_Success;
}

void notifyResource(const kyxAvatar2ResourceNotice& notice) {
  constexpr std::int32_t kUnloaded = 2;
  if (isShuttingDown() && notice.status != kUnloaded) return;
  KYX_NAMED_SCOPE("UserCallback::System::Resource");
  const avatar::context::Context* context = getContext();
  if (context == nullptr || context->callbacks().resourceCallback == nullptr) return;
  context->callbacks().resourceCallback(&notice, context->callbacks().resourceContext);
}

std::optional<std::string> getAccessTokenForGraph(kyxAvatar2Graph graph) {
  avatar::context::Context* context = getContext();
  if (context != nullptr) {
    // A missing context and a failed token lookup end alike, in the critical log and an empty
    // answer.
    if (auto token = context->accessTokens().getToken(graph)) return std::move(*token);
  }
  KYX_LOG(logger::Level::Critical, "Uninitialized Access Token, all server requests will fail");
  return std::nullopt;
}

bool hasAccessTokenForGraph(kyxAvatar2Graph graph) {
  avatar::context::Context* context = getContext();
  if (context == nullptr) return false;
  const auto has = context->accessTokens().hasToken(graph);
  // A lookup error, such as a graph the store does not accept, counts as having no token.
  return has && *has;
}

}  // namespace avatarSystem
