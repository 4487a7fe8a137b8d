/*
 * Builds the context from the host's initialization record. setupContext checks the record, sets
 * the client axes, creates the context in the shared system state and has addFacets fill it; then
 * it starts the task system and answers by whether the Dyno facet came up. The order of the facets
 * matters, because later ones are constructed with references to earlier ones. On failure nothing
 * is undone here: initialize calls teardownContext, which copes with a partly filled context.
 */
#include <cstdio>

#include "core/math/client_space.h"
#include "core/bridges.h"
#include "core/context.h"
#include "core/configuration.h"
#include "core/analytics/performance_analytics.h"
#include "core/analytics/analytics_configuration.h"
#include "core/analytics/analytics_logger.h"
#include "system/telemetry/input_tracking_states.h"
#include "system/telemetry/telemetry_event_monitors.h"
#include "core/logger_bridge.h"
#include "core/platforms.h"
#include "core/runtime_version.h"
#include "system/system_lifecycle.h"
#include "core/system_state_internal.h"
#include "core/trusted_certificates.h"
#include "logger/logger.h"
#include "rig/rt_rig_facet.h"
#include "animation/service/animation.h"
#include "loading/asset_manager.h"
#include "behavior/legacy/behavior.h"
#include "behavior/system/behavior_system.h"
#include "entities/controller/controller.h"
#include "entities/entity_bridge.h"
#include "loading/http/manager.h"
#include "entities/lod/importance_controller.h"
#include "tracking/input/input.h"
#include "entities/lod/lod_manager.h"
#include "loading/specification/manifest.h"
#include "entities/render/render.h"
#include "streaming/streaming.h"
#include "constraints/constraint_solver_managers.h"
#include "core/request_controller.h"
#include "core/tasks/task_system.h"

namespace avatarSystem {

namespace {

// Bits of the record's flags, each tested on its own; for example, flags of 0x10000001 switch on
// the leak check and the runtime rig and leave the other three off.
constexpr std::uint32_t kLeakCheckBit = 1u << 0;
constexpr std::uint32_t kRenderOptionBit = 1u << 3;
constexpr std::uint32_t kBehaviorSystemBit = 1u << 27;
constexpr std::uint32_t kRuntimeRigBit = 1u << 28;
constexpr std::uint32_t kAnalyticsBit = 1u << 30;
constexpr const char* kApplicationId = "com.velmon.avatar2.runtime";

kyxAvatar2Result badSetupParameter(const char* condition) {
  KYX_LOG(logger::Level::Error, "Bad parameter in %s. Required %s", "avatarSystem::setupContext",
          condition);
  return kyxAvatar2Result_BadParameter;
}

std::string runtimeVersionText(const kyxAvatar2InitializeInfo& init) {
  char text[128];
  const auto& r = kRuntimeVersion;
  const auto& c = init.clientSdkVersion;
  // snprintf cuts the text at 127 characters plus the terminator, so very large version numbers
  // shorten the text instead of overrunning the buffer.
  std::snprintf(text, sizeof text, "Avatar2 runtime SDK %d.%d.%d.%d.%d client SDK %d.%d.%d.%d.%d",
                r[0], r[1], r[2], r[3], r[4], c[0], c[1], c[2], c[3], c[4]);
  return text;
}

// Constructs a facet and gives it to the context, which owns it from then on. The returned
// reference is what later rows pass to the facets that depend on it.
template <class F, class... Args>
auto& add(avatar::context::Context& context, Args&&... args) {
  return context.addFacet(std::make_unique<F>(std::forward<Args>(args)...));
}

// For factories that may give no facet: null adds nothing and returns null, so callers must test
// the pointer before building anything on it.
template <class F>
typename F::interface_type* addOptional(avatar::context::Context& context, std::unique_ptr<F> facet) {
  if (!facet) return nullptr;
  return &context.addFacet(std::move(facet));
}

// Adds the facets in their fixed order; each gets what the record and earlier facets give.
// Answers false when a check between the rows refused the record.
bool addFacets(avatar::context::Context& context, const kyxAvatar2InitializeInfo& init) {
  context.addFacet(createDefaultConfiguration());
  add<Logger_facetBridge>(context, init.logLevel);
  add<Jansson_facetBridge>(context);
  add<Dyno_facetBridge>(context);
  // Only constructed here; its start waits until setupContext has seen all the facets added.
  add<avatar::tasks::TaskSystem>(context, init.normalWorkerCount, 1, avatar::tasks::kDefaultDurationBuckets);
  // True when just one of the two callbacks is set. Mixing a host allocator with another side's
  // free, or the reverse, would release memory through the wrong heap.
  if ((init.allocateCallback == nullptr) != (init.freeCallback == nullptr)) {
    KYX_LOG(logger::Level::Error,
            "Memory allocation and free callbacks must either both be null or both be provided");
    return false;
  }
  // The pair check above has passed, so a null allocateCallback here means that both callbacks are
  // null and nothing would ever receive the memory context.
  if (init.memoryContext != nullptr && init.allocateCallback == nullptr) {
    KYX_LOG(logger::Level::Error, "Memory context provided without memory allocation and free callbacks");
    return false;
  }
  add<mem::Memory_facetBridge>(context, init.allocateCallback, init.freeCallback, init.memoryContext,
                               (init.flags & kLeakCheckBit) != 0);
  add<events::EventSystem_facetBridge>(context);
  add<profiling::Profiling_facetBridge>(context);
  // May be null. The telemetry monitors are then left out, while the performance analytics below
  // is still added and takes the null pointer.
  avatar::analytics::IAnalyticsLogger* analyticsLogger = addOptional(
      context, avatar::analytics::createAnalyticsLogger(
                   kApplicationId, std::make_unique<avatar::analytics::AnalyticsConfiguration>(
                                   avatar::analytics::makeAnalyticsConfiguration(init)),
                   (init.flags & kAnalyticsBit) != 0));

  // Any networkConcurrencyMode above zero, be it 1 or 3, limits the manager to one request at a
  // time; zero gives kMaxConcurrency.
  auto& http = context.addFacet(avatar::http::createManager(
      init.clientVersion, avatarSystem::trustedCertificates(), init.networkConcurrencyMode > 0 ? 1 : avatar::http::Manager::kMaxConcurrency,
      init.networkSendLimit, init.networkReceiveLimit, init.maxNetworkUpdateFrequency));
  addOptional(context, avatar::lod::createLODManager());
  // Added before the telemetry monitors, whose tracking states are taken from this facet.
  auto& inputFacet = add<input::Input>(context);
  if (analyticsLogger != nullptr) {
    add<avatar::telemetry::TelemetryEventMonitors>(context, *analyticsLogger,
                                                   avatar::telemetry::inputTrackingStates(inputFacet));
  }
  add<avatar::analytics::PerformanceAnalytics>(context, context.info().runtimeVersion,
                                                           context.info().clientVersion, analyticsLogger);
  auto& rig = add<avatar::runtime_rig::RtRigFacet>(context, (init.flags & kRuntimeRigBit) != 0);
  auto& ids = context.getFacet<avatar::id::IAvatarIdProviding>();
  auto& requests = add<avatar::request::RequestController>(context, init.requestCallback, ids);
  auto& assets = add<loading::AssetManager>(context, init, http, context.getFacet<avatar::tasks::ITaskSystem>(), ids,
                                            requests, context.info());
  auto& manifest = add<asset::specification::Manifest>(context);
  // The data manager holds on to the solver manager by reference, so it is tried only when that
  // one exists.
  if (auto* solvers = addOptional(context, constraints::createConstraintSolverManager()))
    addOptional(context, constraints::createConstraintSolverDataManager(*solvers, assets));
  auto& legacyBehavior = add<avatar::behavior::legacy::Behavior>(context);
  auto& behaviorSystem = add<avatar::behavior::system::BehaviorSystem>(context, (init.flags & kBehaviorSystemBit) != 0, assets);
  // Kept ahead of the animation facet, which is constructed with the rig.
  rig.registerTypes();
  add<animation::Animation>(context, rig, manifest, assets);
  add<avatar::streaming::Streaming>(context);
  auto& render = add<avatar::render::Render>(context, (init.flags & kRenderOptionBit) != 0, ids);
  add<avatar::lod::ImportanceController>(context);
  add<object::Object_facetBridge>(context);
  auto& controller = add<avatar::controller::Controller>(context, manifest);
  // Comes last because it gathers references to the manifest, render, both behavior facets, the
  // assets and the controller, all of which have to exist by now.
  add<entities::Entity_facetBridge>(
      context, entities::EntityModuleFacets{manifest, render, legacyBehavior, behaviorSystem, assets,
                                            context.stringIds(), ids, controller});
  return true;
}

}  // namespace

// The record's own checks come before the context is created, so a refusal at this stage leaves no
// facets to destroy. The two allocator checks are made later, inside addFacets.
kyxAvatar2Result setupContext(const kyxAvatar2InitializeInfo& init) {
  if (init.resourceContext != nullptr && init.resourceCallback == nullptr)
    return badSetupParameter("(init->resourceContext == nullptr) || (init->resourceCallback != nullptr)");
  if (init.platform < kyxAvatar2Platform_First || init.platform > kyxAvatar2Platform_Last)
    return badSetupParameter(
        "kyxAvatar2Platform_First <= init->platform && init->platform <= kyxAvatar2Platform_Last");

  // The axes need not be perpendicular or of unit length to pass, only finite and independent.
  // Right (1, 0, 0), up (0, 1, 0) and forward (1, 1, 0) have determinant 0 and are refused as
  // Dependent.
  switch (math::client_space::checkAxes(init.clientRightAxis, init.clientUpAxis, init.clientForwardAxis)) {
    case math::client_space::AxesCheck::Usable: break;
    case math::client_space::AxesCheck::NotFinite:
      return badSetupParameter("finite components of init->clientRightAxis, init->clientUpAxis and "
                               "init->clientForwardAxis");
    case math::client_space::AxesCheck::Dependent:
      return badSetupParameter("independent init->clientRightAxis, init->clientUpAxis and init->clientForwardAxis "
                               "(|determinant| >= 1e-6; the runtime's own are right (1, 0, 0), up (0, 1, 0), "
                               "forward (0, 0, -1))");
  }
  // Global state outside the context. teardownContext resets it, both after a shutdown and when a
  // later step of this setup fails.
  math::client_space::setAxes(init.clientRightAxis, init.clientUpAxis, init.clientForwardAxis);

  avatar::context::ContextInfo info;
  info.platformName = platformName(init.platform);
  info.clientInfo = init.clientInfo != nullptr ? init.clientInfo : "";
  info.clientVersion = init.clientVersion;
  info.runtimeVersion = runtimeVersionText(init);
  info.platform = init.platform;
  avatar::context::HostCallbacks callbacks{init.resourceCallback, init.resourceContext,
                                           init.logCallback, init.logUserData};
  auto& state = detail::systemState();
  // Stored in the shared state before any facet is added, so getContext can find it during
  // construction and a failed start can tear down what was added so far.
  state.context = std::make_unique<avatar::context::Context>(std::move(info), callbacks);

  if (!addFacets(*state.context, init)) return kyxAvatar2Result_BadParameter;
  // Started after the last facet, so that no worker runs a task against a context still being
  // filled.
  state.context->getFacet<avatar::tasks::ITaskSystem>().start();
  // Set only when the host gave an update frequency of 0; any other value leaves the pump flag
  // false.
  state.context->info().httpPump = init.maxNetworkUpdateFrequency == 0;
  // A Dyno facet that failed to initialize shows only here, as Unknown, and makes initialize take
  // the whole context down again.
  return state.context->getFacet<Dyno_facetBridge>().initialized() ? kyxAvatar2Result_Success
                                                                   : kyxAvatar2Result_Unknown;
}

}  // namespace avatarSystem
