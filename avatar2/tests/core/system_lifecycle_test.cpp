#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "core/bridges.h"
#include "core/log_message.h"
#include "core/module_events.h"
#include "core/system_lifecycle.h"
#include "core/system_state.h"
#include "logger/logger.h"
#include "sdk/events/event_system.h"
#include "performance_analytics/i_performance_analytics.h"
#include "sdk/http_request/manager.h"

namespace {

using ::testing::ElementsAre;

std::size_t threadCount() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

class SystemLifecycle : public ::testing::Test {
 protected:
  void TearDown() override {
    if (avatarSystem::isInitialized()) avatarSystem::shutdown();
  }

  static kyxAvatar2InitializeInfo record() {
    kyxAvatar2InitializeInfo info{};
    info.clientVersion = "1.0";
    info.platform = kyxAvatar2Platform_Pc;
    info.logLevel = 4;
    info.clientRightAxis = {1, 0, 0};
    info.clientUpAxis = {0, 1, 0};
    info.clientForwardAxis = {0, 0, -1};
    return info;
  }

  // Records the module numbers of every "OnModuleShutdown" from now on.
  void watchShutdowns() {
    ASSERT_TRUE(avatarSystem::moduleShutdownEvent().ensureRegistered());
    sink_ = std::make_unique<events::EventDynamicPayloadFunctionSink>([this](const events::Event& event) {
      shutdowns_.push_back(std::any_cast<avatarSystem::events::ModuleInfo>(event.payload).module);
      return true;
    });
    events::getMainBroadcaster()->subscribe(avatarSystem::moduleShutdownEvent().id(), sink_.get());
  }

  std::vector<std::int32_t> shutdowns_;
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
  sink_.reset();
  shutdowns_.clear();
  ASSERT_EQ(avatarSystem::initialize(record()), kyxAvatar2Result_Success);
  watchShutdowns();
  avatarSystem::shutdown();
  EXPECT_THAT(shutdowns_, ElementsAre(10, 18, 17, 3));
}

TEST_F(SystemLifecycle, AWarningLoggedByAWarningSubscriberRaisesNoSecondEvent) {
  std::vector<std::string> hostLines;
  kyxAvatar2InitializeInfo info = record();
  info.logUserData = &hostLines;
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
    KYX_LOG(logger::Level::Warn, "second");
    return true;
  });
  events::getMainBroadcaster()->subscribe(onWarning.id(), &sink);
  KYX_LOG(logger::Level::Warn, "first");
  EXPECT_EQ(warnings, 1);
  EXPECT_THAT(hostLines, ::testing::Contains(::testing::HasSubstr("second")));
  events::getMainBroadcaster()->unsubscribe(onWarning.id(), &sink);
}

TEST_F(SystemLifecycle, HalfTheMemoryCallbacksIsRefusedBeforeAnyWorkerStarts) {
  const std::size_t before = threadCount();
  kyxAvatar2InitializeInfo info = record();
  info.normalWorkerCount = 2;
  info.allocateCallback = [](uint64_t size, void*) { return std::malloc(size); };
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(avatarSystem::initialize(info), kyxAvatar2Result_BadParameter);
  EXPECT_THAT(::testing::internal::GetCapturedStdout(),
              ::testing::HasSubstr("Memory allocation and free callbacks must either both be null or both be provided"));
  EXPECT_FALSE(avatarSystem::hasContext());
  EXPECT_EQ(threadCount(), before);

  info = record();
  info.memoryContext = &info;
  EXPECT_EQ(avatarSystem::initialize(info), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(avatarSystem::initialize(record()), kyxAvatar2Result_Success);
}

TEST_F(SystemLifecycle, ShutDownLeavesNoThreadBehind) {
  const std::size_t before = threadCount();
  kyxAvatar2InitializeInfo info = record();
  info.normalWorkerCount = 2;
  info.maxNetworkUpdateFrequency = 30;
  ASSERT_EQ(avatarSystem::initialize(info), kyxAvatar2Result_Success);
  EXPECT_EQ(threadCount(), before + 4);  // two normal workers, one realtime, the network thread
  avatarSystem::shutdown();
  EXPECT_EQ(threadCount(), before);
}

TEST_F(SystemLifecycle, UpdatePumpsTheNetworkOnlyWithoutANetworkThread) {
  ASSERT_EQ(avatarSystem::initialize(record()), kyxAvatar2Result_Success);
  auto& http = static_cast<avatar::http_request::Manager&>(
      avatarSystem::getContext()->getFacet<avatar::http_request::IManager>());
  EXPECT_FALSE(http.runsNetworkThread());
  for (int i = 0; i < 3; ++i) avatarSystem::update(0.016f);
  EXPECT_EQ(http.passCount(), 3u);
}

TEST_F(SystemLifecycle, UpdateRegistersItsSectionMetricsOnceAnalyticsIsOn) {
  ASSERT_EQ(avatarSystem::initialize(record()), kyxAvatar2Result_Success);
  auto& context = *avatarSystem::getContext();
  avatarSystem::update(0.016f);
  EXPECT_FALSE(context.updateMetrics().registered);
  auto& analytics = context.getFacet<avatar::performance_analytics::IPerformanceAnalytics>();
  analytics.enable("test", 10);
  avatarSystem::update(0.016f);
  ASSERT_TRUE(context.updateMetrics().registered);
  const auto ids = context.updateMetrics().ids;
  EXPECT_EQ(std::set<std::uint32_t>(ids.begin(), ids.end()).size(), ids.size());
  avatarSystem::update(0.016f);
  EXPECT_EQ(context.updateMetrics().ids, ids);
}

}  // namespace
