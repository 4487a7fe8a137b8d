/*
 * Checks the four kinds of render part through their records: the state they start in, which
 * joints a new pose marks as dirty, how switching a part off hides its visibility mask, and which
 * material form each kind accepts. The tests share one three-joint bind pose, call the setters
 * directly and then read back what these left in the record.
 */
#include <gtest/gtest.h>

#include "math/transform_math.h"
#include "render/render_part.h"

namespace kyxavatar {
namespace {

// Builds a chain along y: joint i sits at height i and has joint i - 1 as its parent, so the
// parents are -1, 0 and 1, with -1 marking the root. The index is cast to signed before the
// subtraction, because 0 - 1 on the unsigned index would wrap.
AvatarSkinnedBindPose threeJoints() {
  AvatarSkinnedBindPose pose{};
  pose.jointCount = 3;
  for (std::uint32_t i = 0; i < 3; ++i) {
    pose.jointTransform[i] = makeTransform({0, static_cast<float>(i), 0}, {});
    pose.jointParents[i] = static_cast<std::int32_t>(i) - 1;
  }
  return pose;
}

TEST(RenderParts, NewPartsReportTheirTypeRecordAndStartState) {
  const AvatarSkinnedBindPose pose = threeJoints();
  AvatarSkinnedMeshRenderPart classic(AvatarMaterialData{}, 6, 11, pose);
  AvatarSkinnedMeshRenderPBSPart pbs(21, 22, 7, 12, pose);
  AvatarSkinnedMeshPhysicallyBasedRenderPart v2(AvatarPBSMaterialData{}, 1, 13, pose);
  AvatarProjectorRenderPart projector(2, 0, AvatarMaterialData{});

  EXPECT_EQ(classic.type(), 0u);
  EXPECT_EQ(pbs.type(), 1u);
  EXPECT_EQ(projector.type(), 2u);
  EXPECT_EQ(v2.type(), 3u);
  EXPECT_NE(classic.skinnedMeshRecord(), nullptr);
  EXPECT_EQ(classic.skinnedMeshPBSRecord(), nullptr);
  EXPECT_EQ(pbs.skinnedMeshRecord(), nullptr);
  EXPECT_EQ(v2.projectorRecord(), nullptr);
  EXPECT_EQ(projector.projectorRecord()->componentIndex, 2u);
  EXPECT_EQ(asSkinned(&projector), nullptr);

  // The bind pose given at construction is the starting point and doesn't count as movement.
  EXPECT_EQ(classic.dirtyJoints(), 0u);
  EXPECT_TRUE(classic.materialStateChanged());
  EXPECT_FALSE(pbs.materialStateChanged());
  EXPECT_FALSE(v2.materialStateChanged());
  EXPECT_EQ(classic.record().visibilityMask, 6u);
  EXPECT_EQ(pbs.record().albedoTextureAssetID, 21u);
  EXPECT_EQ(pbs.record().meshAssetID, 12u);
  EXPECT_EQ(v2.materials().size(), 1u);
  // Element 3 starts at 1, not at the 0 that plain zero-initialisation would leave.
  EXPECT_EQ(classic.record().localTransform.orientation[3], 1.0f);
}

// Bit j of the mask stands for joint j, so 0b10 means joint 1 alone. The tolerance lies between
// the two cases: a shift of 2e-5 is reported and one of 5e-6 is not. Movement is measured against
// the pose the part already holds, which is why applying the same pose again gives 0.
TEST(RenderParts, DirtyJointsNameOnlyTheJointsThatMovedBeyondTheTolerance) {
  const AvatarSkinnedBindPose pose = threeJoints();
  AvatarSkinnedMeshRenderPart part(AvatarMaterialData{}, 6, 1, pose);
  part.applyPose(pose);
  EXPECT_EQ(part.dirtyJoints(), 0u);

  struct Case {
    float dx;
    std::uint64_t dirty;
  };
  for (const Case& c : {Case{2e-5f, 0b10}, Case{5e-6f, 0}}) {
    // A new part for each case keeps the shift of the first case out of the comparison in the
    // second.
    AvatarSkinnedMeshRenderPart fresh(AvatarMaterialData{}, 6, 1, pose);
    AvatarSkinnedBindPose moved = pose;
    // Joint 1 starts at x = 0, so its new x is exactly dx, with no rounding from the addition.
    moved.jointTransform[1].position[0] += c.dx;
    fresh.applyPose(moved);
    EXPECT_EQ(fresh.dirtyJoints(), c.dirty) << c.dx;
    fresh.applyPose(moved);
    EXPECT_EQ(fresh.dirtyJoints(), 0u) << "the same pose again";
  }

  // A joint past the pose's count is ignored.
  part.setJointTransform(makeTransform({5, 5, 5}, {}), 3);
  EXPECT_EQ(part.record().skinnedPose.jointTransform[3].position[0], 0.0f);
}

// The part keeps the wanted mask apart from the one in its record. While it is off the record
// shows 0, and a mask set in that time is only stored: the 7 appears once the part is on again.
TEST(RenderParts, TheStoredMaskReturnsWhenThePartIsSwitchedOnAgain) {
  AvatarSkinnedMeshRenderPart part(AvatarMaterialData{}, 6, 1, threeJoints());
  part.setActive(false);
  EXPECT_EQ(part.record().visibilityMask, 0u);
  part.setActive(true);
  EXPECT_EQ(part.record().visibilityMask, 6u);
  part.setActive(false);
  part.setVisibilityMask(7);
  EXPECT_EQ(part.record().visibilityMask, 0u);
  part.setActive(true);
  EXPECT_EQ(part.record().visibilityMask, 7u);
}

TEST(RenderParts, BlendShapeWeightsAreCutAt64) {
  AvatarSkinnedMeshRenderPBSPart part(0, 0, 6, 1, threeJoints());
  float weights[100];
  // Each weight equals its index, so 63 in the last slot shows that the first 64 were kept, in
  // order.
  for (int i = 0; i < 100; ++i) weights[i] = static_cast<float>(i);
  part.setBlendShapeWeights(100, weights);
  EXPECT_EQ(part.blendShapeWeights().count, 64u);
  EXPECT_EQ(part.blendShapeWeights().weights[63], 63.0f);
}

TEST(RenderParts, EachKindTakesOnlyItsOwnMaterialForm) {
  AvatarSkinnedMeshRenderPart classic(AvatarMaterialData{}, 6, 1, threeJoints());
  AvatarSkinnedMeshPhysicallyBasedRenderPart v2(AvatarPBSMaterialData{}, 6, 1, threeJoints());
  AvatarMaterialData material{};
  material.alphaMaskTextureID = 99;
  AvatarPBSMaterialData pbs{};
  pbs.albedoTextureID = 98;

  // A classic part starts with this flag set, so it must be cleared first for the check below to
  // show that the other material form was ignored.
  classic.setMaterialStateChanged(false);
  classic.setMaterialV2(pbs);
  v2.setMaterial(material);
  EXPECT_FALSE(classic.materialStateChanged());
  EXPECT_EQ(v2.record().materialState.albedoTextureID, 0u);

  classic.setMaterial(material);
  v2.setMaterialV2(pbs);
  EXPECT_TRUE(classic.materialStateChanged());
  EXPECT_EQ(classic.record().materialState.alphaMaskTextureID, 99u);
  EXPECT_EQ(v2.record().materialState.albedoTextureID, 98u);
  // The list still holds the default material from construction: 0 here against 98 in the record
  // shows that the two are separate copies.
  EXPECT_EQ(v2.materials()[0].albedoTextureID, 0u) << "the list keeps its entries";
}

}  // namespace
}  // namespace kyxavatar
