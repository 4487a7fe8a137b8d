/*
 * Checks the life of a request: makeRequest draws an id, fulfillRequest stores the answer, and the
 * next update() passes it to the host's callback and keeps it readable until the update after
 * that. Host records what the callback receives, and the fixture connects it to a controller with
 * a counting id source. Tests that need repeating ids or no callback build their own controller.
 * Making and answering are also announced as events, which one test listens to.
 */
#include "core/request_controller.h"

#include <gtest/gtest.h>

#include "log_capture.h"
#include "core/events/event_sink.h"
#include "core/events/event_system.h"

namespace avatar::request {
namespace {

struct Call {
  kyxAvatar2RequestId requestId;
  kyxAvatar2Result status;
  void* userData;
  bool operator==(const Call&) const = default;
};

// The host side: records the callbacks and reads the answer from inside them, as
// kyxAvatar2_GetRequestBool may.
struct Host {
  static void callback(kyxAvatar2RequestId requestId, kyxAvatar2Result status, void* userData) {
    Host& host = *current;
    host.calls.push_back({requestId, status, userData});
    // The answer has to be readable during the callback already, not only once update() has
    // returned.
    host.readInside.push_back(host.controller->getResult(requestId));
  }
  // The callback finds its host through this pointer, because userData carries the test's own
  // value. It must be set before an update() that reports answers.
  static inline Host* current = nullptr;
  IRequestController* controller = nullptr;
  std::vector<Call> calls;
  std::vector<std::expected<bool, kyxAvatar2Result>> readInside;
};

class Requests : public testing::Test {
 protected:
  Requests() {
    host.controller = &controller;
    Host::current = &host;
  }

  kyxAvatar2RequestId make(void* userData) {
    kyxAvatar2RequestId id = kyxAvatar2RequestId_Invalid;
    EXPECT_TRUE(controller.makeRequest(id, userData).has_value());
    return id;
  }

  // Declared before the controller, which is built with it, and therefore destroyed after it.
  id::AvatarIdProvider ids;
  Host host;
  RequestController controller{Host::callback, ids};
  int userData = 0;
};

TEST_F(Requests, AnswerReachesTheCallbackAtTheNextUpdateAndLastsOneFrame) {
  // Uses up ids 1 to 11, so the request gets 12, a value that a default could not match by chance.
  for (int i = 0; i < 11; ++i) ids.nextId();
  const kyxAvatar2RequestId id = make(&userData);
  ASSERT_EQ(id, 12);
  ASSERT_TRUE(controller.fulfillRequest(id, kyxAvatar2Result_Success, true).has_value());
  EXPECT_FALSE(controller.hasResult(id)) << "answers wait for the update";

  controller.update(0.f);
  EXPECT_EQ(host.calls, (std::vector<Call>{{12, kyxAvatar2Result_Success, &userData}}));
  ASSERT_EQ(host.readInside.size(), 1u);
  EXPECT_EQ(host.readInside[0], true);
  EXPECT_TRUE(controller.hasResult(id));
  EXPECT_EQ(controller.getResult(id), true);

  // The second update drops the answer and must not report it again.
  controller.update(0.f);
  EXPECT_EQ(host.calls.size(), 1u);
  EXPECT_FALSE(controller.hasResult(id));
  EXPECT_EQ(controller.getResult(id), (std::expected<bool, kyxAvatar2Result>(std::unexpected(kyxAvatar2Result_NotFound))));
}

TEST_F(Requests, FailedAnswerIsReportedWithItsStatus) {
  const kyxAvatar2RequestId id = make(nullptr);
  controller.fulfillRequest(id, kyxAvatar2Result_NotFound, false);
  controller.update(0.f);
  EXPECT_EQ(host.calls, (std::vector<Call>{{id, kyxAvatar2Result_NotFound, nullptr}}));
  // A failed request does have a result, and getResult returns its status in place of a value.
  // NotFound is this request's own status here, but an expired id gives the same, so hasResult is
  // what tells the two apart.
  EXPECT_TRUE(controller.hasResult(id));
  EXPECT_EQ(controller.getResult(id), (std::expected<bool, kyxAvatar2Result>(std::unexpected(kyxAvatar2Result_NotFound))));
}

TEST_F(Requests, OnlyPendingRequestsCanBeAnsweredAndOnlyOnce) {
  LogCapture log{logger::Level::Unknown};
  EXPECT_EQ(controller.fulfillRequest(99, kyxAvatar2Result_Success, true),
            RequestResult(std::unexpected(RequestError::NotPending)));
  const kyxAvatar2RequestId id = make(nullptr);
  EXPECT_TRUE(controller.fulfillRequest(id, kyxAvatar2Result_Success, true).has_value());
  // The first answer has not been reported yet, but the request has already stopped being pending.
  EXPECT_EQ(controller.fulfillRequest(id, kyxAvatar2Result_Success, false),
            RequestResult(std::unexpected(RequestError::NotPending)));
  EXPECT_TRUE(log.lines().empty());
  controller.update(0.f);
  EXPECT_EQ(host.calls.size(), 1u);
}

TEST_F(Requests, AnswersOfOneFrameAreReportedTogether) {
  const kyxAvatar2RequestId first = make(nullptr);
  const kyxAvatar2RequestId second = make(&userData);
  const kyxAvatar2RequestId unanswered = make(nullptr);
  // Answered in the reverse order, yet the callbacks are expected in the order in which the
  // requests were made.
  controller.fulfillRequest(second, kyxAvatar2Result_Success, false);
  controller.fulfillRequest(first, kyxAvatar2Result_Success, true);
  controller.update(0.f);
  EXPECT_EQ(host.calls, (std::vector<Call>{{first, kyxAvatar2Result_Success, nullptr},
                                           {second, kyxAvatar2Result_Success, &userData}}));
  EXPECT_EQ(controller.getResult(second), false);
  EXPECT_FALSE(controller.hasResult(unanswered));
}

// Hands out the same id again, as a counter does once it wraps around.
struct RepeatingIds final : id::IAvatarIdProviding {
  std::uint32_t nextId() override { return 12; }
};

TEST(RequestsWithReusedIds, SecondAnswerForAnUnreportedIdIsLoggedAndTheFirstKept) {
  RepeatingIds ids;
  Host host;
  RequestController controller(Host::callback, ids);
  host.controller = &controller;
  Host::current = &host;
  kyxAvatar2RequestId id = 0;
  controller.makeRequest(id, nullptr);
  controller.fulfillRequest(id, kyxAvatar2Result_Success, true);
  // Makes the id pending again while its first answer still waits for update(), so the next answer
  // meets a stored one.
  controller.makeRequest(id, nullptr);

  LogCapture log{logger::Level::Unknown};
  EXPECT_EQ(controller.fulfillRequest(id, kyxAvatar2Result_NotFound, false),
            RequestResult(std::unexpected(RequestError::NotPending)));
  // The refused answer comes first in the text, NotFound (7) with false, then the stored one,
  // Success (0) with true.
  EXPECT_EQ(log.texts(logger::Level::Critical),
            std::vector<std::string>{"RequestController::Duplicate request fulfillment for id (12), status (7), result "
                                     "(false), previous fulfillment status (0), result (true)"});
  controller.update(0.f);
  EXPECT_EQ(controller.getResult(id), true);
}

TEST_F(Requests, MakingAndAnsweringAreAnnouncedAsEvents) {
  ::events::initializeEventSystem();
  struct Seen {
    ::events::EventId event;
    events::RequestInfo info;
  };
  std::vector<Seen> seen;
  ::events::EventDynamicPayloadFunctionSink sink([&](const ::events::Event& event) {
    // The pointer form of any_cast gives null for another payload type, where the value form would
    // throw out of the sink.
    const auto* info = std::any_cast<events::RequestInfo>(&event.payload);
    seen.push_back({event.id, info ? *info : events::RequestInfo{}});
    return true;
  });
  const ::events::EventId sent = ::events::getEventRegistry()->getEventId("OnRequestSent");
  const ::events::EventId complete = ::events::getEventRegistry()->getEventId("OnRequestComplete");
  for (const ::events::EventId event : {sent, complete}) ::events::getMainBroadcaster()->subscribe(event, &sink);

  const kyxAvatar2RequestId id = make(nullptr);
  // No update() runs in this test, so both events must come straight from making and answering.
  // The result is true despite the failed status, to show that it is passed on as given.
  controller.fulfillRequest(id, kyxAvatar2Result_NotFound, true);
  ::events::shutdownEventSystem();

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].event, sent);
  EXPECT_EQ(seen[0].info.requestId, id);
  // Nothing has been answered when the request is sent, so the event carries Unknown and false.
  EXPECT_EQ(seen[0].info.status, kyxAvatar2Result_Unknown);
  EXPECT_FALSE(seen[0].info.result);
  EXPECT_EQ(seen[1].event, complete);
  EXPECT_EQ(seen[1].info.requestId, id);
  EXPECT_EQ(seen[1].info.status, kyxAvatar2Result_NotFound);
  EXPECT_TRUE(seen[1].info.result);
}

TEST(RequestsWithoutCallback, MakeRequestIsRefusedWithoutDrawingAnId) {
  id::AvatarIdProvider ids;
  RequestController controller(nullptr, ids);
  kyxAvatar2RequestId id = kyxAvatar2RequestId_Invalid;
  EXPECT_EQ(controller.makeRequest(id, nullptr), RequestResult(std::unexpected(RequestError::NoRequestCallback)));
  EXPECT_EQ(id, kyxAvatar2RequestId_Invalid);
  // The first draw still gives 1, so the refused request used up no id.
  EXPECT_EQ(ids.nextId(), 1u);
  controller.update(0.f);
}

}  // namespace
}  // namespace avatar::request
