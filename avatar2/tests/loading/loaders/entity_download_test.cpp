/*
 * Loads models over HTTP and HTTPS from a local nginx through the running runtime, and checks what
 * reaches the network, the parser and the disk cache. A load is started on an entity, frames are
 * run until it is past fetching and parsing, and then its request state, the server's access log
 * and the cache folder are compared. The test thread runs the tasks itself, so work such as a
 * cache save advances only while frames are run. Each test runs twice, with the network pumped by
 * frames and on a thread of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "../../support/initialize_info.h"
#include "system/system_lifecycle.h"
#include "core/system_state.h"
#include "core/trusted_certificates.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "log_capture.h"
#include "assets/item_collection.h"
#include "loading/asset_manager.h"
#include "loading/loaders/cache_names.h"
#include "loading/load_requests.h"
#include "loading/http/manager.h"
#include "testkit/temp_dir.h"
#include "transfer_harness.h"
#include "built_paths.h"

namespace {

namespace lr = loading::load_request;

// The space after the path makes the match exact: "/avatar.glb" does not count a request for a
// longer path or one with a query. The server and its log are shared, so callers take a count
// first and compare against it.
std::size_t requestsFor(const testkit::NginxServer& server, std::string_view path) {
  const auto log = server.accessLog();
  return std::count_if(log.begin(), log.end(),
                       [&](const std::string& entry) { return entry.starts_with("GET " + std::string(path) + " "); });
}

// Each byte is XORed in before the multiplication, which wraps modulo 2^64. The cast to unsigned
// char matters where char is signed: without it a byte of 0x80 or more would be sign-extended and
// change the upper bits too.
std::uint64_t fnv1a64(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  return hash;
}

// The running runtime over nginx, trusting the test CA, with its disk cache in a
// temporary folder. The parameter is the network update frequency (0: frames pump it).
class EntityDownloads : public testkit::TempDirTest, public testing::WithParamInterface<std::uint32_t> {
 protected:
  // TMPDIR and the test CA have to be in place before startRuntime, since the runtime puts its
  // cache below TMPDIR and has to accept nginx's certificate. The old TMPDIR is kept as an
  // optional so that TearDown can tell an unset variable from an empty one.
  void SetUp() override {
    std::filesystem::copy_file(testkit::builtPath(DEFAULT_MODEL), server.root() / "avatar.glb",
                               std::filesystem::copy_options::overwrite_existing);
    savedTemporary_ = std::getenv("TMPDIR") ? std::optional<std::string>(std::getenv("TMPDIR")) : std::nullopt;
    setenv("TMPDIR", temp.path().c_str(), 1);
    avatarSystem::replaceTrustedCertificates(readText(server.caBundle()));
    startRuntime();
  }
  void TearDown() override {
    // A test may already have shut the runtime down, as BodiesThatAreNoModelLeaveNoCacheFile does
    // before it lists the folder.
    if (avatarSystem::isInitialized()) avatarSystem::shutdown();
    avatarSystem::replaceTrustedCertificates(std::nullopt);
    if (savedTemporary_)
      setenv("TMPDIR", savedTemporary_->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  // Also used by tests to restart after a shutdown. It replaces entity_, because the earlier id
  // belonged to the runtime that has ended. A failed ASSERT here leaves only this function, not
  // the test that called it.
  void startRuntime() {
    kyxAvatar2InitializeInfo info = test_support::initializeInfo(2);
    info.maxNetworkUpdateFrequency = GetParam();
    ASSERT_EQ(avatarSystem::initialize(info), kyxAvatar2Result_Success);
    entity_ = newEntity();
  }
  kyxAvatar2EntityId newEntity() {
    const kyxAvatar2EntityCreateInfo create{};
    kyxAvatar2EntityId id = 0;
    EXPECT_EQ(kyxAvatar2Entity_Create(&create, &id), kyxAvatar2Result_Success);
    return id;
  }
  lr::LoadRequestInfo request(kyxAvatar2RequestId id) {
    lr::LoadRequestInfo info{};
    EXPECT_TRUE(lr::getInfo(id, info));
    return info;
  }
  // Frames, with the tasks run on this thread, until the request is past fetching and
  // parsing, or a bound of real time.
  void runUntilFetched(kyxAvatar2RequestId id) {
    // Running out of time is not reported here: the function just returns, so each caller has to
    // check the request's state afterwards.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      runFrame();
      const lr::LoadRequestInfo info = request(id);
      if (info.state != lr::LoadFromUri && info.state != lr::ParseAsset) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void runFrame() {
    // Success and Pending both keep the loop going; the first other result ends it, and only then
    // does the frame update run.
    for (kyxAvatar2Result ran = kyxAvatar2_RunTask(); ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending;
         ran = kyxAvatar2_RunTask()) {
    }
    kyxAvatar2_Update(0.016f);
  }
  kyxAvatar2RequestId load(kyxAvatar2EntityId entity, const std::string& uri) {
    kyxAvatar2RequestId id = 0;
    EXPECT_EQ(kyxAvatar2Entity_LoadUri(entity, uri.c_str(), &settings_, &id), kyxAvatar2Result_Success);
    return id;
  }
  const avatar::http::Manager& http() {
    // The cast is unchecked and holds only while the facet registered for IManager is an
    // avatar::http::Manager. The context is looked up on each call, so the result should not be
    // kept across a shutdown.
    return static_cast<const avatar::http::Manager&>(
        avatarSystem::getContext()->getFacet<avatar::http::IManager>());
  }

  testkit::NginxServer& server = sharedServer();
  LogCapture log_;
  kyxAvatar2EntityId entity_ = 0;
  const kyxAvatar2EntityLoadSettings settings_ = kyxAvatar2Entity_DefaultLoadSettings();

 private:
  std::optional<std::string> savedTemporary_;
};

TEST_P(EntityDownloads, AnHttpsModelLoadsAndALaterStartServesItFromTheCache) {
  EXPECT_EQ(http().runsNetworkThread(), GetParam() != 0);
  const std::string uri = server.httpsUrl("/avatar.glb");
  // The later checks are relative to this count: the first load must raise it by one, and the load
  // after the restart must leave it there.
  const std::size_t before = requestsFor(server, "/avatar.glb");
  const auto first = load(entity_, uri);
  runUntilFetched(first);
  EXPECT_EQ(request(first).state, lr::ClientLoad);
  EXPECT_EQ(requestsFor(server, "/avatar.glb"), before + 1);
  runFrame();  // the save runs as a task
  runFrame();
  const auto cached = temp.path() / "Velmon" / "Avatars2";
  ASSERT_TRUE(std::filesystem::exists(cached));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cached), std::filesystem::directory_iterator()), 1);

  // The restart leaves the folder on disk as the only source besides the server. TMPDIR is
  // unchanged, so the new runtime opens the same folder.
  avatarSystem::shutdown();
  startRuntime();
  const auto second = load(entity_, uri);
  runUntilFetched(second);
  EXPECT_EQ(request(second).state, lr::ClientLoad);
  EXPECT_EQ(requestsFor(server, "/avatar.glb"), before + 1);
  const auto infos = log_.texts(logger::Level::Info);
  EXPECT_TRUE(std::any_of(infos.begin(), infos.end(),
                          [](const std::string& t) { return t.find("Asset loaded from cache") != std::string::npos; }));
}

// A cached file the parser refuses fails its load once and leaves the cache: the next
// load downloads the model, succeeds and caches the served bytes again.
TEST_P(EntityDownloads, ADamagedCachedFileFailsOneLoadOnly) {
  using Damage = std::vector<std::uint8_t> (*)(std::vector<std::uint8_t>);
  // The damages reach different stages of reading a GLB: 9 bytes are fewer than its 12-byte
  // header, the flipped first byte spoils the magic, and byte 20 is where the JSON starts, after
  // the 12-byte header and an 8-byte chunk header.
  const struct {
    const char* name;
    Damage damage;
  } damages[] = {
      {"cut to half", [](std::vector<std::uint8_t> b) { return b.resize(b.size() / 2), b; }},
      {"cut to 9 bytes", [](std::vector<std::uint8_t> b) { return b.resize(9), b; }},
      {"last 1000 bytes cut", [](std::vector<std::uint8_t> b) { return b.resize(b.size() - 1000), b; }},
      {"magic flipped", [](std::vector<std::uint8_t> b) { return b[0] ^= 0xff, b; }},
      {"JSON brace flipped", [](std::vector<std::uint8_t> b) { return b[20] = '}', b; }},
  };
  const std::string uri = server.httpsUrl("/avatar.glb");
  const std::filesystem::path servedPath = server.root() / "avatar.glb";
  const std::string servedText = readText(servedPath);
  const std::vector<std::uint8_t> served(servedText.begin(), servedText.end());
  ASSERT_EQ(served[20], '{');  // the JSON chunk's first byte
  const auto folder = temp.path() / "Velmon" / "Avatars2";
  const auto cachedFiles = [&] {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    return files;
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.name);
    // The runtime is stopped before the folder is changed, so that the next start finds the
    // damaged file already there. Listing the folder relies on an earlier start having made it, as
    // directory_iterator throws on a missing one.
    avatarSystem::shutdown();
    for (const auto& file : cachedFiles()) std::filesystem::remove(file);
    const std::vector<std::uint8_t> damaged = d.damage(served);
    // The file carries the name the cache derives from the URI, so the load finds it. The
    // temporary stream closes at the end of this statement, which puts all bytes on disk before
    // the runtime starts.
    std::ofstream(folder / (loading::loaders::cacheBaseName(uri) + ".glb"), std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    startRuntime();
    const std::size_t before = requestsFor(server, "/avatar.glb");

    const auto fromCache = load(entity_, uri);
    runUntilFetched(fromCache);
    EXPECT_EQ(request(fromCache).state, lr::Failed);
    EXPECT_EQ(request(fromCache).failureReason, static_cast<std::int32_t>(lr::LoadRequestFailureReason::ParseFailed));
    EXPECT_TRUE(cachedFiles().empty());
    // The failed load does not turn to the server by itself: the count stays the same until the
    // second load is asked for.
    EXPECT_EQ(requestsFor(server, "/avatar.glb"), before);

    const auto downloaded = load(entity_, uri);
    runUntilFetched(downloaded);
    ASSERT_EQ(request(downloaded).state, lr::ClientLoad);
    auto& assets = avatarSystem::getContext()->getFacet<loading::IAssetManager>();
    std::shared_ptr<asset::ItemCollection> collection;
    ASSERT_TRUE(assets.findCollection(uri, settings_, collection));
    // A fetched model waits in ClientLoad until its resource is reported ready to render; the next
    // update then moves the request to Success.
    EXPECT_TRUE(assets.resourceReadyToRender(static_cast<std::int32_t>(collection->assetId())));
    kyxAvatar2_Update(0.016f);
    EXPECT_EQ(request(downloaded).state, lr::Success);
    EXPECT_EQ(requestsFor(server, "/avatar.glb"), before + 1);
    // The save runs as a task.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (cachedFiles().empty() && std::chrono::steady_clock::now() < deadline) runFrame();
    const auto saved = cachedFiles();
    ASSERT_EQ(saved.size(), 1u);
    // Comparing all bytes shows that the served model was saved, not the damaged one. EXPECT_TRUE
    // over == keeps a mismatch from printing two binary files.
    EXPECT_TRUE(readText(saved[0]) == servedText);
  }
}

// Two URIs of one 64-bit FNV-1a hash (they differ only in the user name, and the hash
// of what follows stays equal) are two cache entries: the second is fetched and gives
// the model its server serves, not the first one's from the cache.
TEST_P(EntityDownloads, UrisOfOneShortHashAreCachedApart) {
  const std::string served = server.httpUrl("/c/coll.glb");
  const std::string uris[] = {"http://cCEfKc1of-P@" + served.substr(7), "http://rrC-CT9Z__L@" + served.substr(7)};
  ASSERT_EQ(fnv1a64(uris[0]), fnv1a64(uris[1]));
  const std::filesystem::path models[] = {testkit::builtPath(DEFAULT_MODEL), testkit::builtPath(CUBE_MODEL)};
  const auto folder = temp.path() / "Velmon" / "Avatars2";
  const std::size_t before = requestsFor(server, "/c/coll.glb");
  std::size_t nodes[2] = {};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(uris[i]);
    std::filesystem::create_directories(server.root() / "c");
    // The second round overwrites the served file with another model, so the node count tells
    // whether a load got the current bytes or the first URI's cached ones.
    std::filesystem::copy_file(models[i], server.root() / "c" / "coll.glb",
                               std::filesystem::copy_options::overwrite_existing);
    const auto id = load(i == 0 ? entity_ : newEntity(), uris[i]);
    runUntilFetched(id);
    ASSERT_EQ(request(id).state, lr::ClientLoad);
    // With i = 1 the count must be before + 2; a second load answered from the first one's entry
    // would leave it at before + 1.
    EXPECT_EQ(requestsFor(server, "/c/coll.glb"), before + i + 1);
    std::shared_ptr<asset::ItemCollection> collection;
    ASSERT_TRUE(avatarSystem::getContext()->getFacet<loading::IAssetManager>().findCollection(uris[i], settings_,
                                                                                              collection));
    nodes[i] = collection->getNodes().size();
    // The save runs as a task.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto saved = [&] {
      return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
    };
    while (saved() < i + 1 && std::chrono::steady_clock::now() < deadline) runFrame();
    EXPECT_EQ(saved(), i + 1);
  }
  // This can tell the models apart only because their node counts differ; a replacement for either
  // model has to keep that so.
  EXPECT_NE(nodes[0], nodes[1]);
}

// Downloaded bodies that are no model fail their loads and leave no file in the cache
// (the save runs on a worker beside the parse): of twelve such URIs and the model
// loaded after them, the folder keeps the model's file only.
TEST_P(EntityDownloads, BodiesThatAreNoModelLeaveNoCacheFile) {
  for (int i = 0; i < 12; ++i) {
    const std::string name = "/junk/" + std::to_string(i) + ".glb";
    // Each body is 64 KiB (64 << 10) and has its own URI, so no load can be answered by an earlier
    // one's cache entry.
    writeFile(server.root() / "junk" / (std::to_string(i) + ".glb"), 64 << 10);
    const auto id = load(i == 0 ? entity_ : newEntity(), server.httpsUrl(name));
    runUntilFetched(id);
    EXPECT_EQ(request(id).failureReason, static_cast<std::int32_t>(lr::LoadRequestFailureReason::ParseFailed)) << name;
  }
  const std::string model = server.httpsUrl("/avatar.glb");
  const auto good = load(newEntity(), model);
  runUntilFetched(good);
  ASSERT_EQ(request(good).state, lr::ClientLoad);
  const auto folder = temp.path() / "Velmon" / "Avatars2";
  const auto files = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
  };
  // The expected name is the bare hash without ".glb", unlike the file planted in
  // ADamagedCachedFileFailsOneLoadOnly.
  const std::string modelFile = loading::loaders::cacheBaseName(model);  // nginx names no model type
  // The save runs as a task.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(folder / modelFile) && std::chrono::steady_clock::now() < deadline) runFrame();
  // Shutting down before listing means that no save of this runtime can still add a file after the
  // check.
  avatarSystem::shutdown();
  EXPECT_EQ(files(), std::vector<std::string>{modelFile});
}

// The request must keep the server's 403 along with the general HttpLoadFailed reason.
TEST_P(EntityDownloads, AFailedDownloadEndsTheRequestWithItsResponseCode) {
  const auto id = load(entity_, server.httpsUrl("/forbidden"));
  runUntilFetched(id);
  const lr::LoadRequestInfo info = request(id);
  EXPECT_EQ(info.state, lr::Failed);
  EXPECT_EQ(info.failureReason, static_cast<std::int32_t>(lr::LoadRequestFailureReason::HttpLoadFailed));
  EXPECT_EQ(info.httpResponseCode, 403);
}

TEST_P(EntityDownloads, DestroyingTheEntityCancelsItsTransfer) {
  // The 4 MiB body has to be still in transfer when the entity is destroyed; a body that arrived
  // at once would leave nothing to cancel.
  writeFile(server.root() / "slower" / "huge.glb", 4 << 20);
  const auto id = load(entity_, server.httpsUrl("/slower/huge.glb"));
  for (int i = 0; i < 20 && http().stats().activeRequests == 0; ++i) {
    runFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Without a running transfer the rest would pass while showing nothing, so the test stops here
  // if none began within 20 frames.
  ASSERT_EQ(http().stats().activeRequests, 1u);
  ASSERT_EQ(kyxAvatar2Entity_Destroy(entity_), kyxAvatar2Result_Success);
  // The cancellation is not expected at once: up to 50 frames, with 5 ms of sleep after each, may
  // pass before the count reaches zero.
  for (int i = 0; i < 50 && http().stats().outstandingRequests != 0; ++i) {
    runFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(http().stats().outstandingRequests, 0u);
  lr::LoadRequestInfo info{};
  // Either outcome is accepted: the request is already gone, or it is still listed but no longer
  // loading from its URI.
  if (lr::getInfo(id, info)) {  // finished requests go at the next frame
    EXPECT_NE(info.state, lr::LoadFromUri);
  }
}

INSTANTIATE_TEST_SUITE_P(NetworkThread, EntityDownloads, testing::Values(0u, 120u),
                         [](const testing::TestParamInfo<std::uint32_t>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, and they must differ between the two parameters.
                           return info.param == 0 ? std::string("PumpedByFrames") : std::string("OwnThread");
                         });

}  // namespace
