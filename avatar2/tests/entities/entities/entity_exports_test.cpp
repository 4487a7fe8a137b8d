/*
 * Exercises the entity calls through function pointers looked up by name, covering result codes,
 * log messages, filters, activity, end effectors, heap balance and the default model. The fixture
 * fetches the pointers but leaves the runtime stopped, so each test first makes any checks that
 * need it stopped and then starts it. The default model tests go further: they collect resource
 * notices through a callback and play the host's part frame by frame until a model arrives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"

namespace {

class EntityExportsTest : public Avatar2Abi {
 protected:
  // The base set-up comes before the lookups. Nothing here starts the runtime, which lets a test
  // see what a call answers before start-up.
  void SetUp() override {
    Avatar2Abi::SetUp();
    create = AVATAR2_EXPORT(kyxAvatar2Entity_Create);
    destroy = AVATAR2_EXPORT(kyxAvatar2Entity_Destroy);
  }

  // The filter values given here are repeated as initial values in the table of
  // FiltersAreReadAndWrittenAsGiven, so the two must change together. The check is an EXPECT
  // because an ASSERT cannot be used in a function that returns a value.
  kyxAvatar2EntityId created(std::uint32_t features = 0) {
    kyxAvatar2EntityCreateInfo info{};
    info.features = features;
    info.lodFlags = 1;
    info.manifestationFlags = 2;
    info.viewFlags = 3;
    info.subMeshInclusionFlags = 4;
    info.quality = 1;
    kyxAvatar2EntityId id = 0;
    EXPECT_EQ(create(&info, &id), kyxAvatar2Result_Success);
    return id;
  }

  // The types are taken from the public declarations, so a changed signature shows up when the
  // tests are compiled.
  decltype(&kyxAvatar2Entity_Create) create = nullptr;
  decltype(&kyxAvatar2Entity_Destroy) destroy = nullptr;
};

TEST_F(EntityExportsTest, CreateChecksItsPointersBeforeStartUp) {
  const kyxAvatar2EntityCreateInfo info{};
  // 77 is a marker: a failing create must still overwrite the id with 0, so that a caller is not
  // left with a stale one.
  kyxAvatar2EntityId id = 77;
  // Null pointers are reported even before start-up, so they are checked ahead of the runtime's
  // state; with valid pointers the answer becomes NotInitialized.
  EXPECT_EQ(create(&info, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(create(nullptr, &id), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(id, 0);
  id = 77;
  EXPECT_EQ(create(&info, &id), kyxAvatar2Result_NotInitialized);
  EXPECT_EQ(id, 0);
  const kyxAvatar2EntityNetworkSettings network = AVATAR2_EXPORT(kyxAvatar2_DefaultEntityNetworkSettings)();
  EXPECT_EQ(network.timeout_ms, 0u);
  EXPECT_EQ(network.low_speed_time_seconds, 30u);
  EXPECT_EQ(network.low_speed_limit_bytes_per_second, 60u);
  // The return value is a count only for a live entity: before start-up it is 3, and a later test
  // gets 10 for an unknown id.
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_GetNumLoadedAssets)(2), 3u);
}

TEST_F(EntityExportsTest, EntitiesLiveFromCreateToDestroy) {
  start();
  const kyxAvatar2EntityId first = created(0x2 | 0x10 | 0x1000);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(created(), 3);
  EXPECT_EQ(update(0.016f), kyxAvatar2Result_Success);
  EXPECT_EQ(destroy(first), kyxAvatar2Result_Success);
  // A second destroy finds nothing under the id and is answered with an error and a log line, as
  // is a status query for it.
  EXPECT_EQ(destroy(first), kyxAvatar2Result_InvalidEntity);
  EXPECT_TRUE(logged("Entity::Entity with id 2 is not valid."));
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_GetStatus)(first), kyxAvatar2Result_InvalidEntity);
  // Entity 3 is left for shut-down to destroy.
}

// Counts the blocks the runtime holds from the host's heap; its workers allocate too.
struct CountingHeap {
  static void* allocate(uint64_t size, void* context) {
    ++static_cast<CountingHeap*>(context)->live;
    return std::malloc(size);
  }
  static void release(void* block, void* context) {
    --static_cast<CountingHeap*>(context)->live;
    std::free(block);
  }
  // Signed, so that more releases than allocations would show as a negative number instead of
  // wrapping around.
  std::atomic<std::int64_t> live = 0;
};

TEST_F(EntityExportsTest, TheEntityModuleReturnsEveryBlockAtShutDown) {
  // The runtime keeps using this object through memoryContext until shut-down has finished, so it
  // is declared before initialisation and the test shuts the runtime down itself.
  CountingHeap heap;
  kyxAvatar2InitializeInfo info = defaultInfo();
  info.allocateCallback = &CountingHeap::allocate;
  info.freeCallback = &CountingHeap::release;
  info.memoryContext = &heap;
  ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
  // Two ways of release are covered: an entity with feature bits 1 to 14 is destroyed explicitly,
  // and a plain one is left for shut-down to clean up.
  EXPECT_EQ(destroy(created(0x7FFE)), kyxAvatar2Result_Success);
  created();  // left for shut-down
  ASSERT_EQ(shutdown(), kyxAvatar2Result_Success);
  // Read only after shut-down, when the workers too must have given back what they took. A
  // positive value would mean blocks still held.
  EXPECT_EQ(heap.live, 0);
}

struct FilterCase {
  const char* getter;
  const char* setter;  // or null: an available-value getter
  // The parameter name that the log message is expected to mention when the output pointer is
  // null.
  const char* check;
  uint32_t initial;
};

TEST_F(EntityExportsTest, FiltersAreReadAndWrittenAsGiven) {
  // The current values start as created() set them, while the available ones start at 0 on an
  // entity that has no model.
  const FilterCase cases[] = {
      {"kyxAvatar2Entity_GetAvailableLodFlags", nullptr, "lodFlags", 0},
      {"kyxAvatar2Entity_GetLodFlags", "kyxAvatar2Entity_SetLodFlags", "lodFlags", 1},
      {"kyxAvatar2Entity_GetAvailableManifestationFlags", nullptr, "manifestationFlags", 0},
      {"kyxAvatar2Entity_GetManifestationFlags", "kyxAvatar2Entity_SetManifestationFlags", "manifestationFlags", 2},
      {"kyxAvatar2Entity_GetAvailableViewFlags", nullptr, "viewFlags", 0},
      {"kyxAvatar2Entity_GetViewFlags", "kyxAvatar2Entity_SetViewFlags", "viewFlags", 3},
      {"kyxAvatar2Entity_GetSubMeshInclusionFlags", "kyxAvatar2Entity_SetSubMeshInclusionFlags",
       "subMeshInclusionFlags", 4},
      {"kyxAvatar2Entity_GetQuality", "kyxAvatar2Entity_SetQuality", "qualityLevel", 1},
  };
  start();
  const kyxAvatar2EntityId id = created();
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.getter);
    const auto get = exported<kyxAvatar2Result (*)(kyxAvatar2EntityId, uint32_t*)>(c.getter);
    // 99 matches none of the initial values, so a getter that succeeds without writing would be
    // noticed.
    uint32_t value = 99;
    // Both arguments are bad here, and InvalidEntity wins: the entity is checked before the
    // pointer.
    EXPECT_EQ(get(id + 1, nullptr), kyxAvatar2Result_InvalidEntity);
    EXPECT_EQ(get(id, nullptr), kyxAvatar2Result_BadParameter);
    EXPECT_TRUE(logged(std::string("Bad parameter in ") + c.getter + ". Required " + c.check));
    ASSERT_EQ(get(id, &value), kyxAvatar2Result_Success);
    EXPECT_EQ(value, c.initial);
    // Available values have no setter, so the round trip below does not apply to them.
    if (c.setter == nullptr) continue;
    const auto set = exported<kyxAvatar2Result (*)(kyxAvatar2EntityId, uint32_t)>(c.setter);
    EXPECT_EQ(set(id + 1, 5), kyxAvatar2Result_InvalidEntity);
    // Both ends of the 32-bit range must come back unchanged, so the setters neither mask nor
    // clamp, not even for the quality.
    for (const uint32_t stored : {0u, 0xFFFFFFFFu}) {
      ASSERT_EQ(set(id, stored), kyxAvatar2Result_Success);
      ASSERT_EQ(get(id, &value), kyxAvatar2Result_Success);
      EXPECT_EQ(value, stored);
    }
  }
}

TEST_F(EntityExportsTest, ActiveFlagsAndStatus) {
  const auto setActive = AVATAR2_EXPORT(kyxAvatar2Entity_SetActive);
  const auto getActive = AVATAR2_EXPORT(kyxAvatar2Entity_GetActive);
  const auto getActives = AVATAR2_EXPORT(kyxAvatar2Entity_GetActives);
  start();
  const kyxAvatar2EntityId a = created();
  const kyxAvatar2EntityId b = created();
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_GetStatus)(a), kyxAvatar2Result_Success);

  // Starts as true so that the failing call can be seen to clear it to false.
  bool active = true;
  EXPECT_EQ(getActive(99, &active), kyxAvatar2Result_InvalidEntity);
  EXPECT_FALSE(active);
  EXPECT_EQ(getActive(a, nullptr), kyxAvatar2Result_BadParameter);
  ASSERT_EQ(setActive(a, false), kyxAvatar2Result_Success);
  ASSERT_EQ(getActive(a, &active), kyxAvatar2Result_Success);
  EXPECT_FALSE(active);

  bool actives[3] = {true, true, true};
  // The unknown id sits between two valid ones, to show what happens to the entries before and
  // after it.
  kyxAvatar2EntityId ids[3] = {b, 99, a};
  EXPECT_EQ(getActives(nullptr, actives, 3), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(getActives(ids, nullptr, 3), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(getActives(ids, actives, 0), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Required numHandles > 0"));
  actives[0] = false;
  // Entity b is answered before 99 stops the call, so slot 0 turns from false to true. Entity a
  // was made inactive above, so the true in slot 2 can only be the starting value: entries after
  // the bad id are not written.
  EXPECT_EQ(getActives(ids, actives, 3), kyxAvatar2Result_InvalidEntity);
  EXPECT_TRUE(actives[0]);
  EXPECT_TRUE(actives[2]);
  ids[1] = a;
  // With 99 replaced the whole array is processed, and slot 1 now shows that a is inactive.
  EXPECT_EQ(getActives(ids, actives, 3), kyxAvatar2Result_Success);
  EXPECT_FALSE(actives[1]);
}

TEST_F(EntityExportsTest, AnEntityWithoutModelsHoldsNoAssets) {
  const auto count = AVATAR2_EXPORT(kyxAvatar2Entity_GetNumLoadedAssets);
  const auto types = AVATAR2_EXPORT(kyxAvatar2Entity_GetLoadedAssetTypes);
  const auto setContext = AVATAR2_EXPORT(kyxAvatar2Entity_SetCreationContext);
  start();
  const kyxAvatar2EntityId id = created();
  EXPECT_EQ(count(id), 0u);
  EXPECT_EQ(count(id + 1), 10u);
  // The -1 reveals any write: a size of 0 succeeds and must leave the buffer alone, yet a null
  // buffer is refused even with that size.
  int32_t buffer[1] = {-1};
  EXPECT_EQ(types(id, buffer, 0), kyxAvatar2Result_Success);
  EXPECT_EQ(buffer[0], -1);
  EXPECT_EQ(types(id, nullptr, 0), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(types(id + 1, buffer, 4), kyxAvatar2Result_InvalidEntity);
  EXPECT_EQ(setContext(id, {"lobby", 5}), kyxAvatar2Result_Success);
  // A null name is accepted for the context; only an unknown entity makes the call fail.
  EXPECT_EQ(setContext(id, {nullptr, 5}), kyxAvatar2Result_Success);
  EXPECT_EQ(setContext(id + 1, {nullptr, 0}), kyxAvatar2Result_InvalidEntity);
}

TEST_F(EntityExportsTest, EndEffectorsAnswerTheirChecks) {
  const auto setTarget = AVATAR2_EXPORT(kyxAvatar2Entity_SetEndEffectorTargetTransform);
  const auto setCallback = AVATAR2_EXPORT(kyxAvatar2Entity_SetPreIkEndEffectorTransformCallback);
  const kyxAvatar2Transform target{{1, 2, 3}, {0, 0, 0, 1}, {1, 1, 1}};
  EXPECT_EQ(setTarget(2, 0, &target), kyxAvatar2Result_NotInitialized);
  start();
  const kyxAvatar2EntityId still = created();
  const kyxAvatar2EntityId animated = created(kyxAvatar2EntityFeature_Animation);
  EXPECT_EQ(setTarget(99, 0, &target), kyxAvatar2Result_InvalidEntity);
  EXPECT_EQ(setCallback(99, nullptr, false), kyxAvatar2Result_InvalidEntity);

  // The runtime is running by now, so NotInitialized here refers to the end-effector component,
  // which an entity without the animation feature lacks. The callback setter answers the same
  // situation with Unsupported.
  EXPECT_EQ(setTarget(still, 0, &target), kyxAvatar2Result_NotInitialized);
  EXPECT_TRUE(logged("Failed to set end-effector target transform as the end effector component has not been "
                     "initialized."));
  EXPECT_EQ(setCallback(still, nullptr, true), kyxAvatar2Result_Unsupported);
  EXPECT_TRUE(logged("Failed to retrieve animationComponent for entity (" + std::to_string(still) + ")"));

  // The nearest values outside the valid range of 0 to 3. Each is answered with NotInitialized
  // rather than BadParameter and leaves two log messages.
  for (const int32_t limb : {-1, 4}) {
    EXPECT_EQ(setTarget(animated, limb, &target), kyxAvatar2Result_NotInitialized) << limb;
    EXPECT_TRUE(logged("Failed to set end-effector target transform as the specified limb type is invalid."));
    EXPECT_TRUE(logged("Failed to set end-effector target transform as no limb IK config for the specified limb "
                       "exists."));
  }
  // The first and last valid limbs. Passing null afterwards clears the target and also counts as
  // success.
  for (const int32_t limb : {0, 3}) {
    EXPECT_EQ(setTarget(animated, limb, &target), kyxAvatar2Result_Success) << limb;
    EXPECT_EQ(setTarget(animated, limb, nullptr), kyxAvatar2Result_Success) << limb;
  }
  // Without an avatar there is no constraint-solver layer to hold the callback.
  EXPECT_EQ(setCallback(animated, nullptr, true), kyxAvatar2Result_NotInitialized);
  EXPECT_TRUE(logged("Failed to set end-effector target transform as the constraint solver layer has not been "
                     "initialized."));
}

// Runs the host's share of loading: tasks, frames, and the resources made ready to
// render as their notices arrive, until the entity holds a model or the frames run out.
class DefaultModelExportsTest : public EntityExportsTest {
 protected:
  static void onResource(const kyxAvatar2ResourceNotice* notice, void* context) {
    // Only records the id of notices with status 1; runUntilLoaded passes the ids on later,
    // outside the callback. The context is the fixture's resources vector.
    if (notice->status == 1) static_cast<std::vector<kyxAvatar2ResourceId>*>(context)->push_back(notice->resourceId);
  }
  void startWithResources() {
    kyxAvatar2InitializeInfo info = defaultInfo();
    // The callback can only be handed over at initialisation, so these tests use this in place of
    // start().
    info.resourceCallback = &DefaultModelExportsTest::onResource;
    info.resourceContext = &resources;
    ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
  }
  // Returns the final asset count, which is 0 if the frames ran out, so the caller can assert on
  // it. An entity that already holds an asset ends the loop before its first frame.
  uint32_t runUntilLoaded(kyxAvatar2EntityId entity, int frames) {
    const auto runTask = AVATAR2_EXPORT(kyxAvatar2_RunTask);
    const auto ready = AVATAR2_EXPORT(kyxAvatar2Asset_ResourceReadyToRender);
    const auto count = AVATAR2_EXPORT(kyxAvatar2Entity_GetNumLoadedAssets);
    for (int frame = 0; frame < frames && count(entity) == 0; ++frame) {
      // Runs queued tasks until a call no longer reports Success, so that their results are there
      // for the frame update that follows.
      while (runTask() == kyxAvatar2Result_Success) {
      }
      update(1.0f / 60.0f);
      for (const kyxAvatar2ResourceId resource : resources) ready(resource);
      // Emptied after each frame, so a notice is passed on once and not again in later frames.
      resources.clear();
    }
    return count(entity);
  }
  std::vector<kyxAvatar2ResourceId> resources;
};

TEST_F(DefaultModelExportsTest, TheLoadDefaultModelFeatureGivesTheEntityTheSharedDefaultModel) {
  startWithResources();
  // The control: the same features without the default model, and it must still hold no assets
  // once the other entity has loaded.
  const kyxAvatar2EntityId plain = created(kyxAvatar2EntityFeature_Rendering_Prims);
  const kyxAvatar2EntityId withModel =
      created(kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_LoadDefaultModel);
  // The limit of 300 frames at 1/60 second each is 5 seconds of simulated time.
  ASSERT_EQ(runUntilLoaded(withModel, 300), 1u);
  int32_t types[2] = {-1, -1};
  // The size is given in bytes, here 8, which leaves room for one entry more than the single model
  // expected.
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_GetLoadedAssetTypes)(withModel, types, sizeof types),
            kyxAvatar2Result_Success);
  EXPECT_EQ(types[0], kyxAvatar2LoadedAssetType_DefaultModel);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_GetNumLoadedAssets)(plain), 0u);
  EXPECT_FALSE(logged("Failed to load asset"));

  // Its nodes, end to end: the pose names every node, and each name reads back.
  kyxAvatar2Pose pose{};
  uint32_t version = 0;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_GetPose)(withModel, &pose, &version), kyxAvatar2Result_Success);
  ASSERT_GT(pose.nodeCount, 1u);
  EXPECT_EQ(version, 2u);
  std::vector<std::string> names;
  for (uint32_t i = 0; i < pose.nodeCount; ++i) {
    char name[64];
    uint32_t size = 0;
    ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_GetNodeName)(withModel, pose.nodeIds[i], name, sizeof name, &size),
              kyxAvatar2Result_Success);
    // Builds the string from the reported size, so the comparison does not depend on a terminator
    // in the buffer.
    names.emplace_back(name, size);
  }
  EXPECT_NE(std::find(names.begin(), names.end(), "Hips_jnt"), names.end());
}

// With the default animation packages too, the joint types find the default model's
// nodes through the hierarchy the package brings.
TEST_F(DefaultModelExportsTest, JointTypesFindTheDefaultModelsNodesThroughItsDefaultHierarchy) {
  startWithResources();
  const kyxAvatar2EntityId entity =
      created(kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Animation |
              kyxAvatar2EntityFeature_LoadDefaultModel | kyxAvatar2EntityFeature_DefaultAnimationPackages);
  ASSERT_EQ(runUntilLoaded(entity, 300), 1u);
  const auto query = AVATAR2_EXPORT(kyxAvatar2Entity_QueryJointTypeNodes);
  std::vector<int32_t> types(64), nodes(64, -1);
  // Asks for every joint type number from 0 to 63. The answers arrive in nodes at the same
  // positions.
  for (int32_t t = 0; t < 64; ++t) types[static_cast<size_t>(t)] = t;
  kyxAvatar2Result answer = kyxAvatar2Result_NotFound;
  for (int frame = 0; frame < 300 && answer == kyxAvatar2Result_NotFound; ++frame) {
    runUntilLoaded(entity, 1);
    answer = query(entity, types.data(), 64, nodes.data());
  }
  ASSERT_EQ(answer, kyxAvatar2Result_Success);
  std::vector<std::string> found;
  for (const int32_t node : nodes) {
    // Entries of 0 are passed over, so a name is requested only for the types that were given a
    // node.
    if (node == 0) continue;
    char name[64];
    uint32_t size = 0;
    ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_GetNodeName)(entity, node, name, sizeof name, &size),
              kyxAvatar2Result_Success);
    found.emplace_back(name, size);
  }
  EXPECT_NE(std::find(found.begin(), found.end(), "Hips_jnt"), found.end());
  EXPECT_FALSE(logged("Unable to find nodeId"));
}

}  // namespace
