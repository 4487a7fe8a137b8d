/*
 * Drives user avatar loads and has-avatar queries through the public entry points against a local
 * HTTPS server, then checks the request state, entity status, log text, cache files and the URLs
 * the server saw. The fixture writes one reply file per graph and user, points the graph endpoints
 * at the server through environment variables and only then starts the runtime. A test starts a
 * request and pumps frames until a condition holds or a deadline passes. The server and its files
 * are shared by all tests of the process, while the runtime and the entity are made anew for each
 * test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "../../support/initialize_info.h"
#include "system/system_lifecycle.h"
#include "core/system_state.h"
#include "core/trusted_certificates.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "kyxAvatar2/kyxAvatar2_UserAvatar.h"
#include "log_capture.h"
#include "loading/load_requests.h"
#include "loading/specification/specification.h"
#include "entities/entity.h"
#include "loading/http/manager.h"
#include "test_server.h"
#include "testkit/temp_dir.h"
#include "built_paths.h"

namespace {

namespace lr = loading::load_request;
using Reason = lr::LoadRequestFailureReason;

// The web service's replies. Graphs 1 to 3 are GETs of "/graph<n>/<user id>", served
// from files; graphs 4 and 5 POST to one location each.
std::string modelUrl(std::string_view path) { return "https://127.0.0.1:{https_port}" + std::string(path); }

// The arguments are pasted in without escaping, so they must already be valid inside a JSON
// string. The creation time is the value HasAvatarChanged compares.
std::string graph2Reply(std::string_view url, std::string_view id, std::string_view creationTime) {
  return R"({"id":"u","avatar_v3":{"model":{"data":[{"url":")" + std::string(url) + R"(","id":")" + std::string(id) +
         R"(","creation_time":")" + std::string(creationTime) + R"("}]}}})";
}

// Puts one model inside one avatar, the nested list form that SetUp stores for graphs 1 and 3.
std::string listedReply(std::string_view url) {
  return R"({"avatars":{"data":[{"models":{"data":[{"url":")" + std::string(url) + R"(","id":"m1"}]}}]}})";
}

// The server starts on the first call and lives in the static until the process ends, so callers
// must not delete the returned pointer. A failed start gives null, which SetUp checks.
testkit::NginxServer* serviceServer() {
  static std::unique_ptr<testkit::NginxServer> server = [] {
    testkit::NginxOptions options;
    // An exact "location =" wins over the "/graph" prefix. User 1006 therefore gets a 403 without
    // needing a reply file, user 1007 gets its file at 8 bytes per second, and graphs 4 and 5 give
    // every user the same fixed text.
    options.serverConfig =
        "location /graph { default_type application/json; }\n"
        "location = /graph2/1006 { return 403; }\n"
        "location = /graph2/1007 { default_type application/json; limit_rate 8; }\n"
        "location = /graph4 { default_type application/json; return 200 '"
        R"({"data":{"other":1,"xfetch_user":{"user_avatar":{"avatar_model":{"uri":")" +
        modelUrl("/avatar.glb") + R"(","id":"m4"}}}}})" +
        "'; }\n"
        "location = /graph5 { default_type application/json; return 200 '"
        R"({"data":{"avatar_root":{"avatar_model":{"domain_specific_uri":")" +
        modelUrl("/avatar.glb") + R"(","id":"m5"}}}})" + "'; }\n";
    return startNginx(options);
  }();
  return server.get();
}

using Answered = std::pair<kyxAvatar2Result, bool>;

// The Unknown default keeps an entry made by a mere lookup from passing for a successful answer.
struct Answer {
  kyxAvatar2Result status = kyxAvatar2Result_Unknown;
};
// Static because the request callback is a lambda without captures and can't reach the fixture.
// TearDown empties the map, so an id reported in one test is not taken for an answer in the next.
std::map<kyxAvatar2RequestId, Answer>& answers() {
  static std::map<kyxAvatar2RequestId, Answer> received;
  return received;
}

// The running runtime with the web service on nginx, trusting its test CA, every graph
// holding a token and the disk cache in a temporary folder. Frames pump the network and
// run the tasks on this thread.
class UserAvatars : public testkit::TempDirTest {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body but still runs TearDown, which is why TearDown asks
    // whether the runtime is initialized before shutting it down.
    ASSERT_NE(server, nullptr);
    const std::string port = std::to_string(server->httpsPort());
    for (int graph = 1; graph <= 5; ++graph) {
      const std::string name = "KYX_AVATAR2_GRAPH" + std::to_string(graph) + "_ENDPOINT";
      setenv(name.c_str(), ("127.0.0.1:" + port + "/graph" + std::to_string(graph)).c_str(), 1);
    }
    setenv("KYX_AVATAR2_GRAPH4_QUERY_ID", "1234567890123456", 1);
    setenv("KYX_AVATAR2_GRAPH5_QUERY_ID", "6543210987654321", 1);
    // Must agree with the fixed replies in serviceServer: graph 4 answers under this key with an x
    // in front, "xfetch_user", and graph 5 answers under its root member unchanged.
    setenv("KYX_AVATAR2_GRAPH4_FETCH_KEY", "fetch_user", 1);
    setenv("KYX_AVATAR2_GRAPH5_ROOT_MEMBER", "avatar_root", 1);
    // The server root outlives a test, so from the second test on the file is already there and a
    // plain copy would throw.
    std::filesystem::copy_file(testkit::builtPath(DEFAULT_MODEL), server->root() / "avatar.glb",
                               std::filesystem::copy_options::overwrite_existing);
    reply(1, 1001, listedReply(url("/avatar.glb")));
    reply(3, 1001, listedReply(url("/avatar.glb")));
    reply(2, 1001, graph2Reply(url("/avatar.glb"), "m2", "t1"));
    // Users 1002 to 1004 each fail differently on graph 2: a null root, an error member beside an
    // empty root, and a model whose location is a file URL.
    reply(2, 1002, R"({"avatar_v3":null})");
    reply(2, 1003, R"({"error":{"message":"denied"},"avatar_v3":{}})");
    reply(2, 1004, graph2Reply("file:///etc/passwd", "m3", "t1"));
    // The 400 trailing spaces keep the JSON valid but take about 50 seconds at 8 bytes per second.
    // That outlasts the 20 seconds of runUntil, so the request can't complete by itself while a
    // test watches it.
    reply(2, 1007, graph2Reply(url("/avatar.glb"), "m2", "t1") + std::string(400, ' '));
    setenv("TMPDIR", temp.path().c_str(), 1);
    // The environment, replies and certificates are all in place before startRuntime, so the
    // runtime finds them from its first moment.
    avatarSystem::replaceTrustedCertificates(readText(server->caBundle()));
    startRuntime(true);
  }
  void TearDown() override {
    if (avatarSystem::isInitialized()) avatarSystem::shutdown();
    avatarSystem::replaceTrustedCertificates(std::nullopt);
    unsetenv("TMPDIR");
    // Emptied after the shutdown, so answers reported while shutting down are dropped too.
    answers().clear();
  }
  // The assertions need a void function and return only from this helper, not from the test that
  // calls it.
  void startRuntime(bool withTokens) {
    kyxAvatar2InitializeInfo info = test_support::initializeInfo(2);
    info.requestCallback = [](kyxAvatar2RequestId id, kyxAvatar2Result status, void*) { answers()[id] = {status}; };
    ASSERT_EQ(avatarSystem::initialize(info), kyxAvatar2Result_Success);
    // With withTokens false the condition fails at once and no graph gets a token.
    for (kyxAvatar2Graph graph = 1; withTokens && graph <= 5; ++graph)
      ASSERT_EQ(kyxAvatar2_UpdateAccessTokenForGraph("token", graph), kyxAvatar2Result_Success);
    // Made on every start, so entity_ never names an entity of a runtime that was shut down.
    entity_ = newEntity();
  }
  // Uses the real port, which is known once the server runs. The modelUrl text keeps a placeholder
  // because the server configuration is built before the start.
  std::string url(std::string_view path) const {
    return "https://127.0.0.1:" + std::to_string(server->httpsPort()) + std::string(path);
  }
  // For example reply(2, 1008, text) writes graph2/1008 below the server root. An existing file is
  // replaced, which lets a test change a user's reply halfway. The temporary stream closes at the
  // end of its statement, so the text is on disk before the next request.
  void reply(int graph, std::uint64_t user, const std::string& text) {
    const auto path = server->root() / ("graph" + std::to_string(graph)) / std::to_string(user);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static kyxAvatar2EntityId newEntity() {
    const kyxAvatar2EntityCreateInfo create{};
    kyxAvatar2EntityId id = 0;
    EXPECT_EQ(kyxAvatar2Entity_Create(&create, &id), kyxAvatar2Result_Success);
    return id;
  }
  // Runs tasks until the result is neither Success nor Pending, then advances the runtime by one
  // step of 16 ms. A pending task does not end the loop.
  static void runFrame() {
    for (kyxAvatar2Result ran = kyxAvatar2_RunTask();
         ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending; ran = kyxAvatar2_RunTask()) {
    }
    kyxAvatar2_Update(0.016f);
  }
  // Tests the condition before the first frame, so one that already holds runs no frame. Returns
  // false once 20 seconds have passed, which turns a lost reply into a failed check instead of a
  // hang.
  template <typename Done>
  static bool runUntil(Done&& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      runFrame();
      // Leaves the server time to answer instead of spinning through frames.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // The result of getInfo is ignored: if it fills nothing in, the caller sees a zeroed info.
  static lr::LoadRequestInfo request(kyxAvatar2RequestId id) {
    lr::LoadRequestInfo info{};
    lr::getInfo(id, info);
    return info;
  }
  // ClientLoad counts as finished beside Success, so a load that went well may be seen ending in
  // either one and the tests accept both.
  static bool finished(kyxAvatar2RequestId id) {
    const std::int32_t state = request(id).state;
    return state == lr::ClientLoad || state == lr::Success || state == lr::Failed || state == lr::Cancelled;
  }
  // Loads the user through the graph and answers every state the request passed.
  std::vector<std::int32_t> loadUser(std::uint64_t user, kyxAvatar2Graph graph, kyxAvatar2RequestId& id) {
    EXPECT_EQ(kyxAvatar2Entity_LoadUserFromGraph(entity_, user, graph, settings_, &id), kyxAvatar2Result_Pending);
    // Read before any frame runs, so the first entry is the state the entry point itself left
    // behind.
    std::vector<std::int32_t> states{request(id).state};
    // The condition also does the recording: it samples the state between frames and adds it only
    // when it differs from the last one. A timeout is not reported here; it shows as a last state
    // that is not a finished one.
    runUntil([&] {
      const std::int32_t state = request(id).state;
      if (state != states.back()) states.push_back(state);
      return finished(id);
    });
    return states;
  }
  // Asks through the request callback and answers the reported status and answer.
  template <typename Ask>
  Answered askService(Ask&& ask) {
    kyxAvatar2RequestId id = 0;
    // Queries report Success when they start, whereas user loads report Pending.
    EXPECT_EQ(ask(&id), kyxAvatar2Result_Success);
    EXPECT_NE(id, 0);
    bool answer = false;
    EXPECT_TRUE(runUntil([&] { return answers().contains(id); }));
    // The answer is read only after the callback has come. If reading fails, that error takes the
    // place of the callback's status, so the caller has one result to compare.
    const kyxAvatar2Result read = kyxAvatar2_GetRequestBool(id, &answer);
    return {read == kyxAvatar2Result_Success ? answers()[id].status : read, answer};
  }
  // Dereferences the lookup directly, so entity_ must name a living entity.
  avatar::Entity& entity() { return *avatar::Entity::find(entity_); }
  // Looks for a part of the text at exactly this level, so a caller that accepts two levels asks
  // twice.
  bool logged(logger::Level level, std::string_view text) const {
    const auto texts = log_.texts(level);
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(text) != t.npos; });
  }
  // Empty when the folder was never made, since iterating a missing folder would throw. The order
  // of the names is unspecified.
  std::vector<std::string> cacheFiles() const {
    std::vector<std::string> names;
    const auto folder = temp.path() / "Velmon" / "Avatars2";
    if (std::filesystem::exists(folder))
      for (const auto& file : std::filesystem::directory_iterator(folder)) names.push_back(file.path().filename());
    return names;
  }

  testkit::NginxServer* server = serviceServer();
  LogCapture log_;
  kyxAvatar2EntityId entity_ = 0;
  const kyxAvatar2EntityLoadSettings settings_ = kyxAvatar2Entity_DefaultLoadSettings();
};

TEST_F(UserAvatars, EachGraphsReplyLoadsItsModelInTwoStages) {
  for (kyxAvatar2Graph graph = 1; graph <= 5; ++graph) {
    SCOPED_TRACE(graph);
    // A new entity per graph, so that Ready can't be left over from the graph before.
    entity_ = newEntity();
    kyxAvatar2RequestId id = 0;
    const std::vector<std::int32_t> states = loadUser(1001, graph, id);
    // The shortest good run is PendingSpecification, CdnLoad and then ClientLoad or Success.
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[0], lr::PendingSpecification);
    EXPECT_EQ(states[1], lr::CdnLoad);
    EXPECT_TRUE(states.back() == lr::ClientLoad || states.back() == lr::Success) << states.back();
    EXPECT_TRUE(runUntil([&] { return asset::specification::countOutstandingRequests() == 0; }));
    runFrame();
    EXPECT_EQ(entity().status(), avatar::Entity::Ready);
  }
  const auto log = server->accessLog();
  // Matching only the start of a line leaves the platform and what follows it open. In the POST
  // lines the status comes right after the path, so fields sent in the URL would break the match.
  const auto sent = [&](std::string_view start) {
    return std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.starts_with(start); });
  };
  EXPECT_TRUE(sent("GET /graph1/1001?fields=id,avatars{models}&profile=brunt_h06&platform="));
  EXPECT_TRUE(sent("GET /graph2/1001?fields=id,avatar_v3{model{url,id,creation_time,animation_set}}&profile="));
  EXPECT_TRUE(sent("POST /graph4 200"));
  EXPECT_TRUE(sent("POST /graph5 200"));
}

// One failing graph 2 user with what the request info, the entity and the log must each show.
struct FailureCase {
  const char* name;
  std::uint64_t user;
  Reason reason;
  std::int64_t responseCode;
  std::int32_t entityStatus;
  const char* logged;
};

TEST_F(UserAvatars, FailedSpecificationsEndTheLoadWithTheirReasons) {
  // The response code tells where a load broke: 200 when the reply arrived but held no usable
  // specification, 403 when the server refused, and 0 for localModel, whose specification arrived
  // but whose model location was rejected.
  const FailureCase cases[] = {
      {"nullRoot", 1002, Reason::MissingAvatar, 200, avatar::Entity::NoDataAvailable,
       "No Avatar setup for user id 1002"},
      {"errorMember", 1003, Reason::SpecParseFailed, 200, avatar::Entity::NoDataAvailable,
       "Error retrieving avatar specification: '{\"message\":\"denied\"}'"},
      {"forbidden", 1006, Reason::SpecRequestFailed, 403, avatar::Entity::NoDataAvailable,
       "Failed to retrieve Avatar Specification for user id 1006"},
      {"localModel", 1004, Reason::SpecHadInvalidModel, 0, avatar::Entity::InvalidData,
       "Failed to load uri for entity with result 1."},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    entity_ = newEntity();
    kyxAvatar2RequestId id = 0;
    (void)loadUser(c.user, 2, id);
    const lr::LoadRequestInfo info = request(id);
    EXPECT_EQ(info.state, lr::Failed);
    EXPECT_EQ(info.failureReason, static_cast<std::int32_t>(c.reason));
    EXPECT_EQ(info.httpResponseCode, c.responseCode);
    EXPECT_EQ(entity().status(), c.entityStatus);
    EXPECT_TRUE(logged(logger::Level::Warn, c.logged) || logged(logger::Level::Error, c.logged));
  }
  // The reply texts, with their signed locations, never reach the log.
  for (const auto& line : log_.lines()) EXPECT_EQ(line.text.find("avatar_v3"), std::string::npos) << line.text;
}

TEST_F(UserAvatars, AModelIdThatIsNotAFileNameLoadsWithoutItsCacheKey) {
  std::filesystem::copy_file(testkit::builtPath(DEFAULT_MODEL), server->root() / "outside.glb",
                             std::filesystem::copy_options::overwrite_existing);
  // A plain id such as m2 is saved as "A_m2.glb". Used the same way, this id would lead out of the
  // cache folder, so the file must get a name without the "A_" prefix.
  reply(2, 1005, graph2Reply(url("/outside.glb"), "../../outside", "t1"));
  kyxAvatar2RequestId id = 0;
  const std::vector<std::int32_t> states = loadUser(1005, 2, id);
  EXPECT_TRUE(states.back() == lr::ClientLoad || states.back() == lr::Success) << states.back();
  runFrame();  // the save runs as a task
  runFrame();
  const std::vector<std::string> files = cacheFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_FALSE(files[0].starts_with("A_"));
  // Searches the whole temporary folder, since a file written through the id's ".." parts would
  // lie outside the cache folder.
  std::vector<std::string> besideTheCache;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(temp.path()))
    if (entry.is_regular_file() && entry.path().parent_path() != temp.path() / "Velmon" / "Avatars2")
      besideTheCache.push_back(entry.path());
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(besideTheCache.empty()) << besideTheCache.front();
  EXPECT_TRUE(logged(logger::Level::Warn, "loading it without a cache key"));
}

TEST_F(UserAvatars, AModelWithAPlainIdIsCachedUnderIt) {
  kyxAvatar2RequestId id = 0;
  (void)loadUser(1001, 2, id);
  runFrame();
  runFrame();
  // The graph 2 reply for user 1001 carries the id m2, hence the name looked for.
  const std::vector<std::string> files = cacheFiles();
  EXPECT_NE(std::find(files.begin(), files.end(), "A_m2.glb"), files.end());
}

TEST_F(UserAvatars, HasAvatarAnswersThroughTheRequestCallback) {
  const auto has = [](std::uint64_t user) {
    return [user](kyxAvatar2RequestId* id) { return kyxAvatar2_HasAvatar(user, id, 7); };
  };
  // A null root is a valid "no", so the query succeeds with false. An error member is a failed
  // query, and only its status is compared. Users 1002 and 1003 have reply files under graph 2
  // alone.
  EXPECT_EQ(askService(has(1001)), Answered(kyxAvatar2Result_Success, true));
  EXPECT_EQ(askService(has(1002)), Answered(kyxAvatar2Result_Success, false));
  EXPECT_EQ(askService(has(1003)).first, kyxAvatar2Result_InvalidData);
  // User 1 has no reply file; graph 5 gives the same fixed answer to every user.
  EXPECT_EQ(askService([](kyxAvatar2RequestId* id) { return kyxAvatar2_GraphHasAvatar(1, 5, id, 0); }),
            Answered(kyxAvatar2Result_Success, true));
}

TEST_F(UserAvatars, HasAvatarChangedComparesTheCreationTimeStoredAtLoad) {
  reply(2, 1008, graph2Reply(url("/avatar.glb"), "m8", "first"));
  kyxAvatar2RequestId id = 0;
  (void)loadUser(1008, 2, id);
  const auto changed = [this](kyxAvatar2RequestId* request) {
    return kyxAvatar2_HasAvatarChanged(entity_, request, 0);
  };
  EXPECT_EQ(askService(changed), Answered(kyxAvatar2Result_Success, false));
  // The location and id stay the same, so only the step from "first" to "second" can turn the
  // answer to true.
  reply(2, 1008, graph2Reply(url("/avatar.glb"), "m8", "second"));
  EXPECT_EQ(askService(changed), Answered(kyxAvatar2Result_Success, true));
}

TEST_F(UserAvatars, EntryPointsRefuseBadCallsBeforeCreatingAnything) {
  // Starts at 99 so that the later checks for 0 prove a refused call clears the id.
  kyxAvatar2RequestId id = 99;
  EXPECT_EQ(kyxAvatar2_HasAvatar(1001, nullptr, 0), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(kyxAvatar2_HasAvatar(0, &id, 0), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(id, 0);
  // 6 and 0 lie just outside the valid graphs 1 to 5.
  EXPECT_EQ(kyxAvatar2_GraphHasAvatar(1001, 6, &id, 0), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(kyxAvatar2_GraphHasAvatar(1001, 0, &id, 0), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(kyxAvatar2Entity_LoadUserFromGraph(entity_, 1001, 6, settings_, &id), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(kyxAvatar2Entity_LoadUser(entity_, 0, settings_, &id), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(kyxAvatar2Entity_LoadUser(entity_ + 100, 1001, settings_, &id), kyxAvatar2Result_InvalidEntity);
  EXPECT_EQ(kyxAvatar2_HasAvatarChanged(entity_, nullptr, 0), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(id, 0);

  // An entity that only ever loaded URIs has no user to compare.
  kyxAvatar2RequestId uriLoad = 0;
  ASSERT_EQ(kyxAvatar2Entity_LoadUri(entity_, url("/avatar.glb").c_str(), &settings_, &uriLoad),
            kyxAvatar2Result_Success);
  // The entity must be done with this load before the user load below, because a load started
  // while another is pending fails.
  runUntil([&] { return finished(uriLoad); });
  EXPECT_EQ(kyxAvatar2_HasAvatarChanged(entity_, &id, 0), kyxAvatar2Result_InvalidEntity);

  // Without an out pointer the load still starts.
  EXPECT_EQ(kyxAvatar2Entity_LoadUser(entity_, 1001, settings_, nullptr), kyxAvatar2Result_Pending);
  // With no id to ask about, the count is the evidence that the load began. No frame has run since
  // the call, so it is still exactly 1.
  EXPECT_EQ(asset::specification::countOutstandingRequests(), 1u);
  kyxAvatar2AssetStats stats{};
  ASSERT_EQ(kyxAvatar2_QueryOutstandingAssetStats(&stats, sizeof stats), kyxAvatar2Result_Success);
  EXPECT_EQ(stats.outstandingSpecificationRequests, 1u);
}

TEST_F(UserAvatars, AGraphWithoutATokenIsRefused) {
  // SetUp gave every graph a token, so the runtime is restarted without them.
  avatarSystem::shutdown();
  startRuntime(false);
  kyxAvatar2RequestId id = 99;
  EXPECT_EQ(kyxAvatar2Entity_LoadUser(entity_, 1001, settings_, &id), kyxAvatar2Result_MissingAccessToken);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(kyxAvatar2_HasAvatar(1001, &id, 0), kyxAvatar2Result_MissingAccessToken);
  EXPECT_TRUE(logged(logger::Level::Error, "The required access token is missing."));
}

TEST_F(UserAvatars, ASecondLoadWhileOneIsPendingFailsAndAFailedOneIsRetried) {
  kyxAvatar2RequestId first = 0;
  kyxAvatar2RequestId second = 0;
  ASSERT_EQ(kyxAvatar2Entity_LoadUser(entity_, 1006, settings_, &first), kyxAvatar2Result_Pending);
  EXPECT_EQ(kyxAvatar2Entity_LoadUser(entity_, 1001, settings_, &second), kyxAvatar2Result_Pending);
  // The refusal shows in the request, not in the return value, which is Pending for both calls. No
  // frame runs between them, so the first load is certainly still open.
  EXPECT_EQ(request(second).state, lr::Failed);
  EXPECT_EQ(request(second).failureReason, static_cast<std::int32_t>(Reason::CdnLoadInProgress));

  runUntil([&] { return finished(first); });
  // The 403 leaves the entity at NoDataAvailable, a status from which a new load is accepted.
  ASSERT_EQ(entity().status(), avatar::Entity::NoDataAvailable);
  kyxAvatar2RequestId retry = 0;
  EXPECT_EQ(kyxAvatar2Entity_LoadUser(entity_, 1001, settings_, &retry), kyxAvatar2Result_Pending);
  EXPECT_EQ(request(retry).state, lr::PendingSpecification);
  runUntil([&] { return finished(retry); });
  EXPECT_NE(request(retry).state, lr::Failed);
}

TEST_F(UserAvatars, DestroyingTheEntityCancelsItsSpecificationRequest) {
  const auto& http = static_cast<const avatar::http::Manager&>(
      avatarSystem::getContext()->getFacet<avatar::http::IManager>());
  kyxAvatar2RequestId id = 0;
  ASSERT_EQ(kyxAvatar2Entity_LoadUser(entity_, 1007, settings_, &id), kyxAvatar2Result_Pending);
  // Waits until the transfer is active, so that destroying the entity has a running request to
  // cancel.
  ASSERT_TRUE(runUntil([&] { return http.stats().activeRequests == 1; }));
  ASSERT_EQ(kyxAvatar2Entity_Destroy(entity_), kyxAvatar2Result_Success);
  // Both counts must reach zero within 20 seconds, while the slow reply would need about 50, so
  // only a cancelled request can pass.
  EXPECT_TRUE(runUntil(
      [&] { return http.stats().outstandingRequests == 0 && asset::specification::countOutstandingRequests() == 0; }));
  lr::LoadRequestInfo info{};
  // The request's info may already be gone by now; the state is checked only if it can still be
  // read.
  if (lr::getInfo(id, info)) {
    EXPECT_EQ(info.state, lr::Cancelled);
  }
}

}  // namespace
