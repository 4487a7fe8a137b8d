/*
 * Drives the public loading calls against an initialized runtime, from the request to the model
 * held by the entity. With zero normal workers the test thread runs the tasks through
 * kyxAvatar2_RunTask and the frames through kyxAvatar2_Update, so the steps of a load can be
 * observed one at a time; one fixture uses two workers instead. A successful load is fetched and
 * parsed, then waits in ClientLoad until the host marks the resource ready, and the next frame
 * puts the model into the entity. In-memory file callbacks and a list of resource notices play the
 * host's part.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../../core/core/log_capture.h"
#include "../../support/initialize_info.h"
#include "../../support/no_disk_cache.h"
#include "assets/gltf/gltf_loader.h"
#include "system/system_lifecycle.h"
#include "core/system_state.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "loading/asset_manager.h"
#include "loading/load_requests.h"
#include "loading/loaders/asset_loader_builtin.h"
#include "entities/entity.h"
#include "entities/model_component.h"
#include "loading/specification/manifest.h"
#include "testkit/temp_dir.h"

namespace {

namespace lr = loading::load_request;

std::vector<std::uint8_t> cubeBytes() {
  return loading::loaders::makeBuiltinLoader()->load("builtin://models/Cube.glb", {}).data;
}

// The host's storage behind "client://": one file, the cube.
struct ClientFiles {
  static kyxAvatar2FileHandle open(void* context, const char* path) {
    return std::strcmp(path, "cube.glb") == 0 ? reinterpret_cast<kyxAvatar2FileHandle>(context) : 0;
  }
  // Hands out a pointer into bytes rather than a copy. The ClientFiles object must therefore
  // outlive the reads, and close has nothing to release.
  static bool read(void* context, kyxAvatar2FileHandle, const uint8_t** data, uint64_t* size) {
    const auto& bytes = static_cast<ClientFiles*>(context)->bytes;
    *data = bytes.data();
    *size = bytes.size();
    return true;
  }
  static void close(void*, kyxAvatar2FileHandle) {}
  std::vector<std::uint8_t> bytes = cubeBytes();
};

// The host's resource notices, in order.
std::vector<kyxAvatar2ResourceNotice> notices;
// The notice is copied because the pointer belongs to the caller. The list outlives a single test,
// so start() clears it before the runtime can send anything.
void onResource(const kyxAvatar2ResourceNotice* notice, void*) { notices.push_back(*notice); }

// The running runtime with one entity; the test runs the tasks itself.
class EntityLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override { start(0); }
  // The callbacks have to be in the info before initialize is called. Since this runs from SetUp,
  // a failed ASSERT here makes GoogleTest skip the test body, so tests can count on a valid
  // entity_.
  void start(std::uint32_t workers) {
    kyxAvatar2InitializeInfo info = test_support::initializeInfo(2);
    info.normalWorkerCount = workers;
    info.fileOpenCallback = ClientFiles::open;
    info.fileReadCallback = ClientFiles::read;
    info.fileCloseCallback = ClientFiles::close;
    info.fileContext = &files_;
    info.resourceCallback = onResource;
    notices.clear();
    ASSERT_EQ(avatarSystem::initialize(info), kyxAvatar2Result_Success);
    const kyxAvatar2EntityCreateInfo create{};
    ASSERT_EQ(kyxAvatar2Entity_Create(&create, &entity_), kyxAvatar2Result_Success);
  }
  void TearDown() override {
    // Covers a test whose initialize failed, which has nothing to shut down.
    if (avatarSystem::isInitialized()) avatarSystem::shutdown();
  }

  // Frames until the request is no longer fetching or parsing.
  void runUntilDelivered(kyxAvatar2RequestId request) {
    // Gives up silently after 50 frames, so callers check the request's state themselves. Pending
    // doesn't make the inner loop endless: a waiting load is left out of the queue until the next
    // frame, and RunTask then answers something else.
    for (int frame = 0; frame < 50; ++frame) {
      // A load waiting for the manifests answers Pending and runs again next frame.
      for (kyxAvatar2Result ran = kyxAvatar2_RunTask();
           ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending; ran = kyxAvatar2_RunTask()) {
      }
      lr::LoadRequestInfo info;
      // A request that can no longer be looked up counts as finished too. Any state besides these
      // three, such as ClientLoad or Failed, also ends the wait.
      if (!lr::getInfo(request, info) || (info.state != lr::LoadFromUri && info.state != lr::LoadFromMemory &&
                                          info.state != lr::ParseAsset))
        return;
      kyxAvatar2_Update(0.016f);
    }
  }
  // What the host does once it has read a glTF model: mark it ready, then run a frame.
  void markReady(const std::string& name) {
    auto& assets = avatarSystem::getContext()->getFacet<loading::IAssetManager>();
    std::shared_ptr<asset::ItemCollection> collection;
    // The ASSERT leaves markReady before the null collection is used, but the calling test goes
    // on.
    ASSERT_TRUE(assets.findCollection(name, settings_, collection)) << name;
    // The host names a resource by the asset id of its collection, the same number that a notice
    // carries as resourceId.
    EXPECT_TRUE(assets.resourceReadyToRender(static_cast<std::int32_t>(collection->assetId())));
    kyxAvatar2_Update(0.016f);
  }
  entities::ModelComponent& models() {
    // Needs a living entity_: neither the entity nor its component is checked for null.
    return *avatar::Entity::find(entity_)->getComponent<entities::ModelComponent>();
  }
  // Models are told apart by the name of their collection, which is the URI for URI loads and the
  // given name for memory loads.
  bool holds(const std::string& name) {
    for (std::uint32_t i = 0; i < models().modelCount(); ++i) {
      if (models().collectionAt(i)->name() == name) return true;
    }
    return false;
  }
  lr::LoadRequestInfo request(kyxAvatar2RequestId id) {
    lr::LoadRequestInfo info;
    // An unknown id fails the test without stopping it, and the caller gets a default
    // LoadRequestInfo.
    EXPECT_TRUE(lr::getInfo(id, info));
    return info;
  }

  // These members are built before SetUp and destroyed after TearDown, so the file context handed
  // to the runtime stays valid until the runtime has shut down.
  test_support::NoDiskCache noDiskCache_;
  LogCapture log_{logger::Level::Debug};
  ClientFiles files_;
  kyxAvatar2EntityId entity_ = 0;
  const kyxAvatar2EntityLoadSettings settings_ = kyxAvatar2Entity_DefaultLoadSettings();
};

class UriLoads : public EntityLoadingTest, public testing::WithParamInterface<const char*> {};

TEST_P(UriLoads, PutTheModelIntoTheEntity) {
  std::string uri = GetParam();
  // Declared outside the if so that it lives until the load has read the file.
  testkit::TempDir temp;
  if (uri == "file://") {
    const auto bytes = cubeBytes();
    uri += temp.write("cube.glb", {reinterpret_cast<const char*>(bytes.data()), bytes.size()}).string();
  }
  kyxAvatar2RequestId id = 0;
  ASSERT_EQ(kyxAvatar2Entity_LoadUri(entity_, uri.c_str(), &settings_, &id), kyxAvatar2Result_Success);
  ASSERT_NE(id, 0);
  // URI loads report type 2, memory loads type 1.
  EXPECT_EQ(request(id).type, 2);
  runUntilDelivered(id);
  EXPECT_FALSE(holds(uri));  // waits for the host
  EXPECT_EQ(request(id).state, lr::ClientLoad);
  markReady(uri);
  EXPECT_TRUE(holds(uri));
  EXPECT_EQ(request(id).state, lr::Success);
  EXPECT_EQ(request(id).failureReason, 0);
  EXPECT_TRUE(log_.contains("[" + std::to_string(id) + "] entity[" + std::to_string(entity_) + "] started in state=LoadFromUri"));
}

TEST_F(EntityLoadingTest, AUriLoadWaitsForTheManifestsAndTellsTheHost) {
  auto& manifest = avatarSystem::getContext()->getFacet<asset::specification::IManifest>();
  // The wait can be observed only while the manifests are still out, so the test stops here if
  // they are already in.
  ASSERT_FALSE(manifest.isReady());
  kyxAvatar2RequestId id = 0;
  ASSERT_EQ(kyxAvatar2Entity_LoadUri(entity_, "builtin://models/Cube.glb", &settings_, &id), kyxAvatar2Result_Success);
  // The built-in manifest's load runs first; the entity's load then waits, and stays
  // out of the queue for the rest of the frame.
  EXPECT_EQ(kyxAvatar2_RunTask(), kyxAvatar2Result_Success);
  EXPECT_EQ(kyxAvatar2_RunTask(), kyxAvatar2Result_Pending);
  EXPECT_EQ(kyxAvatar2_RunTask(), kyxAvatar2Result_NotFound);
  EXPECT_EQ(request(id).state, lr::LoadFromUri);
  int frames = 0;
  // Allows at most ten frames. The inner loop ends on Pending as well as on NotFound, so a load
  // that is still waiting hands control back to the next frame.
  while (!manifest.isReady() && frames++ < 10) {
    kyxAvatar2_Update(0.016f);
    while (kyxAvatar2_RunTask() == kyxAvatar2Result_Success) {
    }
  }
  ASSERT_TRUE(manifest.isReady());
  EXPECT_EQ(request(id).state, lr::LoadFromUri) << "nothing is fetched before the manifests are in";
  runUntilDelivered(id);
  EXPECT_EQ(request(id).state, lr::ClientLoad);
}

INSTANTIATE_TEST_SUITE_P(Sources, UriLoads, testing::Values("builtin://models/Cube.glb", "client://cube.glb", "file://"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(0, std::string(info.param).find(':'));
                         });

// The same runtime with two normal workers: load tasks read the manifest's readiness
// from them.
class WorkerLoadingTest : public EntityLoadingTest {
 protected:
  // Replaces the base SetUp instead of extending it, so the runtime is initialized once, with two
  // workers.
  void SetUp() override { start(2); }
};

TEST_F(WorkerLoadingTest, AUriLoadOnWorkersWaitsForTheManifestsAndArrives) {
  kyxAvatar2RequestId id = 0;
  ASSERT_EQ(kyxAvatar2Entity_LoadUri(entity_, "builtin://models/Cube.glb", &settings_, &id), kyxAvatar2Result_Success);
  // The test thread never calls RunTask here and leaves the tasks to the workers. With a sleep of
  // 1 ms per frame, 2000 frames give them at least two seconds.
  for (int frame = 0; frame < 2000 && request(id).state != lr::ClientLoad; ++frame) {
    kyxAvatar2_Update(0.016f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(request(id).state, lr::ClientLoad);
  EXPECT_TRUE(avatarSystem::getContext()->getFacet<asset::specification::IManifest>().isReady());
}

TEST_F(EntityLoadingTest, MemoryLoadsParseDuringTheCall) {
  const std::vector<std::uint8_t> bytes = cubeBytes();
  kyxAvatar2RequestId id = 0;
  ASSERT_EQ(kyxAvatar2Entity_LoadMemory(entity_, bytes.data(), static_cast<uint32_t>(bytes.size()), "cube.glb",
                                        &settings_, &id),
            kyxAvatar2Result_Success);
  EXPECT_EQ(request(id).type, 1);
  // No task or frame has run since the call, so fetching and parsing were over when it returned.
  // Only the host's part is left.
  EXPECT_EQ(request(id).state, lr::ClientLoad);
  markReady("cube.glb");
  EXPECT_TRUE(holds("cube.glb"));
  EXPECT_EQ(request(id).state, lr::Success);
  // The name given at load time is the key for unloading.
  EXPECT_EQ(kyxAvatar2Entity_UnloadMemory(entity_, "cube.glb"), kyxAvatar2Result_Success);
  EXPECT_FALSE(holds("cube.glb"));
}

TEST_F(EntityLoadingTest, PrototypeLoadTakesTheHostsModel) {
  const std::vector<std::uint8_t> bytes = cubeBytes();
  gltf::Model model;
  ASSERT_TRUE(gltf::loadGlb(bytes.data(), bytes.size(), model, true));
  kyxAvatar2RequestId id = 0;
  // The model travels as an integer that holds its address, so it must point to a living
  // gltf::Model.
  ASSERT_EQ(kyxAvatar2Prototype_Entity_LoadMemoryGLTFModel(entity_, reinterpret_cast<std::uintptr_t>(&model), "proto",
                                                           settings_, &id),
            kyxAvatar2Result_Success);
  EXPECT_NE(id, 0);
  // The given name gets a suffix: "proto" is stored, and has to be looked up, as
  // "proto.gltfModel".
  markReady("proto.gltfModel");
  EXPECT_TRUE(holds("proto.gltfModel"));
  // The id output is optional, and loading again under a name already in use is accepted.
  EXPECT_EQ(kyxAvatar2Prototype_Entity_LoadMemoryGLTFModel(entity_, reinterpret_cast<std::uintptr_t>(&model),
                                                           "proto", settings_, nullptr),
            kyxAvatar2Result_Success);
  EXPECT_EQ(kyxAvatar2Prototype_Entity_LoadMemoryGLTFModel(entity_, 0, "proto", settings_, &id),
            kyxAvatar2Result_BadParameter);
  // id still held the first request's number, so the 0 shows that a refused call overwrites it.
  EXPECT_EQ(id, 0);
  EXPECT_TRUE(log_.contains("Required gltfModel"));
}

TEST_F(EntityLoadingTest, ArgumentsAreCheckedBeforeARequestStarts) {
  // A non-zero start value, so that the 0 expected below can only have been written by the call.
  kyxAvatar2RequestId id = 99;
  EXPECT_EQ(kyxAvatar2Entity_LoadUri(entity_ + 1, "builtin://models/Cube.glb", &settings_, &id),
            kyxAvatar2Result_InvalidEntity);
  EXPECT_EQ(id, 0);
  // Differs from the accepted settings in viewFlags alone, so nothing else can cause the refusal.
  kyxAvatar2EntityLoadSettings bad = settings_;
  bad.viewFlags = 0;
  EXPECT_EQ(kyxAvatar2Entity_LoadUri(entity_, "builtin://models/Cube.glb", &bad, &id), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(kyxAvatar2Entity_LoadUri(entity_, "builtin://models/Cube.glb", nullptr, &id),
            kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(log_.contains("Bad parameter in kyxAvatar2Entity_LoadUri. Required entity::isValid(loadSettings)"));
  EXPECT_EQ(kyxAvatar2Entity_LoadUri(entity_, nullptr, &settings_, &id), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(log_.contains("Bad parameter in kyxAvatar2Entity_LoadUri. Required uri"));
  const std::uint8_t byte = 0;
  // The data pointer is valid and the size is 0. The name is null as well, but the log blames
  // dataSize.
  EXPECT_EQ(kyxAvatar2Entity_LoadMemory(entity_, &byte, 0, nullptr, &settings_, &id), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(log_.contains("Bad parameter in kyxAvatar2Entity_LoadMemory. Required dataSize"));
  EXPECT_EQ(id, 0);
  // None of the refused calls got as far as starting a request.
  EXPECT_FALSE(log_.contains("started in state"));
}

TEST_F(EntityLoadingTest, AnUnservedSchemeStillLeavesAFailedRequest) {
  kyxAvatar2RequestId id = 0;
  // In contrast to a bad argument, an unsupported scheme is found only after the request exists.
  // The call fails, yet the caller gets an id under which the failure reason can be read.
  EXPECT_EQ(kyxAvatar2Entity_LoadUri(entity_, "nowhere://a.glb", &settings_, &id), kyxAvatar2Result_Unsupported);
  ASSERT_NE(id, 0);
  EXPECT_EQ(request(id).state, lr::Failed);
  EXPECT_EQ(request(id).failureReason, static_cast<std::int32_t>(lr::LoadRequestFailureReason::InvalidUri));
  // A missing built-in model is reported by the call itself, before any task runs, and the id
  // output may be null here too.
  EXPECT_EQ(kyxAvatar2Entity_LoadUri(entity_, "builtin://models/None.glb", &settings_, nullptr),
            kyxAvatar2Result_NotFound);
}

TEST_F(EntityLoadingTest, UnloadsSayWhatIsMissing) {
  EXPECT_EQ(kyxAvatar2Entity_UnloadUri(entity_ + 1, "x"), kyxAvatar2Result_InvalidEntity);
  EXPECT_EQ(kyxAvatar2Entity_UnloadUri(entity_, nullptr), kyxAvatar2Result_BadParameter);
  // A null URI is reported as an empty key, because the check that refuses it sits in the shared
  // unloadInternal.
  EXPECT_TRUE(log_.contains("Bad parameter in `anonymous-namespace'::unloadInternal. Required !key.empty()"));
  EXPECT_EQ(kyxAvatar2Entity_UnloadUri(entity_, "file://never.glb"), kyxAvatar2Result_NotFound);
  EXPECT_TRUE(log_.contains("Failed to fetch item with key (file://never.glb) - code (0)"));
  EXPECT_TRUE(log_.contains("Failed to find Uri [file://never.glb]."));
  // Nothing was loaded into this entity, so there is neither a default model nor a user model to
  // take out.
  EXPECT_EQ(kyxAvatar2Entity_UnloadDefaultModel(entity_), kyxAvatar2Result_NotFound);
  EXPECT_TRUE(log_.contains("Could not unload default model"));
  EXPECT_EQ(kyxAvatar2Entity_UnloadUser(entity_), kyxAvatar2Result_NotFound);
  EXPECT_TRUE(log_.contains("Failed to get a user spec model."));
}

TEST_F(EntityLoadingTest, UnloadUriTakesTheModelOut) {
  // Not the built-in cube: that is the default model here, which the runtime keeps.
  constexpr const char* kUri = "client://cube.glb";
  kyxAvatar2RequestId id = 0;
  ASSERT_EQ(kyxAvatar2Entity_LoadUri(entity_, kUri, &settings_, &id), kyxAvatar2Result_Success);
  runUntilDelivered(id);
  markReady(kUri);
  ASSERT_TRUE(holds(kUri));
  // Read while the entity still holds the model; after the unload the collection can't be reached
  // through it.
  const auto resource = static_cast<std::int32_t>(models().collectionAt(0)->assetId());
  // Notices of different resources land in the same list, so only those of this model are
  // compared.
  const auto statusesOf = [&] {
    std::vector<std::int32_t> statuses;
    for (const kyxAvatar2ResourceNotice& notice : notices)
      if (notice.resourceId == resource) statuses.push_back(notice.status);
    return statuses;
  };
  // Status 1 has come exactly once so far. Status 2 must not appear before the model has been
  // unloaded and a frame has run.
  EXPECT_EQ(statusesOf(), std::vector<std::int32_t>{1});
  EXPECT_EQ(kyxAvatar2Entity_UnloadUri(entity_, kUri), kyxAvatar2Result_Success);
  EXPECT_FALSE(holds(kUri));
  kyxAvatar2_Update(0.016f);  // nobody holds the model now: the asset manager lets it go
  EXPECT_EQ(statusesOf(), (std::vector<std::int32_t>{1, 2}));
}

}  // namespace
