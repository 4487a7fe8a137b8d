/*
 * Starts a real avatar system and checks which animation layers an entity's update component
 * stacks for its feature flags and a delivered rig, and in what order. Most tests create an
 * entity, hand it the rig through deliver, sometimes advance one frame, then read back the layer
 * stack, pose or log. The debug-drawing test stands apart: it needs no system and gathers line
 * colours through a callback. Client axes, the debug callback and the thread's debug root outlive
 * a single test, so the tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "animation/debug/debug_draw.h"
#include "animation/layers/layer_stack.h"
#include "core/math/client_space.h"
#include "system/system_lifecycle.h"
#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "log_capture.h"
#include "core/profiling/named_scope.h"
#include "retarget_rigs.h"
#include "runtime_entities.h"
#include "animation/service/assets_component.h"
#include "animation/ik/controller_ik_offsets.h"
#include "animation/layers/custom_hand_pose_layer.h"
#include "animation/layers/retarget_debug_drawing.h"
#include "animation/layers/retarget_layer.h"
#include "animation/service/update_component.h"
#include "assets/animation_items.h"
#include "assets/item_collection.h"
#include "behavior/legacy/legacy_behavior_component.h"
#include "entities/animation_input_data_component.h"
#include "entities/animation_output_data_component.h"
#include "../../support/initialize_info.h"

namespace {

using animation_test::retargetRig;

// A running system whose entities receive the retarget rig, with its tracker targets.
class UpdateComponentLayersTest : public animation_test::RuntimeEntitiesTest {
 protected:
  UpdateComponentLayersTest() {
    kyxAvatar2InitializeInfo info = test_support::initializeInfo(6);
    info.flags = kyxAvatar2InitializeFlags_NoMainThreadCheck;
    // ASSERT_* cannot be used in a constructor because it returns from the function, so a failed
    // start is recorded with EXPECT.
    EXPECT_EQ(avatarSystem::initialize(info), kyxAvatar2Result_Success);
  }
  // The destructor body runs before the members are destroyed, so the system shuts down while rig_
  // and ids_ still exist. Tests destroy their entity first.
  ~UpdateComponentLayersTest() override { avatarSystem::shutdown(); }

  // Calls the load callback directly instead of going through a loader, so tests can inspect the
  // layer stack as soon as this returns.
  void deliver(avatar::Entity& entity) {
    auto collection = std::make_shared<asset::ItemCollection>(&ids_, "avatar");
    collection->addItem(std::make_shared<asset::ModelAnimationHierarchy>(rig_, ids_.nextAssetId()),
                        typeid(asset::ModelAnimationHierarchy));
    entity.getComponent<animation::AssetsComponent>()->onCollectionLoaded(collection, 0);
  }

  // Keeps the stack's own sequence and does not sort, so comparing with an ascending list also
  // checks how layers are placed. The layer stack must exist.
  static std::vector<std::int32_t> orders(const animation::UpdateComponent& update) {
    std::vector<std::int32_t> result;
    for (const auto& layer : update.layerStack()->layers().layers()) result.push_back(layer->order());
    return result;
  }

  asset::AssetIdCounter ids_;
  // The three targets land at joints 9, 10 and 11 in the order given, which is where the tests
  // look for the centre eye, left hand and right hand.
  std::shared_ptr<animation::Hierarchy> rig_ =
      retargetRig("avatar", {"HeadTracker_tgt", "LeftHandTracker_tgt", "RightHandTracker_tgt"});
};

TEST_F(UpdateComponentLayersTest, WithoutAnalyticIkTheBodyLayersAreMade) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  deliver(entity);
  auto& update = *entity.getComponent<animation::UpdateComponent>();
  ASSERT_NE(update.layerStack(), nullptr);
  // No custom hand pose was requested, so order 400, seen in the hand pose test, is absent.
  EXPECT_EQ(orders(update), (std::vector<std::int32_t>{100, 200, 1000}));
  EXPECT_FLOAT_EQ(update.retargetLayer()->weight(), 1.0f);
  EXPECT_EQ(update.centerEyeJoint(), 9);
  ASSERT_NE(update.controllerIkOffsets(), nullptr);
  EXPECT_EQ(update.controllerIkOffsets()->joints, (std::array<std::int32_t, 2>{10, 11}));

  // The direct route: the body-tracking pose of the same skeleton comes out unchanged.
  auto& input = *entity.getComponent<entities::AnimationInputDataComponent>();
  // Only joints 1 and 5 differ from the default pose, one by translation and one by rotation, so
  // those two are compared after the update.
  auto tracked = std::make_shared<animation::Pose>(rig_);
  tracked->copyFrom(*rig_->defaultPose);
  tracked->jointTransforms[1].translation = glm::vec4(0.1f, 0.8f, 0.2f, 1.0f);
  tracked->jointTransforms[5].rotation = glm::angleAxis(0.7f, glm::vec3(0, 0, 1));
  input.bodyTrackingHandle = tracked;
  // Source and target share one hierarchy object, which is what makes an unchanged pose the
  // expected result.
  input.bodyTrackingData = rig_;
  // The layer starts up inside its evaluation's profiling scope.
  std::vector<std::string> scopesAtStart;
  {
    LogCapture log;
    logger::setSink([&](logger::Level, const char* text, const char*, std::int32_t) {
      if (std::string_view(text).find("Retarget layer initialized") == std::string_view::npos) return;
      // The stack pointer may be null when no scope is open. Names are copied into strings here
      // because the scopes close before update returns.
      if (const avatarSystem::profiling::ScopeStack* stack = avatarSystem::profiling::currentScopeStack())
        for (const avatarSystem::profiling::NamedScope* scope : *stack) scopesAtStart.emplace_back(scope->name());
    });
    animation().update(0.016f);
  }
  EXPECT_NE(std::find(scopesAtStart.begin(), scopesAtStart.end(), "RetargetLayer::doEvaluation"), scopesAtStart.end());
  EXPECT_TRUE(update.retargetLayer()->initialized());
  const animation::Pose& output = entity.getComponent<entities::AnimationOutputDataComponent>()->pose;
  for (std::int32_t j : {1, 5}) {
    EXPECT_TRUE(animation_test::near(animation::getCharacterSpaceJointTransform(output, j),
                                     animation::getCharacterSpaceJointTransform(*tracked, j)))
        << j;
  }
  entity.destroy();
}

// At namespace scope because the recording lambda captures nothing and can reach only variables of
// static storage.
std::vector<std::array<float, 2>> drawnColours;  // red and green of each line

TEST(RetargetDebugDrawing, EachFlagDrawsItsStageInItsColour) {
  const auto record = [](const float*, const float*, const float* colour, const animation::debug::DebugLineContext*) {
    drawnColours.push_back({colour[0], colour[1]});
  };
  const animation::debug::DebugDrawCallbackInfo info{nullptr, record, nullptr};
  animation::debug::setDebugDrawCallbackInfo(&info);
  // One rig serves both poses, and both hold its default pose, so the cases differ by flags and
  // not by geometry.
  const auto rig = retargetRig();
  animation::Pose source(rig), out(rig);
  source.copyFrom(*rig->defaultPose);
  out.copyFrom(*rig->defaultPose);
  struct Case {
    std::uint32_t flags;
    std::vector<std::array<float, 2>> colours;  // of the poses drawn, in order
  };
  const Case cases[] = {
      {0x0, {}},
      {0x1, {{0.3f, 0.0f}}},
      {0x20 | 0x40, {{1.0f, 0.0f}, {0.68f, 0.29f}}},
      {0x80, {{1.0f, 1.0f}}},
      {0x2, {}},  // without an alignment pose
  };
  // The list is cleared for each case, then both draw functions run with the same flags, so the
  // recorded order is stages first and result last.
  for (const Case& c : cases) {
    drawnColours.clear();
    animation::drawRetargetStages(4, c.flags, source, out, nullptr, math::Transform::identity());
    animation::drawRetargetResult(4, c.flags, out);
    std::vector<std::array<float, 2>> poses;
    // One pose may draw many lines in one colour, so runs of equal colours collapse to one entry:
    // red, red, orange becomes red, orange. Neighbouring poses of the same colour would merge as
    // well.
    for (const auto& colour : drawnColours)
      if (poses.empty() || poses.back() != colour) poses.push_back(colour);
    EXPECT_EQ(poses, c.colours) << c.flags;
  }
  animation::debug::setThreadDebugRootTransform({math::Transform::identity(), 0x60});
  EXPECT_EQ(animation::retargetDebugFlags(), 0x60u) << "read from the thread's debug root";
  animation::debug::setThreadDebugRootTransform({math::Transform::identity(), 0});
  // info is a local of this test, so its registration is dropped before it goes out of scope.
  animation::debug::setDebugDrawCallbackInfo(nullptr);
}

TEST_F(UpdateComponentLayersTest, AnalyticIkThatCannotResolveMakesNoLayer) {
  // Capturing begins before the entity is created, so errors raised during creation or delivery
  // are both seen.
  LogCapture log;
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeatures_AnalyticIk);
  deliver(entity);
  auto& update = *entity.getComponent<animation::UpdateComponent>();
  // A failed analytic setup does not fall back to the plain 100, 200, 1000 layers; the stack stays
  // empty.
  EXPECT_TRUE(orders(update).empty()) << "no retarget, constraint-solver or procedural-joint layer either";
  EXPECT_EQ(update.retargetLayer(), nullptr);
  const auto errors = log.texts(logger::Level::Critical);
  EXPECT_NE(std::find(errors.begin(), errors.end(), "UpdateComponent::Could not create analytic ik for avatar."),
            errors.end());
  entity.destroy();
}

// Walks one hand layer through its life: made before a stack exists, joined on delivery, cleared,
// then ensured again. Side 1 is the right hand, and side 0 must stay untouched.
TEST_F(UpdateComponentLayersTest, CustomHandPoseLayersJoinTheStackOnceThereIsOne) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  auto& update = *entity.getComponent<animation::UpdateComponent>();
  EXPECT_EQ(update.clearCustomHandPose(1), kyxAvatar2Result_Success) << "nothing to clear";
  kyxAvatar2TrackingSkeleton skeleton{};
  // The call is refused, yet it still leaves a layer behind for this side, which the next check
  // relies on.
  EXPECT_EQ(update.setCustomHandSkeleton(1, skeleton), kyxAvatar2Result_Unsupported) << "no hierarchy yet";
  ASSERT_NE(update.getCustomHandPoseLayer(1), nullptr) << "made on first use";
  EXPECT_EQ(update.getCustomHandPoseLayer(0), nullptr);

  deliver(entity);
  // The hand layer existed before the others, but its order of 400 places it between 200 and 1000.
  EXPECT_EQ(orders(update), (std::vector<std::int32_t>{100, 200, 400, 1000}));
  EXPECT_EQ(update.setCustomWristOffset(1, {{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}}), kyxAvatar2Result_Success);
  EXPECT_EQ(update.getCustomHandPoseLayer(1)->wristJoint(), 11) << "the right tracker target";
  EXPECT_FLOAT_EQ(update.getCustomHandPoseLayer(1)->weight(), 1.0f);
  EXPECT_EQ(update.clearCustomHandPose(1), kyxAvatar2Result_Success);
  // Clearing takes the layer out of the stack and sets its weight to zero, but the component keeps
  // the object, so it can still be fetched below.
  EXPECT_EQ(orders(update), (std::vector<std::int32_t>{100, 200, 1000}));
  EXPECT_FLOAT_EQ(update.getCustomHandPoseLayer(1)->weight(), 0.0f);
  EXPECT_EQ(update.ensureCustomHandPoseLayer(1), kyxAvatar2Result_Success);
  EXPECT_EQ(orders(update), (std::vector<std::int32_t>{100, 200, 1000})) << "a side is added by ensure only once";
  entity.destroy();
}

TEST_F(UpdateComponentLayersTest, HostHandSkeletonsAreConvertedOnCopies) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  deliver(entity);
  // Joint 0 carries retarget index 23 and has no parent; joint 1 has no retarget index and hangs
  // from joint 0. The indexer check below maps 23 back to 0.
  const kyxAvatar2HandSkeletonJoint joints[2] = {{23, -1}, {-1, 0}};
  // The second joint sits 0.1 along z, so a flipped axis shows up as a changed sign.
  const kyxAvatar2Transform rest[2] = {{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}}, {{0, 0, 0.1f}, {0, 0, 0, 1}, {1, 1, 1}}};
  // The three floats are the direction the host's skeleton faces: its hierarchy's
  // reference axis, converted like the rest positions when the client's axes differ.
  const kyxAvatar2HandSkeleton skeleton{2, {0.0f, 0.0f, 1.0f}, joints, 2, 0, rest};
  struct Case {
    const char* what;
    kyxAvatar2Vector3f forward;  // the client's forward axis
    float axisZ, restZ;
  };
  // With -Z forward nothing changes: axis 1, rest 0.1. With +Z forward both change sign: axis -1,
  // rest -0.1. The flipping case comes last, so the checks on the host's record also run after a
  // real conversion.
  const Case cases[] = {{"runtime axes", {0, 0, -1}, 1.0f, 0.1f}, {"a +Z-forward client", {0, 0, 1}, -1.0f, -0.1f}};
  for (const Case& c : cases) {
    math::client_space::setAxes({1, 0, 0}, {0, 1, 0}, c.forward);
    ASSERT_EQ(kyxAvatar2_SetCustomHandSkeleton(entity.id(), 1, &skeleton), kyxAvatar2Result_Success) << c.what;
    const auto& hand = entity.getComponent<animation::UpdateComponent>()->getCustomHandPoseLayer(1)->handHierarchy();
    ASSERT_NE(hand, nullptr) << c.what;
    EXPECT_EQ(hand->name, "Client Custom Hand Skeleton");
    EXPECT_EQ(hand->referenceAxis[2], c.axisZ) << c.what;
    EXPECT_EQ(hand->referenceAxis[0], 0.0f) << c.what;
    EXPECT_NEAR(hand->defaultPose->jointTransforms[1].translation.z, c.restZ, 1e-6f) << c.what;
    EXPECT_EQ(hand->indexer.getRetargetJointIndex(23), 0) << c.what;
    EXPECT_EQ(skeleton.scale[2], 1.0f) << "the host's record is not written";
    EXPECT_EQ(rest[1].position.z, 0.1f) << "nor its rest transforms";
  }
  // The axes are shared beyond this test, so the -Z forward set used by the first case is
  // restored.
  math::client_space::setAxes({1, 0, 0}, {0, 1, 0}, {0, 0, -1});
  entity.destroy();
}

TEST_F(UpdateComponentLayersTest, TheCentreEyeReachesTheLegacyComponentTurnedAboutY) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeature_LegacyFaceBehaviors);
  deliver(entity);
  // The eye transform is read after one update, with no tracking input supplied, so the default
  // pose provides the expected values.
  animation().update(0.016f);
  const auto* legacy = entity.getComponent<avatar::behavior::legacy::Component>();
  ASSERT_NE(legacy, nullptr);
  const math::Transform& eye = legacy->centerEyeTransform();
  const glm::quat spine = glm::angleAxis(0.5f, glm::vec3(0, 0, 1));
  // In glm's w, x, y, z order, (0, 0, 1, 0) is a half turn about Y, applied on the joint's own
  // side of the 0.5 radian spine rotation. A quaternion and its negative are the same rotation,
  // hence the absolute value of the dot product.
  EXPECT_NEAR(std::abs(glm::dot(eye.rotation, spine * glm::quat(0.0f, 0.0f, 1.0f, 0.0f))), 1.0f, 1e-5f);
  const std::optional<math::Transform> joint = animation::getWorldSpaceJointTransform(*rig_->defaultPose, 9);
  ASSERT_TRUE(joint);
  EXPECT_NEAR(eye.translation.y, joint->translation.y, 1e-5f);
  entity.destroy();
}

}  // namespace
