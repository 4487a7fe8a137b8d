/*
 * Checks the skeletal constraint solver layer on the runtime rig, from its lazy setup to the
 * joints it writes. Targets come from tracked devices or from overrides set on the entity, and the
 * fixture evaluates a layer over the rest pose so that movement in the output is the layer's
 * doing. The rig has to be resolved on the entity first, and the layer needs an asset resolver
 * before its first evaluation. Further tests cover a rig correction that is added before the solve
 * and removed after it, rigs that lack a joint, and the callback that reports targets before the
 * solve.
 */
#include <gmock/gmock.h>

#include <optional>
#include <vector>

#include "animation/hierarchy_mask.h"
#include "animation/pose_operations.h"
#include "animation/serialization/serialization.h"
#include "animation/pose_pool.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "core/math/quaternion.h"
#include "animation/service/end_effector_component.h"
#include "animation/layers/skeletal_constraint_solver_layer.h"
#include "animation/service/update_component.h"
#include "assets/animation_items.h"
#include "assets/rig_items_parser.h"
#include "entities/animation_input_data_component.h"
#include "entities/render/render_math.h"
#include "default_archive_entries.h"
#include "tracking_fixture.h"

namespace {

using tracking_test::at;
using tracking_test::hostTransform;
using tracking_test::Near;
using tracking_test::position;

constexpr const char* kInitialized = "Skeletal constraint solver layer initialized";
constexpr const char* kChainInvalid = "The aim IK config is invalid as at least one target joint does not exist.";

struct PreIkCall {
  kyxAvatar2EntityId entity;
  int32_t limb;
  kyxAvatar2Transform target;
};
// Global because the callback is a plain function with no user pointer to carry a test's state.
// The fixture's constructor clears it, so calls from one test do not leak into the next.
std::vector<PreIkCall> preIkCalls;

bool recordPreIk(kyxAvatar2EntityId entity, int32_t limb, const kyxAvatar2Transform* target) {
  // The target is copied out of the pointer, so the tests can read it after the evaluation has
  // returned.
  preIkCalls.push_back({entity, limb, *target});
  return false;
}

class ConstraintSolverLayerTest : public tracking_test::TrackingTest {
 protected:
  // The entity comes from the base fixture's create() and is held by reference; the members below
  // it depend on the base's rig.
  ConstraintSolverLayerTest() : entity(create()) {
    preIkCalls.clear();
    input.resetToDefault();
    // The tracking skeleton carries no retarget joints, so only tracking and overrides
    // give wrist targets.
    entity.getComponent<entities::AnimationInputDataComponent>()->bodyTrackingHandle =
        std::make_shared<animation::Pose>(trackingSkeleton);
  }
  // Evaluates the layer over the rest pose of the rig into out.
  void evaluate(animation::SkeletalConstraintSolverLayer& layer) {
    // Starting from rest clears what an earlier evaluation wrote, so a joint the layer skips reads
    // as its rest transform.
    out.resetToDefault();
    layer.evaluate(nullptr, out, input, pool);
  }
  animation::EndEffectorComponent& endEffectors() { return *entity.getComponent<animation::EndEffectorComponent>(); }

  avatar::Entity& entity;
  std::shared_ptr<animation::Hierarchy> trackingSkeleton = test_support::avatarSkeleton();
  animation::Pose input{rig};
  animation::Pose out{rig};
  animation::PosePool pool{rig};
};

TEST_F(ConstraintSolverLayerTest, WithoutTheRuntimeRigNothingIsWritten) {
  animation::SkeletalConstraintSolverLayer layer(&entity, 200);
  layer.setAssetResolver(assets);
  // A target is set so that there would be something to solve; what stops the layer here is the
  // rig that was not resolved.
  endEffectors().setTargetTransform(0, at(0.4f, 1.0f, 0.3f));
  out.resetToDefault();
  // A marker value that no rest pose reset or solve would leave in place. If the layer wrote to
  // the output before finding that it has no rig, the 7 would be lost.
  out.jointTransforms[0].translation.x = 7.0f;
  layer.evaluate(nullptr, out, input, pool);
  EXPECT_EQ(out.jointTransforms[0].translation.x, 7.0f);
  EXPECT_FALSE(layer.initialized());
}

TEST_F(ConstraintSolverLayerTest, AnOverrideAloneMovesOnlyItsArm) {
  resolveRig(entity);
  animation::SkeletalConstraintSolverLayer layer(&entity, 200);
  layer.setAssetResolver(assets);
  const math::Transform target = at(0.45f, 1.25f, 0.2f);
  endEffectors().setTargetTransform(0, target);
  evaluate(layer);
  ASSERT_TRUE(layer.initialized());
  EXPECT_THAT(position(characterSpace(out, "RTRig_L_Wrist")), Near(position(target)));
  // The input is the rest pose, so these joints have to match it while the left wrist alone goes
  // to the override.
  for (const char* still : {"RTRig_R_Wrist", "RTRig_Head", "RTRig_Pelvis"})
    EXPECT_THAT(position(characterSpace(out, still)), Near(position(characterSpace(input, still)))) << still;
}

// The head is placed on the tracked head only while a hand is present; the pelvis
// brings it there either way.
TEST_F(ConstraintSolverLayerTest, AConfidentTrackedHandCountsAsPresentForTheHead) {
  resolveRig(entity);
  track(entity);
  state.headsetActive = 1;
  const glm::quat quarterTurn = math::quat(0.0f, 0.70710677f, 0.0f, 0.70710677f);
  state.headsetTransform = hostTransform(0.05f, 1.5f, 0.1f, quarterTurn);
  // The wrist has a position from the start, but its tracked and confidence flags are not set yet,
  // so the first evaluation must not count it as a hand.
  hands.wristTransforms[0] = hostTransform(-0.3f, 1.2f, 0.2f);
  poll();
  animation::SkeletalConstraintSolverLayer layer(&entity, 200);
  layer.setAssetResolver(assets);
  math::Transform offset = at(0.0f, -0.0907259f, 0.16665326f);
  offset.rotation = math::quat(0.0f, 0.0f, -0.7071067f, -0.7071068f);
  // The head joint sits at a fixed offset from the headset, and the offset is turned by the
  // headset's rotation before it is added. That is why it is composed and not simply summed.
  const math::Transform head = math::fromHostTransform(state.headsetTransform).compose(offset);

  evaluate(layer);
  EXPECT_THAT(position(characterSpace(out, "RTRig_Head")), Near(position(head)));
  // Without a hand the position already fits but the rotation does not. The absolute dot product
  // treats a quaternion and its negative as equal, and a value below 0.99 means the two are more
  // than about 16 degrees apart.
  EXPECT_LT(std::abs(glm::dot(characterSpace(out, "RTRig_Head").rotation, head.rotation)), 0.99f) << "no hand";

  // Both flags are needed for a confident hand. There is no second poll(), so the evaluation
  // itself has to pick up the change.
  hands.isTracked[0] = hands.isHighConfidence[0] = 1;
  evaluate(layer);
  EXPECT_THAT(position(characterSpace(out, "RTRig_Head")), Near(position(head)));
  EXPECT_NEAR(std::abs(glm::dot(characterSpace(out, "RTRig_Head").rotation, head.rotation)), 1.0f, 1e-5f);
  // The tracked left hand's wrist is the left arm's target.
  EXPECT_THAT(position(characterSpace(out, "RTRig_L_Wrist")), Near(glm::vec3(-0.3f, 1.2f, 0.2f)));
}

// The solve runs on the avatar's proportions: the correction is added before it and
// taken away after, so the head ends off the target by what the correction moved it.
class CorrectedSolveTest : public ConstraintSolverLayerTest {
 protected:
  // Resolves the entity's rig onto the avatar with the reproportion item, tracks the
  // headset and the left controller, and evaluates a layer; how far the correction
  // moved the rest head, or nothing when the resolver took no correction.
  std::optional<glm::vec3> solveUnder(std::shared_ptr<asset::ReproportionItem> reproportion,
                                      const std::shared_ptr<const animation::Hierarchy>& avatar) {
    auto rigAssets = std::make_shared<test_support::RigAssets>();
    rigAssets->reproportion = std::move(reproportion);
    auto* resolver = entity.getComponent<runtime_rig::resolver::RigResolverComponent>();
    resolver->setUseRuntimeRig(true);
    resolver->setAssetResolver(rigAssets);
    // The correction is taken on here, from rigAssets, and reaches the layer through the entity's
    // resolver component. The layer's own resolver below is still the plain one.
    resolver->setHierarchies(rig, avatar, *rigAssets);
    // Without a correction the solve would run on the plain rig and the comparison would mean
    // nothing, so the caller gets an empty result to fail on.
    if (!resolver->reproportionPose()) return std::nullopt;
    track(entity);
    state.headsetActive = 1;
    // A headset alone does not place the head joint fully, as the tracked hand test shows, so the
    // left controller is active as well.
    state.controllerActive[0] = 1;
    state.headsetTransform = hostTransform(0.05f, 1.5f, 0.1f);
    state.controllerTransforms[0] = hostTransform(-0.3f, 1.1f, -0.3f);
    poll();
    animation::SkeletalConstraintSolverLayer layer(&entity, 200);
    layer.setAssetResolver(assets);
    animation::Pose corrected(rig);
    corrected.resetToDefault();
    // The correction is added at full weight to the rest pose, in place. The difference between
    // the two heads is then the shift that removing the correction should leave in the solved
    // pose.
    if (!animation::blendAdditive(corrected, *resolver->reproportionPose(), corrected, 1.0f)) return std::nullopt;
    evaluate(layer);
    return position(characterSpace(corrected, "RTRig_Head")) - position(characterSpace(input, "RTRig_Head"));
  }

  // The headset has no turn here, so the head's offset can be added directly: about (0.05, 1.409,
  // 0.267).
  const glm::vec3 headTarget{0.05f, 1.5f - 0.0907259f, 0.1f + 0.16665326f};
};

TEST_F(CorrectedSolveTest, TheHeadIsSolvedUnderTheRigCorrection) {
  auto correction = std::make_shared<animation::Pose>(rig);
  // An additive identity changes nothing when it is blended in, so the translation set next is the
  // whole correction.
  correction->makeAdditiveIdentity();
  correction->jointTransforms[static_cast<std::size_t>(joint("RTRig_Head"))].translation = glm::vec4(0, 0.1f, 0, 1);
  const std::optional<glm::vec3> moved =
      solveUnder(std::make_shared<asset::ReproportionItem>(correction, 1, "runtime_rig_to_avatar"),
                 test_support::avatarSkeleton());
  ASSERT_TRUE(moved);
  // Guards the check below: with a shift near zero it would pass even if the correction were
  // ignored.
  ASSERT_GT(glm::length(*moved), 0.05f);
  EXPECT_THAT(position(characterSpace(out, "RTRig_Head")), Near(headTarget - *moved));
}

// The same with the correction the default runtime-rig package ships for the default
// avatar: its "runtime_rig_to_avatar" reproportion clip, onto the avatar's own skeleton.
TEST_F(CorrectedSolveTest, TheDefaultRigPackagesCorrectionIsAddedBeforeTheSolveAndTakenAwayAfter) {
  const render_test::Bytes package = render_test::archiveEntry("animations/default_rtrig_package.rig.zip");
  const render_test::Bytes clip = render_test::zipEntry(package, "runtime_rig_to_avatar.reproportion");
  const render_test::Bytes hier = render_test::zipEntry(package, "DefaultAvatar.hier");
  ASSERT_FALSE(clip.empty());
  const std::shared_ptr<const animation::Hierarchy> avatar =
      animation::deserializeHierarchy(hier.data(), static_cast<std::int32_t>(hier.size()));
  ASSERT_NE(avatar, nullptr);
  const std::optional<glm::vec3> moved = solveUnder(
      asset::makeReproportionItem(clip.data(), static_cast<std::uint32_t>(clip.size()), "runtime_rig_to_avatar", 1),
      avatar);
  ASSERT_TRUE(moved) << "the package's correction was not taken";
  ASSERT_GT(glm::length(*moved), 0.01f) << "the default avatar's head is not where the runtime rig's is";
  // The solve turns the joints above the head, so the head is checked where the solve
  // left it: with the correction of the solved joints (head and wrists) added back.
  EXPECT_GT(glm::length(position(characterSpace(out, "RTRig_Head")) - headTarget), 0.002f);
  const auto solved = animation::makeHierarchyMask(*rig, "solved", {"RTRig_Head", "RTRig_L_Wrist", "RTRig_R_Wrist"},
                                                   {}, false);
  const auto* resolver = entity.getComponent<runtime_rig::resolver::RigResolverComponent>();
  // Only the masked joints get the correction back. Adding it to the joints above the head too
  // would move the head a second way and hide where the solve had put it.
  ASSERT_TRUE(animation::blendAdditive(out, *resolver->reproportionPose(), out, 1.0f, solved->mask.get()));
  EXPECT_THAT(position(characterSpace(out, "RTRig_Head")), Near(headTarget));
}

TEST_F(ConstraintSolverLayerTest, AMissingRightWristDisablesOnlyTheRightArm) {
  resolveRig(entity);
  // The right wrist is left out, so the right chain has a shoulder and no end.
  const std::shared_ptr<animation::Hierarchy> partial = tracking_test::flatRig(
      {"RTRig_Root", "RTRig_Pelvis", "RTRig_Head", "RTRig_L_Shoulder", "RTRig_L_Wrist", "RTRig_R_Shoulder"});
  animation::SkeletalConstraintSolverLayer layer(&entity, 200);
  layer.setAssetResolver(tracking_test::rigAssets(partial));
  animation::Pose partialOut(partial);
  partialOut.resetToDefault();
  // The fixture's pool and poses are made for the full rig, so this smaller skeleton gets its own.
  animation::PosePool partialPool(partial);
  layer.evaluate(nullptr, partialOut, partialOut, partialPool);
  ASSERT_TRUE(layer.initialized());
  EXPECT_EQ(count(kChainInvalid), 1u);
  EXPECT_TRUE(layer.aimChainValid(0));
  EXPECT_FALSE(layer.aimChainValid(1));
  ASSERT_NE(layer.ikPoseMask(), nullptr);
  const std::vector<std::uint8_t>& mask = layer.ikPoseMask()->mask->jointMask;
  // The mask follows the rig's joint order, so the set entries are index 2, the head, and index 4,
  // the left wrist. The right arm adds nothing.
  EXPECT_EQ(std::vector<std::uint8_t>(mask.begin(), mask.end()), (std::vector<std::uint8_t>{0, 0, 1, 0, 1, 0}));
}

TEST_F(ConstraintSolverLayerTest, AnAssetResolutionInitialisesAgain) {
  resolveRig(entity);
  animation::SkeletalConstraintSolverLayer layer(&entity, 200);
  layer.setAssetResolver(assets);
  evaluate(layer);
  // Setup happens inside the first evaluation and is kept: the second one logs no new message.
  evaluate(layer);
  EXPECT_EQ(count(kInitialized), 1u);
  // Even the same assets drop the finished setup, and it is not redone until the next evaluation.
  layer.setAssetResolver(assets);
  EXPECT_FALSE(layer.initialized());
  evaluate(layer);
  EXPECT_EQ(count(kInitialized), 2u);
}

TEST_F(ConstraintSolverLayerTest, ThePreIkCallbackSeesEachSetTargetOncePerEvaluation) {
  const auto id = entity.id();
  // No layers exist yet, so there is nothing to hold the callback. The call must fail and say so
  // in the log, and it has to be repeated once the layers are set up.
  EXPECT_EQ(kyxAvatar2Entity_SetPreIkEndEffectorTransformCallback(id, &recordPreIk, true),
            kyxAvatar2Result_NotInitialized);
  EXPECT_GT(count("Failed to set end-effector target transform as the constraint solver layer has not been "
                  "initialized."),
            0u);
  resolveRig(entity);
  auto* update = entity.getComponent<animation::UpdateComponent>();
  update->setupLayers(assets);
  // The entity calls below act on this layer, which the update component owns. A layer built
  // locally, as in the other tests, would not receive the callback.
  animation::SkeletalConstraintSolverLayer& layer = *update->constraintSolverLayer();
  const kyxAvatar2Transform hand = hostTransform(0.5f, 1, -2);
  const kyxAvatar2Transform foot = hostTransform(0, 0, 4);
  // The foot is set before the hand on purpose: the callbacks further down have to come in limb
  // order, 1 and then 3, not in the order of these calls.
  ASSERT_EQ(kyxAvatar2Entity_SetEndEffectorTargetTransform(id, 3, &foot), kyxAvatar2Result_Success);
  ASSERT_EQ(kyxAvatar2Entity_SetEndEffectorTargetTransform(id, 1, &hand), kyxAvatar2Result_Success);

  evaluate(layer);
  EXPECT_TRUE(preIkCalls.empty()) << "no callback yet";
  ASSERT_EQ(kyxAvatar2Entity_SetPreIkEndEffectorTransformCallback(id, &recordPreIk, true), kyxAvatar2Result_Success);
  layer.report(0);
  EXPECT_TRUE(preIkCalls.empty()) << "phase 0 never calls";
  for (int frame = 1; frame <= 2; ++frame) {
    evaluate(layer);
    // Two targets are set, so the count grows by two per evaluation: 2, then 4. It is an ASSERT
    // because the entries are indexed afterwards.
    ASSERT_EQ(preIkCalls.size(), 2u * static_cast<std::size_t>(frame));
  }
  EXPECT_EQ(preIkCalls[0].entity, id);
  EXPECT_EQ(preIkCalls[0].limb, 1);
  EXPECT_EQ(preIkCalls[0].target.position.z, -2.0f);
  EXPECT_EQ(preIkCalls[1].limb, 3);
  EXPECT_EQ(preIkCalls[1].target.position.z, 4.0f);

  // Two ways to turn reporting off: a real callback with the flag false, and a null callback with
  // the flag true. Both are accepted as valid calls, and neither may lead to a report.
  for (const auto& [callback, enabled] : {std::pair{&recordPreIk, false}, std::pair{decltype(&recordPreIk){}, true}}) {
    preIkCalls.clear();
    ASSERT_EQ(kyxAvatar2Entity_SetPreIkEndEffectorTransformCallback(id, callback, enabled), kyxAvatar2Result_Success);
    evaluate(layer);
    EXPECT_TRUE(preIkCalls.empty());
  }
}

}  // namespace
