#include <gtest/gtest.h>

#include <string_view>

#include "core/names/global_names.h"
#include "kyxAvatar2/kyxAvatar2_Types.h"
#include "tracking/joint_type_names.h"

namespace tracking {
namespace {

struct NamedJointType {
  kyxAvatar2JointType type;
  std::string_view name;
};

// Every joint type the public header names, with the name its constant spells.
#define JOINT(name) NamedJointType{kyxAvatar2JointType_##name, #name}
constexpr NamedJointType kHeaderJointTypes[] = {
    JOINT(Root), JOINT(Hips), JOINT(LeftLegUpper), JOINT(LeftLegLower), JOINT(LeftFootAnkle), JOINT(LeftFootBall),
    JOINT(RightLegUpper), JOINT(RightLegLower), JOINT(RightFootAnkle), JOINT(RightFootBall), JOINT(SpineLower),
    JOINT(SpineMiddle), JOINT(SpineUpper), JOINT(Chest), JOINT(Neck), JOINT(Head), JOINT(LeftShoulder),
    JOINT(LeftArmUpper), JOINT(LeftArmLower), JOINT(LeftHandWrist), JOINT(RightShoulder), JOINT(RightArmUpper),
    JOINT(RightArmLower), JOINT(RightHandWrist), JOINT(LeftHandThumbTrapezium), JOINT(LeftHandThumbMeta),
    JOINT(LeftHandThumbProximal), JOINT(LeftHandThumbDistal), JOINT(LeftHandIndexMeta), JOINT(LeftHandIndexProximal),
    JOINT(LeftHandIndexIntermediate), JOINT(LeftHandIndexDistal), JOINT(LeftHandMiddleMeta),
    JOINT(LeftHandMiddleProximal), JOINT(LeftHandMiddleIntermediate), JOINT(LeftHandMiddleDistal),
    JOINT(LeftHandRingMeta), JOINT(LeftHandRingProximal), JOINT(LeftHandRingIntermediate), JOINT(LeftHandRingDistal),
    JOINT(LeftHandPinkyMeta), JOINT(LeftHandPinkyProximal), JOINT(LeftHandPinkyIntermediate),
    JOINT(LeftHandPinkyDistal), JOINT(RightHandThumbTrapezium), JOINT(RightHandThumbMeta),
    JOINT(RightHandThumbProximal), JOINT(RightHandThumbDistal), JOINT(RightHandIndexMeta),
    JOINT(RightHandIndexProximal), JOINT(RightHandIndexIntermediate), JOINT(RightHandIndexDistal),
    JOINT(RightHandMiddleMeta), JOINT(RightHandMiddleProximal), JOINT(RightHandMiddleIntermediate),
    JOINT(RightHandMiddleDistal), JOINT(RightHandRingMeta), JOINT(RightHandRingProximal),
    JOINT(RightHandRingIntermediate), JOINT(RightHandRingDistal), JOINT(RightHandPinkyMeta),
    JOINT(RightHandPinkyProximal), JOINT(RightHandPinkyIntermediate), JOINT(RightHandPinkyDistal),
};
#undef JOINT

// A host picks joints by the header's constants: each must be the type the runtime's
// joint tables give that name, tracking names and hierarchy names alike.
TEST(JointTypesTest, TheHeaderConstantsAreTheRuntimeJointTypes) {
  ASSERT_EQ(std::size(kHeaderJointTypes), static_cast<std::size_t>(kyxAvatar2JointType_Count));
  ASSERT_EQ(names::standardJointNames.size(), static_cast<std::size_t>(kyxAvatar2JointType_Count));
  for (std::size_t i = 0; i < std::size(kHeaderJointTypes); ++i) {
    const NamedJointType& joint = kHeaderJointTypes[i];
    EXPECT_EQ(joint.type, static_cast<kyxAvatar2JointType>(i)) << joint.name;
    EXPECT_EQ(jointTypeName(static_cast<std::uint32_t>(joint.type)), joint.name);
    EXPECT_EQ(names::standardJointNames[static_cast<std::size_t>(joint.type)], joint.name);
  }
  EXPECT_EQ(kyxAvatar2JointType_None, -1);
}

}  // namespace
}  // namespace tracking
