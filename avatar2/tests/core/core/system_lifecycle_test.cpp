/*
 * Takes the whole avatar system through initialize, update and shutdown within one process, and
 * checks what shows outside: the order in which modules end, thread counts, the facets present,
 * host callbacks and exported functions. A test starts from record(), changes the fields it is
 * about and initializes; it reaches facets through getContext() only after that succeeded. The
 * system is global to the process, so TearDown ends a run that a test left on, before the next
 * test starts its own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <jansson.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "core/jansson_allocator.h"
#include "core/bridges.h"
#include "core/logger_bridge.h"
#include "core/system_state_internal.h"
#include "core/configuration.h"
#include "core/memory/allocator.h"
#include "core/analytics/i_performance_analytics.h"
#include "core/request_controller.h"
#include "rig/rt_rig_facet.h"
#include "animation/service/animation.h"
#include "loading/asset_manager.h"
#include "behavior/legacy/behavior.h"
#include "behavior/system/behavior_system.h"
#include "entities/controller/controller.h"
#include "entities/entity_bridge.h"
#include "entities/lod/importance_controller.h"
#include "tracking/input/input.h"
#include "entities/lod/lod_manager.h"
#include "loading/specification/manifest.h"
#include "entities/render/render.h"
#include "streaming/streaming.h"
#include "constraints/constraint_solver_managers.h"
#include "core/tasks/task_system.h"
#include "core/analytics/analytics_logger.h"
#include "system/telemetry/telemetry_event_monitors.h"
#include "core/log_message.h"
#include "core/module_events.h"
#include "system/system_lifecycle.h"
#include "core/system_state.h"
#include "logger/logger.h"
#include "core/events/event_system.h"
#include "loading/http/manager.h"
#include "../../support/initialize_info.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Linux keeps one entry per thread in /proc/self/task, so counting entries counts threads, the
// calling one included.
std::size_t listedThreads() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// The process's threads once the list holds still: a joined thread can stay listed
// for a moment after its join returns (longer on a loaded machine), so the count is
// taken when three reads 5 ms apart agree, or after a second.
std::size_t threadCount() {
  // The first read counts as one that agrees, so two equal reads after it are enough. Reads of 6,
  // 5, 5, 5 give agreeing 1, 1, 2, 3 and end with 5. The limit of 200 reads at 5 ms makes up the
  // second.
  std::size_t count = listedThreads(), agreeing = 1;
  for (int read = 0; read < 200 && agreeing < 3; ++read) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::size_t next = listedThreads();
    agreeing = next == count ? agreeing + 1 : 1;
    count = next;
  }
  return count;
}

class SystemLifecycle : public ::testing::Test {
 protected:
  void TearDown() override {
    // Some tests shut down themselves, so the system may already be off here.
    if (avatarSystem::isInitialized()) avatarSystem::shutdown();
  }

  static kyxAvatar2InitializeInfo record() {
    return test_support::initializeInfo(4);
  }

  // Records the module numbers of every "OnModuleShutdown" from now on.
  void watchShutdowns() {
    // Registers the event with the running event system before its id is used, so this must be
    // called after initialize() and again after each restart.
    ASSERT_TRUE(avatarSystem::moduleShutdownEvent().ensureRegistered());
    sink_ = std::make_unique<events::EventDynamicPayloadFunctionSink>([this](const events::Event& event) {
      shutdowns_.push_back(std::any_cast<avatarSystem::events::ModuleInfo>(event.payload).module);
      return true;
    });
    events::getMainBroadcaster()->subscribe(avatarSystem::moduleShutdownEvent().id(), sink_.get());
  }

  std::vector<std::int32_t> shutdowns_;
  // Kept in the fixture because the broadcaster is given a bare pointer and delivers through it
  // during shutdown, after watchShutdowns() has returned.
  std::unique_ptr<events::EventDynamicPayloadFunctionSink> sink_;
};

// The entity, object and profiling bridges announce their end; the event system's
// bridge takes the event system with it, so nothing after it is heard.
TEST_F(SystemLifecycle, ShutDownAnnouncesModulesNewestFirst) {
  ASSERT_EQ(avatarSystem::initialize(record()), kyxAvatar2Result_Success);
  watchShutdowns();
  avatarSystem::shutdown();
  EXPECT_THAT(shutdowns_, ElementsAre(10, 18, 17, 3));
}

TEST_F(SystemLifecycle, EventDeclarationsRegisterAgainAfterARestart) {
  ASSERT_EQ(avatarSystem::initialize(record()), kyxAvatar2Result_Success);
  watchShutdowns();
  avatarSystem::shutdown();
  // The first sink was subscribed to an event system that has ended. It is dropped, and the list
  // is cleared so that the second run is compared alone.
  sink_.reset();
  shutdowns_.clear();
  ASSERT_EQ(avatarSystem::initialize(record()), kyxAvatar2Result_Success);
  watchShutdowns();
  avatarSystem::shutdown();
  // An event declaration that still held on to its registration from the first run would leave
  // this list empty or wrong.
  EXPECT_THAT(shutdowns_, ElementsAre(10, 18, 17, 3));
}

TEST_F(SystemLifecycle, AWarningLoggedByAWarningSubscriberRaisesNoSecondEvent) {
  std::vector<std::string> hostLines;
  kyxAvatar2InitializeInfo info = record();
  info.logUserData = &hostLines;
  // A lambda without captures converts to a plain function pointer, so the vector comes in through
  // logUserData.
  info.logCallback = [](int32_t, const char* text, void* user) {
    static_cast<std::vector<std::string>*>(user)->push_back(text);
  };
  ASSERT_EQ(avatarSystem::initialize(info), kyxAvatar2Result_Success);
  auto& onWarning = avatarSystem::getContext()->events().onWarning;
  ASSERT_TRUE(onWarning.ensureRegistered());
  int warnings = 0;
  events::EventDynamicPayloadFunctionSink sink([&](const events::Event& event) {
    ++warnings;
    EXPECT_EQ(std::any_cast<logger::events::LogMessage>(event.payload).message.find("first") != std::string::npos,
              true);
    // Logged while the first warning is still being delivered. If it raised the event again, this
    // sink would call itself without end; instead the count stays at 1 and the line still reaches
    // the host's log.
    KYX_LOG(logger::Level::Warn, "second");
    return true;
  });
  events::getMainBroadcaster()->subscribe(onWarning.id(), &sink);
  KYX_LOG(logger::Level::Warn, "first");
  EXPECT_EQ(warnings, 1);
  EXPECT_THAT(hostLines, ::testing::Contains(::testing::HasSubstr("second")));
  // The sink is a local and the system is shut down later, in TearDown, so it has to be
  // unsubscribed before it goes out of scope.
  events::getMainBroadcaster()->unsubscribe(onWarning.id(), &sink);
}

TEST_F(SystemLifecycle, HalfTheMemoryCallbacksIsRefusedBeforeAnyWorkerStarts) {
  const std::size_t before = threadCount();
  kyxAvatar2InitializeInfo info = record();
  // Asks for workers, so that a thread started before the refusal would show in the count below.
  info.normalWorkerCount = 2;
  // Given without its matching free callback, which makes the record invalid.
  info.allocateCallback = [](uint64_t size, void*) { return std::malloc(size); };
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(avatarSystem::initialize(info), kyxAvatar2Result_BadParameter);
  EXPECT_THAT(::testing::internal::GetCapturedStdout(),
              ::testing::HasSubstr("Memory allocation and free callbacks must either both be null or both be provided"));
  EXPECT_FALSE(avatarSystem::hasContext());
  EXPECT_EQ(threadCount(), before);

  info = record();
  // A memory context with neither callback is refused as well.
  info.memoryContext = &info;
  EXPECT_EQ(avatarSystem::initialize(info), kyxAvatar2Result_BadParameter);
  // The two refusals must leave nothing behind that would stop a valid record from starting the
  // system.
  EXPECT_EQ(avatarSystem::initialize(record()), kyxAvatar2Result_Success);
}

TEST_F(SystemLifecycle, ShutDownLeavesNoThreadBehind) {
  // A sanitizer may start a helper thread along with the process's first new thread:
  // make one first, so that both counts include it.
  std::thread([] {}).join();
  const std::size_t before = threadCount();
  kyxAvatar2InitializeInfo info = record();
  info.normalWorkerCount = 2;
  // This is what brings in the network thread counted below; the plain record runs without one, as
  // the next test checks.
  info.maxNetworkUpdateFrequency = 30;
  ASSERT_EQ(avatarSystem::initialize(info), kyxAvatar2Result_Success);
  EXPECT_EQ(threadCount(), before + 4);  // two normal workers, one realtime, the network thread
  avatarSystem::shutdown();
  EXPECT_EQ(threadCount(), before);
}

TEST_F(SystemLifecycle, UpdatePumpsTheNetworkOnlyWithoutANetworkThread) {
  ASSERT_EQ(avatarSystem::initialize(record()), kyxAvatar2Result_Success);
  // The cast is not checked at run time, so it holds only as long as the facet behind this
  // interface is an http::Manager.
  auto& http = static_cast<avatar::http::Manager&>(
      avatarSystem::getContext()->getFacet<avatar::http::IManager>());
  EXPECT_FALSE(http.runsNetworkThread());
  for (int i = 0; i < 3; ++i) avatarSystem::update(0.016f);
  // Without a network thread update() does the network's work itself, one pass each time, so three
  // updates make three passes.
  EXPECT_EQ(http.passCount(), 3u);
}

TEST_F(SystemLifecycle, UpdateRegistersItsSectionMetricsOnceAnalyticsIsOn) {
  ASSERT_EQ(avatarSystem::initialize(record()), kyxAvatar2Result_Success);
  auto& context = *avatarSystem::getContext();
  avatarSystem::update(0.016f);
  // An update with analytics off must not register anything; the first one after enable() does.
  EXPECT_FALSE(context.updateMetrics().registered);
  auto& analytics = context.getFacet<avatar::analytics::IPerformanceAnalytics>();
  analytics.enable("test", 10);
  avatarSystem::update(0.016f);
  ASSERT_TRUE(context.updateMetrics().registered);
  // A copy, so that it can be compared after the next update. Putting the ids into a set shows
  // that no two sections share one.
  const auto ids = context.updateMetrics().ids;
  EXPECT_EQ(std::set<std::uint32_t>(ids.begin(), ids.end()).size(), ids.size());
  avatarSystem::update(0.016f);
  // A further update has to keep the ids instead of registering the metrics anew.
  EXPECT_EQ(context.updateMetrics().ids, ids);
}

template <class... Interfaces>
std::vector<bool> present(const avatar::context::Context& context) {
  // Expands to one bool per interface in the order they are listed, so the position of a false in
  // a failed comparison tells which facet is absent.
  return {(context.getOptionalFacet<Interfaces>() != nullptr)...};
}

// Every facet of the start-up order exists, bar the analytics logger and the monitors
// that need it, which this runtime never has.
TEST_F(SystemLifecycle, StartUpAddsEveryFacet) {
  kyxAvatar2InitializeInfo info = record();
  // Both flags matter for the last two checks, which ask whether these parts are enabled and not
  // just present.
  info.flags = kyxAvatar2InitializeFlags_BehaviorSystem | kyxAvatar2InitializeFlags_RuntimeRig;
  ASSERT_EQ(avatarSystem::initialize(info), kyxAvatar2Result_Success);
  const auto& context = *avatarSystem::getContext();
  const std::vector<bool> all =
      present<avatar::id::IAvatarIdProviding, avatar::configuration::IConfiguration, avatarSystem::Logger_facetBridge,
              avatarSystem::Jansson_facetBridge, avatarSystem::Dyno_facetBridge, avatar::tasks::ITaskSystem,
              mem::Memory_facetBridge, avatarSystem::events::EventSystem_facetBridge,
              avatarSystem::profiling::Profiling_facetBridge, avatar::http::IManager, avatar::lod::ILODManager,
              input::IInput, avatar::analytics::IPerformanceAnalytics, avatar::runtime_rig::IRtRigFacet,
              avatar::request::IRequestController, loading::IAssetManager, asset::specification::IManifest,
              constraints::IConstraintSolverManager, constraints::IConstraintSolverDataManager,
              avatar::behavior::legacy::IBehavior, avatar::behavior::system::IBehaviorSystem, animation::IAnimation,
              avatar::streaming::IStreaming, avatar::render::IRender, avatar::lod::IImportanceController,
              object::Object_facetBridge, avatar::controller::IController, entities::Entity_facetBridge>(context);
  EXPECT_EQ(all, std::vector<bool>(all.size(), true));
  EXPECT_EQ(context.getOptionalFacet<avatar::analytics::IAnalyticsLogger>(), nullptr);
  EXPECT_EQ(context.getOptionalFacet<avatar::telemetry::IEventMonitors>(), nullptr);
  EXPECT_TRUE(context.getFacet<avatar::behavior::system::IBehaviorSystem>().isEnabledByDefault());
  EXPECT_TRUE(context.getFacet<avatar::runtime_rig::IRtRigFacet>().isEnabled());
}

TEST_F(SystemLifecycle, ResourceNoticesWhileShuttingDownAreOnlyUnloads) {
  std::vector<std::int32_t> delivered;
  kyxAvatar2InitializeInfo info = record();
  info.resourceContext = &delivered;
  info.resourceCallback = [](const kyxAvatar2ResourceNotice* notice, void* context) {
    static_cast<std::vector<std::int32_t>*>(context)->push_back(notice->status);
  };
  ASSERT_EQ(avatarSystem::initialize(info), kyxAvatar2Result_Success);
  avatarSystem::notifyResource({1, 5});
  // Set by hand to reach the state in the middle of a shutdown, and cleared below before TearDown
  // runs the real one.
  avatarSystem::detail::systemState().shuttingDown = true;
  // Status 1 was delivered a moment ago but is held back now, while status 2, the unload, still
  // gets through. That leaves 1 and 2 in the list.
  avatarSystem::notifyResource({1, 6});
  avatarSystem::notifyResource({2, 5});
  avatarSystem::detail::systemState().shuttingDown = false;
  EXPECT_THAT(delivered, ElementsAre(1, 2));
}

TEST_F(SystemLifecycle, AccessTokenLookupsReportMissingTokens) {
  std::vector<std::string> hostLines;
  kyxAvatar2InitializeInfo info = record();
  info.logLevel = 5;
  info.logUserData = &hostLines;
  info.logCallback = [](int32_t, const char* text, void* user) {
    static_cast<std::vector<std::string>*>(user)->push_back(text);
  };
  ASSERT_EQ(avatarSystem::initialize(info), kyxAvatar2Result_Success);
  EXPECT_EQ(avatarSystem::getAccessTokenForGraph(2), std::nullopt);
  EXPECT_EQ(avatarSystem::getAccessTokenForGraph(2), std::nullopt);
  // ElementsAre also fixes the number of lines: two lookups give two, and nothing else may have
  // been logged to the host by then. The second text is the beginning of the first, so it matches
  // the longer line as well.
  EXPECT_THAT(hostLines, ElementsAre(HasSubstr("Uninitialized Access Token, all server requests will fail"),
                                     HasSubstr("Uninitialized Access Token")));
  EXPECT_FALSE(avatarSystem::hasAccessTokenForGraph(2));
  ASSERT_TRUE(avatarSystem::getContext()->accessTokens().setToken("token", 2));
  EXPECT_EQ(avatarSystem::getAccessTokenForGraph(2), "token");
  EXPECT_TRUE(avatarSystem::hasAccessTokenForGraph(2));
  // Tokens are kept per graph, so the one set for 2 says nothing about 9.
  EXPECT_FALSE(avatarSystem::hasAccessTokenForGraph(9));
}

TEST_F(SystemLifecycle, TheRuntimesJsonUseAllocatesThroughTheTrackerWhileTheSystemRuns) {
  ASSERT_EQ(avatarSystem::initialize(record()), kyxAvatar2Result_Success);
  // Outside a Scope jansson would use the host's functions and the tracker would see nothing. It
  // ends with the test body, before TearDown shuts the system down.
  jansson_allocator::Scope scope;
  mem::MemoryStats before, after;
  mem::queryStats(before);
  json_t* object = json_object();
  mem::queryStats(after);
  EXPECT_GT(after.totalBlocks, before.totalBlocks);
  json_decref(object);
}

TEST_F(SystemLifecycle, RequestAnswersAreReadBackAfterTheUpdateThatReportedThem) {
  kyxAvatar2InitializeInfo info = record();
  // Does nothing, but has to be there: makeRequest is refused without a callback.
  info.requestCallback = [](kyxAvatar2RequestId, kyxAvatar2Result, void*) {};
  ASSERT_EQ(avatarSystem::initialize(info), kyxAvatar2Result_Success);
  auto& requests = avatarSystem::getContext()->getFacet<avatar::request::IRequestController>();
  kyxAvatar2RequestId answered = 0, failed = 0;
  ASSERT_TRUE(requests.makeRequest(answered, nullptr));
  ASSERT_TRUE(requests.makeRequest(failed, nullptr));
  ASSERT_TRUE(requests.fulfillRequest(answered, kyxAvatar2Result_Success, true));
  ASSERT_TRUE(requests.fulfillRequest(failed, kyxAvatar2Result_RequestCancelled, false));
  bool output = false;
  // Both requests are answered, but an answer can be read only once an update has reported it.
  EXPECT_EQ(kyxAvatar2_GetRequestBool(answered, &output), kyxAvatar2Result_NotFound);
  avatarSystem::update(0.016f);
  // Tried while the answer is available, so BadParameter can come only from the null output.
  EXPECT_EQ(kyxAvatar2_GetRequestBool(answered, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(kyxAvatar2_GetRequestBool(answered, &output), kyxAvatar2Result_Success);
  EXPECT_TRUE(output);
  // A failed request returns the status it was answered with, which differs from the NotFound of
  // an unreported one.
  EXPECT_EQ(kyxAvatar2_GetRequestBool(failed, &output), kyxAvatar2Result_RequestCancelled);
}

// With the main-thread check off, a host callback inside the update re-enters the lock.
TEST_F(SystemLifecycle, AHostCallbackInsideTheUpdateMayCallAnotherExport) {
  // Static so that the callback, which cannot capture, can write to it. It starts as Unknown, so
  // the test fails if the callback never runs.
  static kyxAvatar2Result nested = kyxAvatar2Result_Unknown;
  kyxAvatar2InitializeInfo info = record();
  info.flags = kyxAvatar2InitializeFlags_NoMainThreadCheck;
  info.requestCallback = [](kyxAvatar2RequestId, kyxAvatar2Result, void*) {
    char version[128];
    // Called while kyxAvatar2_Update is still running on this same thread, so a lock that its
    // owner cannot take twice would block here for good.
    nested = kyxAvatar2_GetVersionString(version, sizeof version);
  };
  ASSERT_EQ(avatarSystem::initialize(info), kyxAvatar2Result_Success);
  auto& requests = avatarSystem::getContext()->getFacet<avatar::request::IRequestController>();
  kyxAvatar2RequestId id = 0;
  ASSERT_TRUE(requests.makeRequest(id, nullptr));
  ASSERT_TRUE(requests.fulfillRequest(id, kyxAvatar2Result_Success, true));
  // Goes in through the export, where the tests above call avatarSystem::update(), so the outer
  // and the nested call both enter as a host's would.
  EXPECT_EQ(kyxAvatar2_Update(0.016f), kyxAvatar2Result_Success);
  EXPECT_EQ(nested, kyxAvatar2Result_Success);
}

}  // namespace
