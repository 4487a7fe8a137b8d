/*
 * Builds skeletons as parallel lists of joints, from the runtime's rig hierarchy or from fixed
 * offsets for the default avatar. Both go through Skeleton::add, which derives each joint's
 * character-space matrix from its parent's, so a parent has to be added before its children. The
 * avatar's builder finds parents by name with Skeleton::joint, which throws if that order is
 * broken.
 */
#include "rig_skeleton.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <stdexcept>

#include "animation/hierarchy.h"
#include "animation/pose.h"

namespace {

// Scale applies first, then rotation, then translation, so the offset itself is neither scaled nor
// turned.
glm::mat4 toMatrix(const math::Transform& transform) {
  return glm::translate(glm::mat4(1.0f), glm::vec3(transform.translation)) * glm::mat4_cast(transform.rotation) *
         glm::scale(glm::mat4(1.0f), glm::vec3(transform.scale));
}

math::Transform at(float x, float y, float z) {
  math::Transform transform;
  transform.translation = glm::vec4(x, y, z, 1.0f);
  return transform;
}

}  // namespace

// A linear search that returns the first match; an unknown name throws instead of giving an index
// that add would take for a root.
std::int32_t Skeleton::joint(const std::string& jointName) const {
  for (std::size_t j = 0; j < jointNames.size(); ++j)
    if (jointNames[j] == jointName) return static_cast<std::int32_t>(j);
  throw std::runtime_error(name + " has no joint " + jointName);
}

void Skeleton::add(std::string jointName, std::int32_t parent, const math::Transform& local) {
  math::Transform rest = local;
  // mat4_cast expects a unit quaternion; any other length would distort the matrix and all joints
  // below it.
  rest.rotation = glm::normalize(rest.rotation);
  const glm::mat4 matrix = toMatrix(rest);
  // A negative parent marks a root. Otherwise the parent's finished matrix is needed: hips at
  // height 0.95 and a lower spine offset of 0.08 give 1.03.
  restCharacter.push_back(parent < 0 ? matrix : restCharacter[static_cast<std::size_t>(parent)] * matrix);
  jointNames.push_back(std::move(jointName));
  parents.push_back(parent);
  restLocal.push_back(rest);
}

Skeleton runtimeRigSkeleton() {
  const auto hierarchy = animation::getRtRigHierarchy();
  if (!hierarchy || !hierarchy->defaultPose) throw std::runtime_error("no runtime rig hierarchy");
  Skeleton skeleton;
  skeleton.name = hierarchy->name;
  skeleton.version = hierarchy->version;
  skeleton.floatNames = hierarchy->indexer.floatNames;
  // Names, parents and pose transforms share one index, and keeping the hierarchy's order keeps
  // its parent indices valid here.
  for (std::size_t j = 0; j < hierarchy->indexer.jointNames.size(); ++j)
    skeleton.add(hierarchy->indexer.jointNames[j], hierarchy->parents[j], hierarchy->defaultPose->jointTransforms[j]);
  return skeleton;
}

Skeleton defaultAvatarSkeleton() {
  Skeleton s;
  s.name = "DefaultAvatar";
  s.floatNames = {"face_jawDrop", "face_eyesClosed_L", "face_eyesClosed_R"};
  for (const char* eye : {"anim_left", "anim_right"})
    for (const char* part : {"Inner", "Outer"})
      for (const char* lid : {"EyeOpenExtra", "EyeClose", "EyeLowerLidClose"})
        s.floatNames.push_back(std::string(eye) + part + lid);
  // Y up, the avatar faces +Z, so its left is +X; metres.
  s.add("Root_jnt", -1, at(0, 0, 0));
  s.add("Hips_jnt", s.joint("Root_jnt"), at(0, 0.95f, 0));
  s.add("SpineLower_jnt", s.joint("Hips_jnt"), at(0, 0.08f, 0));
  // Three equal steps of 0.1 put the middle and upper spine at one and two thirds of the way from
  // the lower spine to the chest.
  s.add("SpineMiddle_jnt", s.joint("SpineLower_jnt"), at(0, 0.1f, 0));
  s.add("SpineUpper_jnt", s.joint("SpineMiddle_jnt"), at(0, 0.1f, 0));
  s.add("Chest_jnt", s.joint("SpineUpper_jnt"), at(0, 0.1f, 0));
  s.add("Neck_jnt", s.joint("Chest_jnt"), at(0, 0.12f, 0));
  s.add("Head_jnt", s.joint("Neck_jnt"), at(0, 0.1f, 0));
  s.add("LeftEye_jnt", s.joint("Head_jnt"), at(0.032f, 0.07f, 0.08f));
  s.add("RightEye_jnt", s.joint("Head_jnt"), at(-0.032f, 0.07f, 0.08f));
  s.add("HeadTracker_tgt", s.joint("Head_jnt"), at(0, 0.07f, 0.1f));
  // The sign of x mirrors the sideways offsets, so both sides share one set of lengths.
  for (const auto& [side, x] : {std::pair<std::string, float>{"Left", 1.0f}, {"Right", -1.0f}}) {
    const auto name = [&side](const char* part) { return side + part; };
    s.add(name("Shoulder_jnt"), s.joint("Chest_jnt"), at(x * 0.04f, 0.08f, 0));
    s.add(name("ArmUpper_jnt"), s.joint(name("Shoulder_jnt")), at(x * 0.14f, 0, 0));
    // The twist joints are siblings under the upper arm, not a chain: 0.07, 0.14 and 0.21 are the
    // quarter points of its 0.28 length.
    for (int t = 1; t <= 3; ++t)
      s.add(name(("ArmUpperTwist" + std::to_string(t) + "_jnt").c_str()), s.joint(name("ArmUpper_jnt")),
            at(x * 0.07f * static_cast<float>(t), 0, 0));
    s.add(name("ArmLower_jnt"), s.joint(name("ArmUpper_jnt")), at(x * 0.28f, 0, 0));
    for (int t = 1; t <= 3; ++t)
      s.add(name(("ArmLowerTwist" + std::to_string(t) + "_jnt").c_str()), s.joint(name("ArmLower_jnt")),
            at(x * 0.06f * static_cast<float>(t), 0, 0));
    s.add(name("HandWrist_jnt"), s.joint(name("ArmLower_jnt")), at(x * 0.25f, 0, 0));
    s.add(name("HandPart_jnt"), s.joint(name("HandWrist_jnt")), at(x * 0.09f, 0, 0));
    s.add(name("HandTracker_tgt"), s.joint(name("HandWrist_jnt")), at(x * 0.05f, 0, 0));
    s.add(name("LegUpper_jnt"), s.joint("Hips_jnt"), at(x * 0.09f, -0.05f, 0));
    for (int t = 1; t <= 3; ++t)
      s.add(name(("LegUpperTwist" + std::to_string(t) + "_jnt").c_str()), s.joint(name("LegUpper_jnt")),
            at(0, -0.1f * static_cast<float>(t), 0));
    s.add(name("LegLower_jnt"), s.joint(name("LegUpper_jnt")), at(0, -0.42f, 0));
    for (int t = 1; t <= 3; ++t)
      s.add(name(("LegLowerTwist" + std::to_string(t) + "_jnt").c_str()), s.joint(name("LegLower_jnt")),
            at(0, -0.1f * static_cast<float>(t), 0));
    s.add(name("FootAnkle_jnt"), s.joint(name("LegLower_jnt")), at(0, -0.42f, 0));
    // The ankle rests at 0.95 - 0.05 - 0.42 - 0.42 = 0.06, so dropping 0.06 puts this joint at
    // ground height, 0.13 forward. Changing a leg length or the hip height moves it off the
    // ground.
    s.add(name("FootPart_jnt"), s.joint(name("FootAnkle_jnt")), at(0, -0.06f, 0.13f));
  }
  return s;
}
