/*
 * Follows the default animation packages from the request to the layers an entity ends up with.
 * One fixture starts the system without an asset archive, so tests script the manifest or write
 * their own files; the other uses the built archive and checks the real rig, moods, twist joints
 * and clips. Nothing loads in the background: runUntil runs the queued tasks and updates until a
 * condition holds. A HandLayer in the entity's stack is taken as the sign that its default layers
 * have arrived. The last test is separate and covers which hand states count as hand input.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "animation/hierarchy.h"
#include "clip_asset_bytes.h"
#include "animation/layers/hand_input.h"
#include "animation/layers/hand_layer.h"
#include "animation/layers/layer_stack.h"
#include "animation/layers/mood_layer.h"
#include "core/system_state.h"
#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "animation/pose.h"
#include "animation/pose_pool.h"
#include "animation/layers/procedural_joint_layer.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "runtime_entities.h"
#include "rig/rt_rig_facet.h"
#include "scripted_manifest.h"
#include "animation/service/assets_component.h"
#include "animation/service/update_component.h"
#include "animation/service/animation.h"
#include "assets/animation_items.h"
#include "behavior/system/behavior_system.h"
#include "entities/animation_output_data_component.h"
#include "entities/entity.h"
#include "tracking/input/hand_input.h"
#include "tracking/input/input.h"
#include "loading/specification/manifest.h"
#include "streaming/streaming.h"
#include "test_rigs.h"
#include "testkit/temp_dir.h"
#include "../../support/initialize_info.h"
#include "../../support/no_asset_manager.h"
#include "built_paths.h"

namespace {

using animation_test::ScriptedManifest;
using Names = std::vector<std::string>;

// Animates but does not ask for the default packages, so the running system adds none on its own;
// kWithDefaults does ask.
constexpr std::uint32_t kAnimated = kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeature_LegacyFaceBehaviors;
constexpr std::uint32_t kWithDefaults = kAnimated | kyxAvatar2EntityFeature_DefaultAnimationPackages;

// A running system, started with the given asset folder (none: no default archive),
// whose host runs the tasks.
class RunningSystem : public animation_test::RuntimeEntitiesTest {
 protected:
  // EXPECT is used because a fatal ASSERT returns from the function, which a constructor does not
  // allow.
  explicit RunningSystem(const char* assetFolder) {
    kyxAvatar2InitializeInfo info = test_support::initializeInfo(6);
    info.assetArchiveFolder = assetFolder;
    EXPECT_EQ(kyxAvatar2_Initialize(&info), kyxAvatar2Result_Success);
  }
  // Runs after the members of the derived fixture are gone and before those of the base. The tests
  // destroy their entities first, while the system is still up.
  ~RunningSystem() override { kyxAvatar2_Shutdown(); }

  // Runs frames, with every queued task, until done answers true.
  static bool runUntil(const std::function<bool()>& done, int frames = 300) {
    // The condition is tested before each frame and once more after the last, so one that already
    // holds costs no frame and the final frame still counts. The default 300 frames of 0.016 s
    // make 4.8 s of simulated time.
    for (int frame = 0; frame < frames; ++frame) {
      if (done()) return true;
      // Drains the queue until no task succeeds, so tasks queued by other tasks also run before
      // the update.
      while (kyxAvatar2_RunTask() == kyxAvatar2Result_Success) {
      }
      kyxAvatar2_Update(0.016f);
    }
    return done();
  }
  // An entity without an update component has no stack yet, which counts as having no hand layer
  // and lets callers poll early.
  static bool hasHandLayer(const avatar::Entity& entity) {
    const animation::LayerStack* stack = animation::getUpdateComponent(entity.id());
    if (stack == nullptr) return false;
    for (const auto& layer : stack->layers().layers())
      if (std::dynamic_pointer_cast<animation::HandLayer>(layer)) return true;
    return false;
  }
};

class WithoutArchive : public RunningSystem {
 protected:
  WithoutArchive() : RunningSystem(nullptr) {}

  // Hands the entity a package with a hierarchy, as a finished load would.
  void giveHierarchy(avatar::Entity& entity) {
    // Each call makes a new package with its own small rig, so entities in a test do not share
    // one.
    auto package = std::make_shared<asset::ItemCollection>(&ids_, "avatar");
    package->addItem(std::make_shared<asset::ModelAnimationHierarchy>(animation_test::smallRig(), ids_.nextAssetId()),
                     typeid(asset::ModelAnimationHierarchy));
    entity.addLoadedCollection(package, 0);
  }

  asset::AssetIdCounter ids_;
  testkit::TempDir temp_;
};

class WithDefaultArchive : public RunningSystem {
 protected:
  WithDefaultArchive() : RunningSystem(testkit::builtPath(KYX_ASSET_FOLDER)) {}
};

TEST_F(WithoutArchive, AttachingLoadsTheDefaultPackagesForTheEntity) {
  ScriptedManifest manifest;
  manifest.known = {"default_anim_package", "default_behavior_package", "anim_hands"};
  avatar::runtime_rig::RtRigFacet rig(false);
  test_support::NoAssetManager assets;
  avatar::Entity& still = create(0);
  avatar::Entity& early = create(kAnimated);
  {
    // The service is given references to rig, manifest and assets, which are declared first so
    // that they outlive it. The inner scope ends it while early and still exist, whereas late and
    // delivered are destroyed with the service still alive.
    animation::Animation service(rig, manifest, assets);
    service.attachDefaultPackages(still);
    EXPECT_EQ(manifest.namesFor(still.id()), (Names{"default_anim_package", "default_behavior_package"}))
        << "an entity that does not animate gets no anim packages";
    service.attachDefaultPackages(early);
    EXPECT_EQ(manifest.namesFor(early.id()), (Names{"default_anim_package", "default_behavior_package"}))
        << "before the manifest is read no anim package is known";
    // A hierarchy alone is not enough: the layers also depend on the anim packages, which have not
    // been delivered.
    giveHierarchy(early);
    EXPECT_FALSE(hasHandLayer(early)) << "waits for the anim packages";

    // Only attachments made from here on request "anim_hands"; early was attached before and does
    // not ask for it again.
    manifest.read({"anim_hands"});
    avatar::Entity& late = create(kAnimated);
    giveHierarchy(late);
    service.attachDefaultPackages(late);
    EXPECT_EQ(manifest.namesFor(late.id()), (Names{"default_anim_package", "default_behavior_package", "anim_hands"}));
    EXPECT_FALSE(hasHandLayer(late));

    // A null package still counts as delivered. It releases early as well, although that entity
    // never requested the package.
    manifest.complete("anim_hands", nullptr);
    EXPECT_TRUE(hasHandLayer(early)) << "the waiting entities get their default layers";
    EXPECT_TRUE(hasHandLayer(late));

    avatar::Entity& delivered = create(kAnimated);
    // With the hierarchy in place and the packages already in, attaching adds the layers within
    // the call; no frame runs before the check.
    giveHierarchy(delivered);
    service.attachDefaultPackages(delivered);
    EXPECT_TRUE(hasHandLayer(delivered)) << "at once once the anim packages are in";
    late.destroy();
    delivered.destroy();
  }
  early.destroy();
  still.destroy();
}

TEST_F(WithoutArchive, ATestManifestsAnimPackagesReleaseTheEntitiesStillWaiting) {
  const animation_test::Bytes clip = animation_test::clipAsset({});
  const std::string clipPath =
      temp_.write("hands.anm", std::string_view(reinterpret_cast<const char*>(clip.data()), clip.size())).string();
  // This file is never written, so the manifest's second entry must fail to load.
  const std::string missing = (temp_.path() / "missing.anm").string();
  const std::string manifestPath = temp_.write("anims.json", R"({"avatar_system_config": {
      "anim_hands": {"latest_uri": "file://)" + clipPath + R"("},
      "anim_missing": {"latest_uri": "file://)" + missing + R"("}}})").string();
  auto& manifest = avatarSystem::getContext()->getFacet<asset::specification::IManifest>();
  ASSERT_TRUE(manifest.loadManifest("file://" + manifestPath));
  // Both entities are created before any task has run, so the manifest's contents are not known to
  // them yet.
  avatar::Entity& gone = create(kWithDefaults);
  avatar::Entity& waiting = create(kWithDefaults);
  // Destroyed while still on the waiting side: the later release has to cope with an entity that
  // no longer exists.
  gone.destroy();
  ASSERT_TRUE(runUntil([&] { return animation().pendingAnimPackagesDelivered(); }))
      << "the missing package counts down too";
  // One package loaded and one failed, and the count has still come down from two to zero. If a
  // failure did not count, waiting entities would never get their layers.
  EXPECT_EQ(animation().getPendingAnimPackageCount(), 0u);

  avatar::Entity& late = create(kWithDefaults);
  const auto* assets = late.getComponent<animation::AssetsComponent>();
  ASSERT_TRUE(runUntil([&] { return assets->behaviorCollection() != nullptr; }))
      << "an entity that comes later loads the anim packages too";
  EXPECT_EQ(waiting.getComponent<animation::AssetsComponent>()->behaviorCollection(), nullptr)
      << "one that waited from before the manifest was read does not";
  late.destroy();
  waiting.destroy();
}

TEST_F(WithDefaultArchive, EntitiesWithTheFeatureGetTheDefaultPackagesAndLayers) {
  avatar::Entity& early = create(kWithDefaults);
  avatar::Entity& plain = create(kAnimated);
  ASSERT_TRUE(runUntil([&] { return animation().getDefaultHierarchy() && animation().pendingAnimPackagesDelivered(); }));
  EXPECT_GE(animation().getDefaultHierarchy()->findJointIndex("Hips_jnt"), 0);
  EXPECT_NE(animation().getDefaultAnimPackage(), nullptr);
  // Created after the packages were delivered, in contrast to early, so both routes to the default
  // layers are covered.
  avatar::Entity& late = create(kWithDefaults);

  const auto* lateAssets = late.getComponent<animation::AssetsComponent>();
  ASSERT_TRUE(runUntil([&] { return hasHandLayer(early) && hasHandLayer(late) && lateAssets->behaviorCollection(); }))
      << "the late entity also gets the anim packages, which hold clips without a hierarchy";
  for (const avatar::Entity* entity : {&early, &late}) {
    const auto& hierarchyItem = entity->getComponent<animation::AssetsComponent>()->hierarchyItem();
    ASSERT_TRUE(hierarchyItem);
    EXPECT_EQ(hierarchyItem->hierarchy()->name, animation().getDefaultHierarchy()->name);
  }
  // The condition never holds, so exactly five more frames run. They give plain the chance to
  // receive something wrongly before the null checks.
  runUntil([] { return false; }, 5);
  EXPECT_EQ(plain.getComponent<animation::AssetsComponent>()->legacyCollection(), nullptr);
  EXPECT_EQ(animation::getUpdateComponent(plain.id()), nullptr);
  early.destroy();
  plain.destroy();
  late.destroy();
}

TEST_F(WithDefaultArchive, TheDefaultFaceTakesTheNeutralMood) {
  avatar::Entity& entity = create(kWithDefaults);
  ASSERT_TRUE(runUntil([&] { return animation().getMoodStateMachine() && hasHandLayer(entity); }));
  auto* update = entity.getComponent<animation::UpdateComponent>();
  ASSERT_NE(update, nullptr);
  std::shared_ptr<animation::MoodLayer> mood = update->getMoodLayer();
  ASSERT_NE(mood, nullptr);
  EXPECT_EQ(mood->getMood(), 0);
  const auto* output = entity.getComponent<entities::AnimationOutputDataComponent>();
  const std::int32_t jaw = animation().getDefaultHierarchy()->findFloatIndex("face_jawDrop");
  // Must come before the cast below: a negative index turned into size_t would read far outside
  // the float values.
  ASSERT_GE(jaw, 0);
  // Reads the output pose anew on each call, which lets runUntil see the value change from frame
  // to frame.
  const auto jawValue = [&] { return output->pose.floatValues[static_cast<std::size_t>(jaw)]; };
  EXPECT_TRUE(runUntil([&] { return std::abs(jawValue() - 0.1f) < 1e-4f; }, 20)) << jawValue();
  EXPECT_EQ(mood->setMood(3), kyxAvatar2Result_Success);
  // Mood 3 raises the jaw from 0.1 to 0.2. The 60 frames, 0.96 s in all, leave room for the change
  // to settle.
  EXPECT_TRUE(runUntil([&] { return std::abs(jawValue() - 0.2f) < 1e-4f; }, 60)) << jawValue();
  entity.destroy();
}

TEST_F(WithDefaultArchive, TheDefaultAvatarsTwistJointsTurnWithTheirLimbsAndItsOwnClipsAreFound) {
  avatar::Entity& entity = create(kWithDefaults);
  ASSERT_TRUE(runUntil([&] { return animation().getMoodStateMachine() && hasHandLayer(entity); }));
  auto* update = entity.getComponent<animation::UpdateComponent>();
  const auto& twists = update->proceduralJointLayer();
  ASSERT_NE(twists, nullptr);
  // Four limbs with two chains each make 8.
  EXPECT_EQ(twists->joints().size(), 8u) << "each limb's two twist chains";

  const std::shared_ptr<const animation::Hierarchy> rig = update->layerStack()->hierarchy();
  // The layer is evaluated directly on two poses made for the avatar's own rig, so no frame has to
  // run and the wrist is the one joint that was turned.
  animation::Pose in(rig), out(rig);
  in.resetToDefault();
  // Marks all input joints as set; otherwise the rotation given to the wrist below would not be
  // flagged as present in the pose.
  in.setMask.jointMask.assign(rig->getJointCount(), 1);
  const auto wrist = static_cast<std::size_t>(rig->findJointIndex("LeftHandWrist_jnt"));
  in.jointTransforms[wrist].rotation = glm::angleAxis(0.8f, glm::vec3(1, 0, 0));
  animation::PosePool pool(rig);
  twists->evaluate(nullptr, out, in, pool);
  const auto twist = static_cast<std::size_t>(rig->findJointIndex("LeftArmLowerTwist3_jnt"));
  EXPECT_EQ(out.setMask.jointMask[twist], 1);
  // The wrist's 0.8 radians about x give a quaternion x of sin(0.4), about 0.39. The limit of 0.05
  // stands for roughly 0.1 radians, so a small share of the turn is enough, in either direction.
  EXPECT_GT(std::abs(out.jointTransforms[twist].rotation.x), 0.05f) << "the forearm twist follows the wrist";

  kyxAvatar2AnimationLayerHandle wave = 0;
  ASSERT_EQ(kyxAvatar2Animation_ClipLayerCreate(entity.id(), 100, &wave), kyxAvatar2Result_Success);
  EXPECT_EQ(kyxAvatar2Animation_ClipLayerSetClipByName(wave, "wave"), kyxAvatar2Result_Success)
      << "the default avatar has a wave of its own";
  EXPECT_EQ(kyxAvatar2Animation_DestroyLayer(wave), kyxAvatar2Result_Success);
  entity.destroy();
}

// Writes the state the test sets; fails while refuse is set.
struct TrackingHost {
  std::int32_t inactive[2] = {3, 3};
  bool refuse = false;
  // Static, so it fits the C callback; the host object comes back through context. The values are
  // written even when it refuses, which lets the test show that refused data is not used.
  static bool state(kyxAvatar2TrackingState* state, void* context) {
    auto& host = *static_cast<TrackingHost*>(context);
    state->input.controllerInactive[0] = host.inactive[0];
    state->input.controllerInactive[1] = host.inactive[1];
    return !host.refuse;
  }
};

TEST_F(WithoutArchive, AHandIsDrivenByHandInputWhileItsStateIsOne) {
  avatar::Entity& entity = create(kAnimated);
  auto& input = static_cast<input::Input&>(avatarSystem::getContext()->getFacet<input::IInput>());
  EXPECT_FALSE(input::isHandInputActive(entity, 0)) << "no provider";
  TrackingHost host;
  // Holds the address of host, so assigning new values to host in the loop changes what the next
  // update reads without registering again.
  const kyxAvatar2TrackingDataContext record{&host, &TrackingHost::state, nullptr, nullptr};
  input.setBodyTrackingContext(entity, &record);
  // State 1 makes a hand active; 0 and 3 do not. The last row offers 1 for both hands but refuses,
  // and since the row before left the right hand active, a leftover state would show up as a
  // failure.
  struct Case {
    std::int32_t left, right;
    bool refuse;
    bool leftActive, rightActive;
  } cases[] = {{3, 3, false, false, false}, {1, 0, false, true, false}, {0, 1, false, false, true},
               {1, 1, true, false, false}};
  for (const Case& c : cases) {
    host = {{c.left, c.right}, c.refuse};
    // The provider's new values take effect through this update, so it has to precede the checks.
    input.update(0.016f);
    EXPECT_EQ(input::isHandInputActive(entity, 0), c.leftActive) << c.left << c.right << c.refuse;
    EXPECT_EQ(input::isHandInputActive(entity, 1), c.rightActive) << c.left << c.right << c.refuse;
    EXPECT_EQ(animation::readHandInput(entity, 0).handInputDriven, c.leftActive);
    // Hand indexes other than 0 and 1 answer false, whatever the states are.
    EXPECT_FALSE(input::isHandInputActive(entity, 2));
    EXPECT_FALSE(input::isHandInputActive(entity, -1));
  }
  // Detaches the provider while host and entity still exist, so no later update can call into a
  // host that has gone out of scope.
  input.setBodyTrackingContext(entity, nullptr);
  entity.destroy();
}

}  // namespace
