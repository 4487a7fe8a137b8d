/*
 * Drives the load request registry through its free functions and checks three outputs against
 * each other: the stored record, the events sent and the log lines. The fixture starts the event
 * system and the registry afresh for each test, so the first request has id 1 and expected log
 * lines can begin with "[1]". Its two subscriptions copy payloads into vectors as the events
 * arrive. Tests start a request, move or end it, then read the record back by id.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "../../core/core/log_capture.h"
#include "loading/load_requests.h"
#include "loading/load_settings.h"
#include "core/events/event_declaration.h"
#include "core/events/event_system.h"

namespace {

namespace lr = loading::load_request;

constexpr dyno::SystemTypeId kPayloadType{dyno::TypeID::None, dyno::SystemId::SdkCpp};

lr::UriSource uriSource(std::string uri) { return {std::move(uri), loading::defaultLoadSettings()}; }

class LoadRequestsTest : public testing::Test {
 protected:
  // The order matters: the event system must be running before the registry starts and before the
  // two subscriptions, already built as members, are switched on.
  LoadRequestsTest() {
    events::initializeEventSystem();
    lr::initialize();
    started_.subscribe();
    updated_.subscribe();
  }
  // Goes down in the reverse order of the constructor, so the registry ends while the event system
  // it sends through is still up.
  ~LoadRequestsTest() override {
    lr::shutdown();
    events::shutdownEventSystem();
  }

  kyxAvatar2RequestId startUri(std::int32_t entity = 5) {
    return lr::startRequest(entity, lr::LoadFromUri, lr::LoadRequestType::Uri, uriSource("file://a.glb"), "ctx");
  }
  lr::LoadRequestInfo info(kyxAvatar2RequestId id) {
    lr::LoadRequestInfo out;
    EXPECT_TRUE(lr::getInfo(id, out));
    return out;
  }

  LogCapture log_;
  std::vector<lr::events::LoadRequestStartedPayload> startedPayloads_;
  std::vector<lr::events::LoadRequestStateUpdatedPayload> updates_;
  // States read back through getState from inside the update handler. They show that the record
  // already holds the new state when the event goes out, and that a handler may call the registry.
  std::vector<std::int32_t> statesSeenInHandler_;

 private:
  // The declarations must stay above the subscriptions, because members are initialized in
  // declaration order and each subscription is made from its declaration.
  events::EventDeclaration startedDeclaration_{"OnLoadRequestStarted", kPayloadType};
  events::EventDeclaration updatedDeclaration_{"OnLoadRequestStateUpdated", kPayloadType};
  events::EventSubscription started_ = startedDeclaration_.subscribeFunction<lr::events::LoadRequestStartedPayload>(
      [this](events::EventId, const lr::events::LoadRequestStartedPayload& p) { startedPayloads_.push_back(p); });
  events::EventSubscription updated_ =
      updatedDeclaration_.subscribeFunction<lr::events::LoadRequestStateUpdatedPayload>(
          [this](events::EventId, const lr::events::LoadRequestStateUpdatedPayload& p) {
            updates_.push_back(p);
            lr::LoadRequestState state;
            if (lr::getState(p.requestId, state)) statesSeenInHandler_.push_back(state);
          });
};

TEST_F(LoadRequestsTest, IdsRunFromOneAndRestartAtOne) {
  EXPECT_EQ(startUri(), 1);
  EXPECT_EQ(startUri(), 2);
  // A second initialize without a shutdown in between starts the ids over, so 1, 2 is followed by
  // 1 again.
  lr::initialize();
  EXPECT_EQ(startUri(), 1);
}

TEST_F(LoadRequestsTest, StartingAnnouncesAndRecordsTheRequest) {
  const kyxAvatar2RequestId id = startUri(5);
  const lr::LoadRequestInfo entry = info(id);
  EXPECT_EQ(entry.entityId, 5);
  EXPECT_EQ(entry.state, lr::LoadFromUri);
  // The plain number pins the value behind LoadRequestType::Uri; renumbering that enum breaks this
  // check.
  EXPECT_EQ(entry.type, 2);
  EXPECT_EQ(entry.failureReason, 0);
  EXPECT_EQ(entry.httpResponseCode, 0);
  ASSERT_EQ(startedPayloads_.size(), 1u);
  EXPECT_EQ(startedPayloads_[0].requestId, id);
  EXPECT_EQ(startedPayloads_[0].info->entityId, 5);
  EXPECT_EQ(startedPayloads_[0].creationContext, "ctx");
  EXPECT_EQ(std::get<lr::UriSource>(startedPayloads_[0].source).uri, "file://a.glb");
  EXPECT_TRUE(log_.contains("[1] entity[5] started in state=LoadFromUri"));
}

TEST_F(LoadRequestsTest, RunningRequestsMoveFreelyAndLogOnlyTheEnd) {
  const kyxAvatar2RequestId id = startUri(5);
  lr::setState(id, lr::ParseAsset, std::monostate{});
  // Going back from ParseAsset to LoadFromUri is allowed: while a request is running, the registry
  // imposes no order on its states.
  lr::setState(id, lr::LoadFromUri, std::monostate{});
  lr::setState(id, lr::Success, std::monostate{});
  EXPECT_EQ(info(id).state, lr::Success);
  EXPECT_EQ(statesSeenInHandler_, (std::vector<std::int32_t>{lr::ParseAsset, lr::LoadFromUri, lr::Success}));
  EXPECT_FALSE(log_.contains("state=ParseAsset"));
  EXPECT_TRUE(log_.contains("[1] entity[5] state=Success"));
}

TEST_F(LoadRequestsTest, FailingRecordsReasonCodeAndMessage) {
  const kyxAvatar2RequestId id = startUri(5);
  lr::fail(id, lr::LoadRequestFailureReason::HttpLoadFailed, "no bytes", 404);
  const lr::LoadRequestInfo entry = info(id);
  EXPECT_EQ(entry.state, lr::Failed);
  EXPECT_EQ(entry.failureReason, 12);
  EXPECT_EQ(entry.httpResponseCode, 404);
  ASSERT_EQ(updates_.size(), 1u);
  // The response code travels in the event's variant detail as well as in the record, so std::get
  // throws if fail stores another alternative.
  EXPECT_EQ(std::get<lr::ResponseCode>(updates_[0].detail), 404);
  EXPECT_EQ(updates_[0].message, "no bytes");
  EXPECT_TRUE(log_.contains("[1] entity[5] state=Failed, reason: HttpLoadFailed, response 404"));
}

// One way to end a request, the late call made on it afterwards, and the log line that must name
// both.
struct TerminalCase {
  lr::LoadRequestState end;
  bool failAfter;  // else cancel
  const char* line;
};
void PrintTo(const TerminalCase& c, std::ostream* os) { *os << c.line; }

class FinishedRequests : public LoadRequestsTest, public testing::WithParamInterface<TerminalCase> {};

TEST_P(FinishedRequests, RefuseFurtherMovesAndSayWhy) {
  const kyxAvatar2RequestId id = startUri();
  lr::setState(id, GetParam().end, std::monostate{});
  // Counted after the first setState, which sends an update of its own, so equality below means
  // the refused call sent none.
  const std::size_t updatesBefore = updates_.size();
  if (GetParam().failAfter)
    lr::fail(id, lr::LoadRequestFailureReason::ParseFailed, "late", 7);
  else
    lr::cancel(id);
  const lr::LoadRequestInfo entry = info(id);
  EXPECT_EQ(entry.state, GetParam().end);
  // The late fail passes ParseFailed and 7, and neither may reach the record: a refused call
  // leaves reason and code at 0.
  EXPECT_EQ(entry.failureReason, 0);
  EXPECT_EQ(entry.httpResponseCode, 0);
  EXPECT_EQ(updates_.size(), updatesBefore);
  EXPECT_TRUE(log_.contains(GetParam().line));
}

// The generator joins the late call and the end state, giving CancelAfterSuccess and
// FailAfterCancelled. State names fit because they hold only letters, as test names require.
INSTANTIATE_TEST_SUITE_P(Cases, FinishedRequests,
                         testing::Values(TerminalCase{lr::Success, false, "[1] Internal error: Cancelled while in state Success"},
                                         TerminalCase{lr::Cancelled, true, "[1] Internal error: Failed while in state Cancelled"}),
                         [](const testing::TestParamInfo<TerminalCase>& info) {
                           return std::string(info.param.failAfter ? "FailAfter" : "CancelAfter") +
                                  lr::stateName(info.param.end);
                         });

TEST_F(LoadRequestsTest, UnknownFailureEndsARunningRequestOnly) {
  const kyxAvatar2RequestId parsing = startUri();
  lr::setState(parsing, lr::ParseAsset, std::monostate{});
  lr::failUnknown(parsing);
  EXPECT_EQ(info(parsing).state, lr::Failed);
  EXPECT_EQ(info(parsing).failureReason, 16);
  // The message names the state before the failure, ParseAsset, so it has to be built before the
  // record changes to Failed.
  EXPECT_EQ(updates_.back().message, "[1] Internal error: Unknown failure. Last known state was ParseAsset");

  const std::size_t lines = log_.lines().size();
  lr::failUnknown(parsing);  // already failed: nothing at all
  EXPECT_EQ(log_.lines().size(), lines);

  const kyxAvatar2RequestId done = startUri();
  lr::setState(done, lr::Success, std::monostate{});
  // Unlike the repeat on a failed request, this one is logged, though the Success state still
  // stands.
  lr::failUnknown(done);
  EXPECT_EQ(info(done).state, lr::Success);
  EXPECT_TRUE(log_.contains("[2] Internal error: Unknown failure. Last known state was Success"));
}

TEST_F(LoadRequestsTest, InProgressOnlyWhileRunning) {
  // A request started in state None has a record but does not count as running.
  const kyxAvatar2RequestId none =
      lr::startRequest(1, lr::None, lr::LoadRequestType::Memory, lr::MemorySource{"buffer", {}}, "");
  const kyxAvatar2RequestId running = startUri();
  const kyxAvatar2RequestId failed = startUri();
  lr::fail(failed, lr::LoadRequestFailureReason::ParseFailed, "", 0);
  EXPECT_FALSE(lr::isInProgress(none));
  EXPECT_TRUE(lr::isInProgress(running));
  EXPECT_FALSE(lr::isInProgress(failed));
  // An id that was not handed out gives false, the same answer as for an ended request.
  EXPECT_FALSE(lr::isInProgress(99));
}

TEST_F(LoadRequestsTest, RemoveFinishedDropsOnlyEndedRequests) {
  const kyxAvatar2RequestId running = startUri();
  const kyxAvatar2RequestId done = startUri();
  lr::setState(done, lr::Success, std::monostate{});
  lr::removeFinished();
  lr::LoadRequestInfo out;
  EXPECT_TRUE(lr::getInfo(running, out));
  EXPECT_FALSE(lr::getInfo(done, out));
  // Moving a removed request must not bring its record back, which the next check confirms.
  lr::setState(done, lr::Failed, std::monostate{});  // unknown id: quiet
  EXPECT_FALSE(lr::getInfo(done, out));
}

// The last valid numbers are 9 for states and 16 for reasons. One past each end, and -1 below,
// must give "invalid" instead of reading outside the names.
TEST(LoadRequestNames, OutOfRangeNumbersPrintInvalid) {
  EXPECT_STREQ(lr::stateName(9), "Cancelled");
  EXPECT_STREQ(lr::stateName(10), "invalid");
  EXPECT_STREQ(lr::reasonName(16), "Unknown");
  EXPECT_STREQ(lr::reasonName(17), "invalid");
  EXPECT_STREQ(lr::reasonName(-1), "invalid");
}

}  // namespace
