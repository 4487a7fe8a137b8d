/*
 * Runs the asset loading core end to end with tasks that the test steps by hand. A load goes
 * through a fetch task and then a parse task; the parsed collection is registered under its URI
 * and settings and handed to the callbacks waiting for it. Each runTasks call moves a load on by
 * one stage, so the tests can look at the request's state in between. Fake loaders placed ahead of
 * the normal ones decide what a fetch returns. The last test builds its own manager to check how
 * the loader list is set up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../../core/core/log_capture.h"
#include "../../support/no_disk_cache.h"
#include "fake_loader.h"
#include "runtime_services.h"
#include "loading/asset_loader.h"
#include "loading/asset_manager.h"
#include "loading/load_requests.h"
#include "loading/loader_state.h"
#include "loading/loaders/asset_loader_builtin.h"
#include "loading/loaders/builtin_archive.h"
#include "testkit/temp_dir.h"

namespace {

namespace lr = loading::load_request;
using loading::LoadInfo;

// Takes real model bytes straight from the built-in loader, so the parser has something valid to
// read whichever fake delivers it.
std::vector<std::uint8_t> cubeBytes() {
  return loading::loaders::makeBuiltinLoader()->load("builtin://models/Cube.glb", {}).data;
}

// What a load's callback received.
struct Delivery {
  std::string uri;
  std::shared_ptr<asset::ItemCollection> collection;
  kyxAvatar2RequestId request;
};

class LoaderCoreTest : public testing::Test {
 protected:
  // Both fakes go to the front, local_ first, so they are asked before the loaders the manager
  // installed. The default answer of local_ is a parsable model; remote_ has none until a test
  // sets it.
  LoaderCoreTest() {
    state().loaders.insert(state().loaders.begin(), remote_);
    state().loaders.insert(state().loaders.begin(), local_);
    local_->answer = loading::loaders::LoadResult::delivered(cubeBytes());
  }

  // Dereferences without a check, so it may be used only once manager_ has been built.
  static loading::LoaderState& state() { return *loading::runningState(); }

  // Opens the request for entity 0. Tests that need an entity set info.entityId afterwards, which
  // changes the load but not the request's record.
  LoadInfo request(const std::string& uri) {
    LoadInfo info;
    info.requestId = lr::startRequest(0, lr::LoadFromUri, lr::LoadRequestType::Uri,
                                      lr::UriSource{uri, info.loadSettings}, "");
    return info;
  }
  loading::LoadOutcome load(const std::string& uri, const LoadInfo& info) {
    return loading::loadAsset(
        uri, uri,
        [this](std::string_view u, auto collection, const LoadInfo& i) {
          deliveries_.push_back({std::string(u), std::move(collection), i.requestId});
        },
        info, loading::kEntityLoadPriority, nullptr);
  }
  lr::LoadRequestInfo requestInfo(kyxAvatar2RequestId id) {
    lr::LoadRequestInfo info;
    EXPECT_TRUE(lr::getInfo(id, info));
    return info;
  }

  test_support::NoDiskCache noDiskCache_;
  RuntimeServices services_;
  LogCapture log_;
  // Built over objects inside services_, so services_ must stay declared above it: it is then
  // constructed earlier and destroyed later.
  loading::AssetManager manager_{services_.init, *services_.http,    services_.tasks,
                                 services_.ids,  services_.requests, services_.client};
  std::shared_ptr<FakeLoader> local_ = std::make_shared<FakeLoader>("disk://", true);
  std::shared_ptr<FakeLoader> remote_ = std::make_shared<FakeLoader>("https://", false);
  std::vector<Delivery> deliveries_;
};

TEST_F(LoaderCoreTest, AUriLoadFetchesParsesRegistersAndCallsBack) {
  const LoadInfo info = request("disk://a.glb");
  ASSERT_TRUE(load("disk://a.glb", info));
  // The load stays outstanding from the call through the fetch and the parse, and drops out when
  // the parse is finished.
  EXPECT_EQ(loading::getNumberOutstandingLoads(), 1);
  services_.runTasks();  // the fetch
  EXPECT_EQ(requestInfo(info.requestId).state, lr::ParseAsset);
  EXPECT_EQ(loading::getNumberOutstandingLoads(), 1);
  services_.runTasks();  // the parse
  EXPECT_EQ(loading::getNumberOutstandingLoads(), 0);
  ASSERT_EQ(deliveries_.size(), 1u);
  ASSERT_NE(deliveries_[0].collection, nullptr);
  EXPECT_TRUE(deliveries_[0].collection->hasMeshPrimitives());
  std::shared_ptr<asset::ItemCollection> registered;
  // Lookup needs both the URI and the settings, and returns the very object the callback received,
  // not a second parse.
  EXPECT_TRUE(manager_.findCollection("disk://a.glb", info.loadSettings, registered));
  EXPECT_EQ(registered, deliveries_[0].collection);
  EXPECT_TRUE(log_.contains("Asset loaded from disk: "));
}

TEST_F(LoaderCoreTest, EqualLoadsShareOneFetchAndBothHearBack) {
  const LoadInfo first = request("disk://a.glb");
  const LoadInfo second = request("disk://a.glb");
  ASSERT_TRUE(load("disk://a.glb", first));
  ASSERT_TRUE(load("disk://a.glb", second));
  // The second load joins the first: URI and settings match, and the differing request ids play no
  // part. Both requests still change state together.
  EXPECT_EQ(loading::getNumberOutstandingLoads(), 1);
  services_.runTasks();
  EXPECT_EQ(requestInfo(first.requestId).state, lr::ParseAsset);
  EXPECT_EQ(requestInfo(second.requestId).state, lr::ParseAsset);
  services_.runTasks();
  EXPECT_EQ(local_->loads, 1);
  ASSERT_EQ(deliveries_.size(), 2u);
  // Waiters are called in the order in which they joined.
  EXPECT_EQ(deliveries_[0].request, first.requestId);
  EXPECT_EQ(deliveries_[1].request, second.requestId);
  EXPECT_EQ(deliveries_[0].collection, deliveries_[1].collection);
}

TEST_F(LoaderCoreTest, ALoadedAssetIsDeliveredLaterWithoutFetchingAgain) {
  ASSERT_TRUE(load("disk://a.glb", request("disk://a.glb")));
  services_.runTasks();
  services_.runTasks();
  ASSERT_TRUE(load("disk://a.glb", request("disk://a.glb")));
  // Nothing is outstanding because the registered collection is reused. Only the callback is still
  // queued, and it arrives with the next run.
  EXPECT_EQ(loading::getNumberOutstandingLoads(), 0);
  EXPECT_EQ(deliveries_.size(), 1u);  // not inside the call
  services_.runTasks();
  ASSERT_EQ(deliveries_.size(), 2u);
  EXPECT_EQ(deliveries_[1].collection, deliveries_[0].collection);
  EXPECT_EQ(local_->loads, 1);
}

TEST_F(LoaderCoreTest, OtherSettingsMakeAnotherLoadAndResource) {
  LoadInfo lower = request("disk://a.glb");
  // Quality is part of what identifies a resource, so the same URI is fetched separately and gets
  // another resource id.
  lower.loadSettings.quality = 2;
  const LoadInfo standard = request("disk://a.glb");
  ASSERT_TRUE(load("disk://a.glb", standard));
  ASSERT_TRUE(load("disk://a.glb", lower));
  EXPECT_EQ(loading::getNumberOutstandingLoads(), 2);
  EXPECT_NE(loading::resourceIdFor("disk://a.glb", standard.loadSettings),
            loading::resourceIdFor("disk://a.glb", lower.loadSettings));
  LoadInfo slower = standard;
  slower.loadSettings.assetTimeoutMs = 5;  // network settings are no part of the key
  EXPECT_EQ(loading::resourceIdFor("disk://a.glb", standard.loadSettings),
            loading::resourceIdFor("disk://a.glb", slower.loadSettings));
}

// A URI that cannot be loaded, the error loadAsset returns at once, and the reason its request
// ends with.
struct RefusalCase {
  const char* uri;
  std::int32_t error;
  lr::LoadRequestFailureReason reason;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.uri; }

class Refusals : public LoaderCoreTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, FailTheRequestAndStillCallBackOnce) {
  local_->servable = false;
  const LoadInfo info = request(GetParam().uri);
  const loading::LoadOutcome outcome = load(GetParam().uri, info);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error(), GetParam().error);
  EXPECT_EQ(requestInfo(info.requestId).failureReason, static_cast<std::int32_t>(GetParam().reason));
  // The error is returned straight away but the callback waits for the next run, so callers are
  // not re-entered from inside loadAsset.
  EXPECT_TRUE(deliveries_.empty());
  services_.runTasks();
  ASSERT_EQ(deliveries_.size(), 1u);
  EXPECT_EQ(deliveries_[0].collection, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, Refusals,
                         testing::Values(RefusalCase{"disk://missing.glb", loading::NotLoadable,
                                                     lr::LoadRequestFailureReason::AssetNotFound},
                                         RefusalCase{"HTTP://a.glb", loading::NoLoader,
                                                     lr::LoadRequestFailureReason::InvalidUri}),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                           // Names come from the error, because the URIs contain characters that
                           // test names do not allow.
                           return info.param.error == loading::NotLoadable ? std::string("SchemeButNoLoader")
                                                                           : std::string("NoScheme");
                         });

TEST_F(LoaderCoreTest, RemoteFailureKeepsTheResponseCode) {
  remote_->answer.status = 3;
  remote_->answer.responseCode = 404;
  const std::string uri = "https://cdn.example/a.glb?access_token=secret";
  const LoadInfo info = request(uri);
  ASSERT_TRUE(load(uri, info));
  // One run is enough here: a failed fetch calls back with a null collection and no parse follows.
  services_.runTasks();
  const lr::LoadRequestInfo failed = requestInfo(info.requestId);
  EXPECT_EQ(failed.state, lr::Failed);
  EXPECT_EQ(failed.failureReason, static_cast<std::int32_t>(lr::LoadRequestFailureReason::HttpLoadFailed));
  EXPECT_EQ(failed.httpResponseCode, 404);
  EXPECT_TRUE(log_.contains("Failed to load asset: "));
  // The failure is logged, but the value from the query string must not appear in any line.
  EXPECT_FALSE(log_.contains("secret"));
  ASSERT_EQ(deliveries_.size(), 1u);
  EXPECT_EQ(deliveries_[0].collection, nullptr);
}

TEST_F(LoaderCoreTest, LocalLoaderWithoutBytesFailsAsDiskLoad) {
  // An empty result carries no bytes, which counts as a failure even though load itself returned.
  local_->answer = {};
  const LoadInfo info = request("disk://a.glb");
  ASSERT_TRUE(load("disk://a.glb", info));
  // The loaders after it are asked in turn, one frame each, until the task ends past
  // the list.
  for (int frame = 0; frame < 20 && requestInfo(info.requestId).state == lr::LoadFromUri; ++frame)
    services_.runTasks();
  // The reason follows the kind of loader: a local one gives DiskLoadFailed with code 0, where a
  // remote one gives HttpLoadFailed with its response code.
  EXPECT_EQ(requestInfo(info.requestId).failureReason,
            static_cast<std::int32_t>(lr::LoadRequestFailureReason::DiskLoadFailed));
  EXPECT_EQ(requestInfo(info.requestId).httpResponseCode, 0);
}

// A URI and whether a parser accepts it once its bytes have arrived.
struct ParserChoiceCase {
  const char* uri;
  bool parsed;
};
void PrintTo(const ParserChoiceCase& c, std::ostream* os) { *os << c.uri; }

class ParserChoice : public LoaderCoreTest, public testing::WithParamInterface<ParserChoiceCase> {};

TEST_P(ParserChoice, GoesByThePathOfTheUri) {
  const LoadInfo info = request(GetParam().uri);
  ASSERT_TRUE(load(GetParam().uri, info));
  services_.runTasks();
  services_.runTasks();
  ASSERT_EQ(deliveries_.size(), 1u);
  EXPECT_EQ(deliveries_[0].collection != nullptr, GetParam().parsed);
  // A parsed load stays at ParseAsset: the loading core does not report Success here.
  EXPECT_EQ(requestInfo(info.requestId).state, GetParam().parsed ? lr::ParseAsset : lr::Failed);
  if (!GetParam().parsed) {
    EXPECT_EQ(requestInfo(info.requestId).failureReason,
              static_cast<std::int32_t>(lr::LoadRequestFailureReason::ParseFailed));
    EXPECT_TRUE(log_.contains("Could not find parser for uri: "));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ParserChoice,
                         testing::Values(ParserChoiceCase{"disk://host/a.glb?x=1#f", true},
                                         ParserChoiceCase{"disk://host/a.txt", false},
                                         ParserChoiceCase{"disk://C:\\models\\a.glb", false}),
                         [](const testing::TestParamInfo<ParserChoiceCase>& info) {
                           return std::to_string(info.index);
                         });

TEST_F(LoaderCoreTest, MemoryLoadsTestTheWholeName) {
  const std::vector<std::uint8_t> bytes = cubeBytes();
  const LoadInfo plain = request("cube.glb");
  // Memory loads finish inside the call, so the results are checked without running tasks.
  loading::loadMemory(plain, "cube.glb", bytes.data(), bytes.size());
  EXPECT_EQ(requestInfo(plain.requestId).state, lr::Cancelled);  // parsed, but no entity took it
  std::shared_ptr<asset::ItemCollection> found;
  EXPECT_TRUE(manager_.findCollection("cube.glb", plain.loadSettings, found));

  const LoadInfo queried = request("cube.glb?x=1");
  // The name is not treated as a URI: "cube.glb?x=1" does not end in ".glb", so the same bytes
  // that parsed above are refused.
  loading::loadMemory(queried, "cube.glb?x=1", bytes.data(), bytes.size());
  EXPECT_EQ(requestInfo(queried.requestId).failureReason,
            static_cast<std::int32_t>(lr::LoadRequestFailureReason::ParseFailed));

  const LoadInfo empty = request("empty.glb");
  // A valid pointer with size 0 ends as a parse failure.
  loading::loadMemory(empty, "empty.glb", bytes.data(), 0);
  EXPECT_EQ(requestInfo(empty.requestId).failureReason,
            static_cast<std::int32_t>(lr::LoadRequestFailureReason::ParseFailed));
  EXPECT_TRUE(log_.contains("Failed to load asset: "));
}

TEST_F(LoaderCoreTest, ADeadEntityCancelsTheFetch) {
  LoadInfo info = request("disk://a.glb");
  // The entity is looked up when the fetch task runs, not in loadAsset, which is why the load is
  // accepted first. The loader then sees a cancel and no load.
  info.entityId = 77;  // no such entity
  ASSERT_TRUE(load("disk://a.glb", info));
  services_.runTasks();
  EXPECT_EQ(local_->cancels, 1);
  EXPECT_EQ(local_->loads, 0);
  EXPECT_EQ(requestInfo(info.requestId).failureReason,
            static_cast<std::int32_t>(lr::LoadRequestFailureReason::DiskLoadFailed));
}

TEST_F(LoaderCoreTest, PendingWaitersAreCountedPerEntity) {
  LoadInfo info = request("disk://a.glb");
  info.entityId = 5;
  ASSERT_TRUE(load("disk://a.glb", info));
  ASSERT_TRUE(load("disk://a.glb", info));
  // Two equal loads share one fetch but count as 2, since waiters are counted. No task runs, so it
  // does not matter that entity 5 does not exist.
  EXPECT_EQ(loading::getEntityPendingCount(5), 2);
  EXPECT_EQ(loading::getEntityPendingCount(6), 0);
  EXPECT_EQ(manager_.getEntityPendingCount(5), 2);
}

TEST_F(LoaderCoreTest, RawLoadsHandOverTheBytes) {
  std::size_t size = 0;
  bool called = false;
  ASSERT_TRUE(loading::loadRaw(
      "m", "builtin://Manifest_Builtins.json",
      [&](std::string_view, std::string_view, loading::Bytes bytes, bool remote, bool, const LoadInfo&, std::int64_t) {
        called = true;
        size = bytes ? bytes->size() : 0;
        EXPECT_FALSE(remote);
      },
      loading::kManifestLoadPriority, nullptr));
  // Raw loads have no parse stage, so a single run delivers the bytes.
  services_.runTasks();
  EXPECT_TRUE(called);
  // The exact length of the built-in manifest; editing that file means changing this number.
  EXPECT_EQ(size, 110u);
  called = false;
  // With no loader for the scheme, loadRaw calls back before it returns, unlike loadAsset, which
  // leaves the callback for a later run.
  EXPECT_FALSE(loading::loadRaw(
      "m", "nowhere://x", [&](auto...) { called = true; }, 2, nullptr));
  EXPECT_TRUE(called);
  EXPECT_TRUE(log_.contains("Could not find loader for "));
}

TEST_F(LoaderCoreTest, ZipSourcesGoFirstAndTheNewestIsRemovedFirst) {
  const testkit::TempDir temp;
  const auto archive = loading::loaders::builtinArchive();
  // The size is passed along because an archive may contain zero bytes, which would cut off a C
  // string.
  const std::string path =
      temp.write("extra.zip", {reinterpret_cast<const char*>(archive.data()), archive.size()}).string();
  const std::size_t before = state().loaders.size();
  ASSERT_TRUE(loading::addZipSource(path, ""));
  // Adding the same path again is not merged: it puts a second loader in the list.
  ASSERT_TRUE(loading::addZipSource(path, ""));
  EXPECT_EQ(state().loaders.size(), before + 2);
  EXPECT_EQ(state().loaders.front()->scheme(), "zip://");
  ASSERT_TRUE(load("zip://models/Cube.glb", request("zip://models/Cube.glb")));
  services_.runTasks();
  services_.runTasks();
  ASSERT_EQ(deliveries_.size(), 1u);
  EXPECT_NE(deliveries_[0].collection, nullptr);

  // Each removal takes out one of the two loaders, so the third call finds none left and returns
  // false.
  EXPECT_TRUE(loading::removeZipSource(path));
  EXPECT_TRUE(loading::removeZipSource(path));
  EXPECT_FALSE(loading::removeZipSource(path));
  EXPECT_FALSE(loading::addZipSource((temp.path() / "missing.zip").string(), ""));
  EXPECT_TRUE(log_.contains("as zip source"));
}

}  // namespace

namespace {

kyxAvatar2FileHandle openNothing(void*, const char*) { return 0; }

// Incomplete file callbacks serve no "client://" locations; the other loaders and the
// parsers are still there.
TEST(LoaderStart, IncompleteFileCallbacksSkipOnlyTheClientLoader) {
  RuntimeServices services;
  LogCapture log;
  // Only the open callback is set. The read and close callbacks stay null, which makes the set
  // incomplete.
  services.init.fileOpenCallback = openNothing;
  loading::AssetManager manager(services.init, *services.http, services.tasks, services.ids, services.requests,
                                services.client);
  EXPECT_TRUE(log.contains("Invalid file open/read/close callbacks"));
  std::vector<std::string> schemes;
  for (const auto& loader : loading::runningState()->loaders) schemes.push_back(loader->scheme());
  EXPECT_EQ(std::count(schemes.begin(), schemes.end(), "client://"), 0);
  EXPECT_EQ(std::count(schemes.begin(), schemes.end(), "builtin://"), 1);
  EXPECT_EQ(std::count(schemes.begin(), schemes.end(), "file://"), 1);
  const std::vector<std::uint8_t> bytes = cubeBytes();
  // This LoadInfo has request id 0, so no request is tracked, yet the parsed collection is still
  // registered.
  loading::loadMemory(LoadInfo(), "cube.glb", bytes.data(), bytes.size());
  std::shared_ptr<asset::ItemCollection> parsed;
  EXPECT_TRUE(manager.findCollection("cube.glb", loading::defaultLoadSettings(), parsed));
}

}  // namespace
