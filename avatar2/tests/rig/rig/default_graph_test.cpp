// The default package's "runtime_rig_to_avatar" graph and reproportion clip, as the default
// archive writes them, retargeting the runtime rig onto the default avatar, and its
// "body_to_runtime_rig" graph, retargeting a body-tracking skeleton onto the runtime rig.
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/serialization/serialization.h"
#include "animation_packages.h"
#include "behavior/behavior_def.h"
#include "log_capture.h"
#include "core/math/quaternion.h"
#include "rig_fixtures.h"
#include "rig_graph_json.h"
#include "rig_skeleton.h"
#include "rtrig_package.h"
#include "rig/rig_graph_retargeter.h"
#include "assets/animation_items.h"
#include "assets/rig_items_parser.h"
#include "core/names/global_names.h"

namespace {

using rig_test::position;

// Tolerance for positions and bone lengths, which are compared after passing through serialization
// and several chained rotations.
constexpr float kMillimetre = 0.001f;

// Rotation by an angle in radians about an axis of any non-zero length. A quarter turn about (0,
// 0, 2) gives (0, 0, 0.707, 0.707), with the scalar part passed last to math::quat.
glm::quat around(const glm::vec3& axis, float angle) {
  const glm::vec3 v = glm::normalize(axis) * std::sin(angle / 2);
  return math::quat(v.x, v.y, v.z, std::cos(angle / 2));
}

glm::vec3 characterPosition(const animation::Pose& pose, std::int32_t joint) {
  return position(animation::computeCharacterSpaceTransform(pose, joint));
}

// A local-space pose of the hierarchy being changed joint by joint in character terms.
class PoseEditor {
 public:
  // Starts from the rest pose, copied into a pose of its own, so edits do not reach the
  // hierarchy's default pose.
  explicit PoseEditor(const std::shared_ptr<const animation::Hierarchy>& hierarchy)
      : hierarchy_(hierarchy), pose_(std::make_shared<animation::Pose>(hierarchy)) {
    pose_->copyFrom(*hierarchy->defaultPose);
  }
  // Looks a joint up and fails the test when it is absent. The failure is non-fatal and the
  // callers index with the result, so names must exist in the hierarchy.
  std::int32_t joint(const char* name) const {
    const std::int32_t index = hierarchy_->indexer.findJointIndex(name);
    EXPECT_GE(index, 0) << name;
    return index;
  }
  // Turns the joint about a character-space axis through its own position.
  PoseEditor& turn(const char* name, const glm::vec3& axis, float angle) {
    const std::int32_t j = joint(name);
    const std::int32_t parent = hierarchy_->parents[static_cast<std::size_t>(j)];
    // The root has no parent, so nothing is applied above it and the identity stands in.
    const glm::quat above = parent < 0 ? math::quat(0, 0, 0, 1)
                                       : animation::computeCharacterSpaceTransform(*pose_, parent).rotation;
    auto& local = pose_->jointTransforms[static_cast<std::size_t>(j)];
    // The joint's character rotation is above * local, and it should become around * above *
    // local. Solving for the new local rotation puts the inverse of above in front, which for a
    // unit quaternion is its conjugate. With an unturned parent this reduces to around * local.
    // Normalizing keeps rounding from building up over chained turns, whose order matters because
    // each one starts from the last.
    local.rotation = glm::normalize(glm::conjugate(above) * around(axis, angle) * above * local.rotation);
    return *this;
  }
  // Scales the joint's offset from its parent.
  PoseEditor& stretch(const char* name, float factor) {
    auto& t = pose_->jointTransforms[static_cast<std::size_t>(joint(name))].translation;
    // Scales the three spatial components and puts w back to 1, so the factor does not leak into
    // the fourth. Joints below move along, since their offsets are relative to this one.
    t = glm::vec4(glm::vec3(t) * factor, 1.0f);
    return *this;
  }
  // Adds to the local offset, so height is measured along the parent's y axis, not the character's
  // as in turn.
  PoseEditor& lift(const char* name, float height) {
    pose_->jointTransforms[static_cast<std::size_t>(joint(name))].translation.y += height;
    return *this;
  }
  const animation::Pose& pose() const { return *pose_; }

 private:
  // A Pose refers to its hierarchy weakly, so the editor keeps a strong reference for as long as
  // it is in use.
  std::shared_ptr<const animation::Hierarchy> hierarchy_;
  // Copying an editor copies this pointer, so both copies edit the same pose.
  std::shared_ptr<animation::Pose> pose_;
};

// Builds the inputs of the default avatar graph the way they would be loaded: the skeleton and the
// reproportion clip are written to bytes and parsed back, and the graph is built from JSON. Tests
// then call compile to get a retargeter and compare its output with avatarSkeleton_, the data the
// avatar was made from.
class DefaultRigGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registration comes first, because the graph built at the end of this setup is made of
    // registered node types.
    rig_test::registerRigTypes();
    avatarSkeleton_ = defaultAvatarSkeleton();
    const auto hierarchyBytes = hierarchyAsset(avatarSkeleton_);
    avatar_ = animation::deserializeHierarchy(hierarchyBytes.data(), static_cast<std::int32_t>(hierarchyBytes.size()));
    // A fatal failure during SetUp also skips the test body, so the tests can use these members
    // without checking them again.
    ASSERT_TRUE(avatar_);
    rig_ = animation::getRtRigHierarchy();
    const auto clip = reproportionClipAsset(runtimeRigSkeleton(), avatarSkeleton_);
    const auto item =
        asset::makeReproportionItem(clip.data(), static_cast<std::uint32_t>(clip.size()), "runtime_rig_to_avatar", 1);
    ASSERT_TRUE(item);
    // The pose is shared, so it stays alive after the parsed item goes out of scope.
    reproportion_ = item->pose();
    graph_ = avatar::behavior::buildBehaviorDefFromJson(runtimeRigToAvatarGraphJson());
    ASSERT_TRUE(graph_);
  }

  // Compiles the graph for a source skeleton and requires that nothing of warning level or above
  // is logged meanwhile. The capture ends with this function, so messages from later retarget
  // calls are not covered. The result may be null, which the callers assert.
  std::shared_ptr<runtime_rig::RigGraphRetargeter> compile(const animation::Hierarchy& source,
                                                           std::shared_ptr<const animation::Pose> offset) {
    LogCapture log;
    auto retargeter = runtime_rig::createRigGraphRetargeter(graph_, source, *avatar_, std::move(offset), false);
    for (const logger::Level level : {logger::Level::Warn, logger::Level::Error, logger::Level::Critical})
      EXPECT_TRUE(log.texts(level).empty()) << ::testing::PrintToString(log.texts(level));
    return retargeter;
  }

  std::int32_t avatarJoint(const char* name) const { return avatar_->indexer.findJointIndex(name); }
  // The bone length in the original skeleton data. The joint must have a parent, as the parent's
  // index is used directly, and joint order must be the same in the skeleton and the parsed
  // hierarchy.
  float restDistance(std::int32_t joint) const {
    const std::int32_t parent = avatar_->parents[static_cast<std::size_t>(joint)];
    return glm::length(avatarSkeleton_.position(joint) - avatarSkeleton_.position(parent));
  }

  // Every joint the completion places (all but those the graph drives wholly) keeps its
  // rest distance to its parent, and the whole pose is finite.
  void expectCompletedJointsKeepTheirLengths(const animation::Pose& target) const {
    // These joints are left out of the length check because the graph may place them away from
    // their rest distance, for instance when an arm is stretched to a goal it cannot reach.
    static const std::set<std::string> wholly = {
        "Root_jnt",          "Hips_jnt",           "LeftHandWrist_jnt", "RightHandWrist_jnt",
        "LeftFootAnkle_jnt", "RightFootAnkle_jnt", "LeftArmLower_jnt",  "RightArmLower_jnt",
        "LeftLegLower_jnt",  "RightLegLower_jnt"};
    for (std::size_t j = 0; j < avatar_->parents.size(); ++j) {
      const std::string& name = avatar_->indexer.jointNames[j];
      // This stands before the skip below, so the root and the excluded joints are checked for
      // finite values too.
      ASSERT_TRUE(rig_test::finite(target.jointTransforms[j])) << name;
      const std::int32_t parent = avatar_->parents[j];
      if (parent < 0 || wholly.contains(name)) continue;
      const auto joint = static_cast<std::int32_t>(j);
      EXPECT_NEAR(glm::length(characterPosition(target, joint) - characterPosition(target, parent)),
                  restDistance(joint), kMillimetre)
          << name;
    }
  }

  Skeleton avatarSkeleton_;
  std::shared_ptr<animation::Hierarchy> avatar_;
  std::shared_ptr<const animation::Hierarchy> rig_;
  std::shared_ptr<const animation::Pose> reproportion_;
  std::shared_ptr<const avatar::behavior::BehaviorDef> graph_;
};

// Feeding the source's rest pose must reproduce the avatar's rest pose joint by joint, in position
// and in rotation, even though the two skeletons have different proportions; the reproportion
// offset accounts for the difference.
TEST_F(DefaultRigGraph, TheRestPoseGivesTheAvatarsRestPoseAndTheFaceChannelsPassThrough) {
  const auto retargeter = compile(*rig_, reproportion_);
  ASSERT_TRUE(retargeter);
  PoseEditor source(rig_);
  animation::Pose in(rig_);
  in.copyFrom(source.pose());
  in.floatValues[static_cast<std::size_t>(rig_->findFloatIndex("face_jawDrop"))] = 1.5f;
  in.floatValues[static_cast<std::size_t>(rig_->findFloatIndex("face_eyesClosed_L"))] = 0.3f;
  in.floatValues[static_cast<std::size_t>(rig_->findFloatIndex("face_eyesClosed_R"))] = -0.25f;
  animation::Pose out(avatar_);
  retargeter->retarget(in, out);
  for (std::size_t j = 0; j < avatar_->parents.size(); ++j) {
    const auto joint = static_cast<std::int32_t>(j);
    // The expected values come from the skeleton data rather than from the parsed hierarchy, so an
    // error in the serialization round trip would show here as well.
    EXPECT_LT(glm::length(characterPosition(out, joint) - avatarSkeleton_.position(joint)), kMillimetre)
        << avatar_->indexer.jointNames[j];
    EXPECT_TRUE(rig_test::sameRotation(animation::computeCharacterSpaceTransform(out, joint).rotation,
                                       glm::quat_cast(avatarSkeleton_.restCharacter[j]), 1e-3f))
        << avatar_->indexer.jointNames[j];
  }
  // The jaw value went in as 1.5 and comes out as 1, while 0.3 and -0.25 come out unchanged:
  // values above 1 are cut, but a negative one is not raised to 0.
  EXPECT_FLOAT_EQ(out.floatValues[static_cast<std::size_t>(avatar_->findFloatIndex("face_jawDrop"))], 1.0f);
  EXPECT_FLOAT_EQ(out.floatValues[static_cast<std::size_t>(avatar_->findFloatIndex("face_eyesClosed_L"))], 0.3f);
  EXPECT_FLOAT_EQ(out.floatValues[static_cast<std::size_t>(avatar_->findFloatIndex("face_eyesClosed_R"))], -0.25f);
}

// Ties a limb of the runtime rig to the avatar limb that follows it. The rig names are looked up
// in the retargeter's source buffer and give the start, the goal and the side to bend towards; the
// avatar names are looked up in the output pose.
struct Limb {
  const char* rigStart;
  const char* rigEnd;
  const char* rigPole;
  const char* avatarUpper;
  const char* avatarMiddle;
  const char* avatarEnd;
};

// Both arms bend relative to the pelvis, while each leg uses the ball pivot of its own foot.
constexpr Limb kLimbs[] = {
    {"RTRig_L_Shoulder", "RTRig_L_Wrist", "RTRig_Pelvis", "LeftArmUpper_jnt", "LeftArmLower_jnt", "LeftHandWrist_jnt"},
    {"RTRig_R_Shoulder", "RTRig_R_Wrist", "RTRig_Pelvis", "RightArmUpper_jnt", "RightArmLower_jnt",
     "RightHandWrist_jnt"},
    {"RTRig_L_Hip", "RTRig_L_Ankle", "RTRig_L_GroundBallPivot", "LeftLegUpper_jnt", "LeftLegLower_jnt",
     "LeftFootAnkle_jnt"},
    {"RTRig_R_Hip", "RTRig_R_Ankle", "RTRig_R_GroundBallPivot", "RightLegUpper_jnt", "RightLegLower_jnt",
     "RightFootAnkle_jnt"},
};

// Poses the source in several ways and checks the geometry of the two-segment limbs in the output.
// The end must always meet the source's end joint; where the middle joint must lie depends on
// whether the goal is within reach.
TEST_F(DefaultRigGraph, LimbsReachTheirSourceEndsAtTheAvatarsBoneLengthsOnThePoleSide) {
  const auto retargeter = compile(*rig_, reproportion_);
  ASSERT_TRUE(retargeter);
  const glm::vec3 x(1, 0, 0), y(0, 1, 0);
  struct Row {
    const char* name;
    PoseEditor pose;
  };
  std::vector<Row> rows;
  rows.push_back({"arms raised", PoseEditor(rig_)});
  // Opposite angles about z mirror the movement, so both arms go the same way relative to the
  // body.
  rows.back().pose.turn("RTRig_L_Shoulder", {0, 0, 1}, 1.3f).turn("RTRig_R_Shoulder", {0, 0, 1}, -1.3f);
  rows.push_back({"a hand on the chest", PoseEditor(rig_)});
  // Shortening the wrist's offset to 0.55 brings the goal close to the shoulder, so the elbow has
  // to bend strongly. The y turn comes before the x turn, and swapping them would give another
  // pose.
  rows.back().pose.turn("RTRig_R_Shoulder", y, 1.4f).turn("RTRig_R_Shoulder", x, 0.5f).stretch("RTRig_R_Wrist", 0.55f);
  rows.push_back({"head turned", PoseEditor(rig_)});
  rows.back().pose.turn("RTRig_Head", y, 1.0f).turn("RTRig_Neck", x, 0.3f);
  rows.push_back({"crouch", PoseEditor(rig_)});
  // Lowering the pelvis takes the legs along, so the ankle offsets are shortened to 0.7 to bend
  // the knees.
  rows.back().pose.lift("RTRig_Pelvis", -0.25f).turn("RTRig_Pelvis", x, 0.3f).stretch("RTRig_L_Ankle", 0.7f).stretch(
      "RTRig_R_Ankle", 0.7f);
  rows.push_back({"arms out of reach", PoseEditor(rig_)});
  // Lengthening the wrist offsets by 30 percent moves the goals away from the shoulders, to
  // exercise the stretched branch below.
  rows.back().pose.stretch("RTRig_L_Wrist", 1.3f).stretch("RTRig_R_Wrist", 1.3f);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    animation::Pose out(avatar_);
    retargeter->retarget(row.pose.pose(), out);
    // The buffer belongs to the retargeter and reflects its latest retarget call, so it has to be
    // read after the call above and before the next row. It already holds character-space
    // transforms, so positions are read without walking up the parents.
    const animation::Pose& source = retargeter->sourceBuffer();  // reproportioned, in character space
    const auto sourceAt = [&](const char* name) { return position(source.jointTransforms[static_cast<std::size_t>(rig_->findJointIndex(name))]); };
    for (const Limb& limb : kLimbs) {
      SCOPED_TRACE(limb.avatarMiddle);
      const glm::vec3 start = sourceAt(limb.rigStart);
      const glm::vec3 goal = sourceAt(limb.rigEnd);
      const glm::vec3 pole = sourceAt(limb.rigPole);
      const glm::vec3 end = characterPosition(out, avatarJoint(limb.avatarEnd));
      const glm::vec3 middle = characterPosition(out, avatarJoint(limb.avatarMiddle));
      EXPECT_LT(glm::length(end - goal), kMillimetre);
      const float upper = restDistance(avatarJoint(limb.avatarMiddle));
      const float lower = restDistance(avatarJoint(limb.avatarEnd));
      const float reach = glm::length(goal - start);
      // Within reach the limb keeps its bone lengths. Those two distances still allow a whole
      // circle of middle positions around the line from start to goal, and the pole decides
      // between them.
      if (reach <= upper + lower) {
        EXPECT_NEAR(glm::length(middle - start), upper, kMillimetre);
        EXPECT_NEAR(glm::length(goal - middle), lower, kMillimetre);
        const glm::vec3 along = glm::normalize(goal - start);
        // Removes the part of a point's offset that runs along the limb, leaving its sideways
        // part. With start at the origin and goal (0, -1, 0), the point (0.2, -0.5, 0) leaves
        // (0.2, 0, 0). A non-negative dot product of two such parts means that both lie in the
        // same half.
        const auto across = [&](const glm::vec3& p) { return (p - start) - along * glm::dot(p - start, along); };
        // On the pole's side, or on the line itself (a straight limb, to rounding).
        EXPECT_GE(glm::dot(across(middle), across(pole)), -1e-6f);
      } else {  // straight along the line, each segment stretched in proportion
        // With segments of 0.3 and 0.2 and a goal 0.6 away, the middle belongs at 0.6 * 0.3 / 0.5
        // = 0.36. The segments become 0.36 and 0.24, both 1.2 times their rest length.
        EXPECT_LT(glm::length(middle - (start + (goal - start) * (upper / (upper + lower)))), kMillimetre);
      }
    }
    expectCompletedJointsKeepTheirLengths(out);
  }
}

// Compiles for a skeleton with the rig's joint names and parents but another rest pose. An offset
// belonging to a different hierarchy must be passed over quietly, since compile fails the test on
// a warning.
TEST_F(DefaultRigGraph, ALongerArmedSkeletonGivesACompleteFinitePose) {
  // The runtime rig's joints with longer arms and shorter legs: the reproportion clip
  // belongs to the runtime rig itself and does not apply.
  std::vector<math::Transform> rest = rig_->defaultPose->jointTransforms;
  // Edits a copy of the rest transforms, so the shared runtime rig keeps its proportions.
  const auto scale = [&](const char* joint, float factor) {
    auto& t = rest[static_cast<std::size_t>(rig_->findJointIndex(joint))].translation;
    t = glm::vec4(glm::vec3(t) * factor, 1.0f);
  };
  for (const char* joint : {"RTRig_L_Wrist", "RTRig_R_Wrist"}) scale(joint, 1.3f);
  for (const char* joint : {"RTRig_L_Ankle", "RTRig_R_Ankle"}) scale(joint, 0.8f);
  std::shared_ptr<const animation::Hierarchy> longArmed = animation::Hierarchy::create(
      "LongArmedRig", 1, rig_->indexer.jointNames, rig_->indexer.floatNames, rig_->parents, rest,
      animation::PoseSpace::Local);
  const auto retargeter = compile(*longArmed, reproportion_);
  ASSERT_TRUE(retargeter);
  // The angles below are multiples of this value, so 0 tests the untouched rest pose and 1 turns
  // the shoulder by 1 radian and the chest by 0.3.
  for (const float raise : {0.0f, 1.0f}) {
    SCOPED_TRACE(raise);
    PoseEditor pose(longArmed);
    pose.turn("RTRig_L_Shoulder", {0, 0, 1}, raise).turn("RTRig_Chest", {1, 0, 0}, raise * 0.3f);
    animation::Pose out(avatar_);
    retargeter->retarget(pose.pose(), out);
    // The output is handed back in local space although the retargeter's source buffer is in
    // character space.
    EXPECT_EQ(out.space, animation::PoseSpace::Local);
    expectCompletedJointsKeepTheirLengths(out);
  }
}

TEST_F(DefaultRigGraph, JointsTheSourceLeavesUnsetStandOnTheReproportionedRestFrameAfterFrame) {
  // A layer stack with nothing playing sets no joint; a clip of two joints sets those two.
  PoseEditor waving(rig_);
  waving.turn("RTRig_R_Shoulder", {0, 0, 1}, -1.3f).turn("RTRig_R_Wrist", {1, 0, 0}, 0.4f);
  animation::Pose partial(rig_);
  partial.copyFrom(waving.pose());
  // Clears the set flags but leaves the transforms in place, then marks two joints as set again.
  // The retargeter has to go by the mask to tell which joints the source really supplies.
  std::fill(partial.setMask.jointMask.begin(), partial.setMask.jointMask.end(), std::uint8_t{0});
  for (const char* joint : {"RTRig_R_Shoulder", "RTRig_R_Wrist"})
    partial.setMask.jointMask[static_cast<std::size_t>(rig_->findJointIndex(joint))] = 1;
  // With the whole mask cleared, whatever transforms this pose contains must have no influence on
  // the result.
  animation::Pose nothingSet(rig_);
  std::fill(nothingSet.setMask.jointMask.begin(), nothingSet.setMask.jointMask.end(), std::uint8_t{0});
  const PoseEditor rest(rig_);
  struct Row {
    const char* name;
    const animation::Pose* source;
    const animation::Pose* complete;  // the same pose with every joint set
  };
  for (const Row& row : {Row{"nothing set", &nothingSet, &rest.pose()}, Row{"two joints set", &partial, &waving.pose()}}) {
    SCOPED_TRACE(row.name);
    // Each row gets new retargeters, so nothing carries over from the row before, and the
    // reference is a separate instance so that the two runs share no buffers.
    const auto retargeter = compile(*rig_, reproportion_);
    const auto reference = compile(*rig_, reproportion_);
    ASSERT_TRUE(retargeter && reference);
    animation::Pose out(avatar_), expected(avatar_);
    // Repeated frames matter because the retargeter reuses its source buffer: a joint the source
    // leaves unset could pick up what the previous frame left there, which a single frame would
    // not reveal.
    for (int frame = 0; frame < 3; ++frame) {
      retargeter->retarget(*row.source, out);
      reference->retarget(*row.complete, expected);
      for (std::size_t j = 0; j < avatar_->parents.size(); ++j) {
        const auto joint = static_cast<std::int32_t>(j);
        EXPECT_LT(glm::length(characterPosition(out, joint) - characterPosition(expected, joint)), kMillimetre)
            << avatar_->indexer.jointNames[j] << " frame " << frame;
      }
    }
  }
}

// A body-tracking skeleton as the tracking context builds it, its joints named by their
// joint types, here in the runtime rig's own rest pose (joints without a type keep
// their runtime-rig names).
std::shared_ptr<const animation::Hierarchy> bodyTrackingSkeleton(const animation::Hierarchy& rig) {
  // The new names replace entries of a copy of the rig's own list, so each joint keeps its index,
  // parent and rest transform.
  std::vector<std::string> names = rig.indexer.jointNames;
  for (std::int32_t type = 0; type < 64; ++type) {
    // A negative index means the rig has no joint for that type, and the type is skipped. Should
    // two types share a joint, the later name would win.
    const std::int32_t joint = rig.indexer.getRetargetJointIndex(type);
    // The local variable has the same name as the namespace, but lookup in front of :: disregards
    // variables, so names:: still finds the namespace.
    if (joint >= 0) names[static_cast<std::size_t>(joint)] = std::string(names::standardJointNames[type]);
  }
  return animation::Hierarchy::create("Body Tracking Provider Hierarchy", 1, names, {}, rig.parents,
                                      rig.defaultPose->jointTransforms, animation::PoseSpace::Local);
}

// Runs without the fixture, because this graph goes from a body skeleton to the runtime rig and
// needs neither the avatar nor the reproportion clip. It compiles with no offset pose and compares
// selected joints directly with the tracked pose.
TEST(DefaultBodyGraph, CompilesOntoTheRuntimeRigAndCarriesTheTrackedBodyOver) {
  rig_test::registerRigTypes();
  const std::shared_ptr<const animation::Hierarchy> rig = animation::getRtRigHierarchy();
  const std::shared_ptr<const animation::Hierarchy> body = bodyTrackingSkeleton(*rig);
  ASSERT_TRUE(body);
  const auto graph = avatar::behavior::buildBehaviorDefFromJson(bodyToRuntimeRigGraphJson());
  ASSERT_TRUE(graph);
  // The capture starts just before compilation, so the log check covers creating the retargeter
  // and not the building of the graph.
  LogCapture log;
  const auto retargeter = runtime_rig::createRigGraphRetargeter(graph, *body, *rig, nullptr, false);
  ASSERT_TRUE(retargeter);
  for (const logger::Level level : {logger::Level::Warn, logger::Level::Error, logger::Level::Critical})
    EXPECT_TRUE(log.texts(level).empty()) << ::testing::PrintToString(log.texts(level));

  struct Row {
    const char* name;
    PoseEditor pose;
  };
  std::vector<Row> rows;
  rows.push_back({"rest", PoseEditor(body)});
  rows.push_back({"head turned, left arm raised", PoseEditor(body)});
  rows.back().pose.turn("Head", {0, 1, 0}, 0.8f).turn("LeftArmUpper", {0, 0, 1}, 1.2f);
  rows.push_back({"hips lowered and tilted, right wrist bent", PoseEditor(body)});
  // Chained edits apply in order: Hips is lowered, then tilted, which carries the joints below it,
  // and then the wrist is turned about the character's own y axis.
  rows.back().pose.lift("Hips", -0.2f).turn("Hips", {1, 0, 0}, 0.3f).turn("RightHandWrist", {0, 1, 0}, 0.5f);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    animation::Pose out(rig);
    retargeter->retarget(row.pose.pose(), out);
    // The two skeletons share their rest pose, so each driven runtime-rig joint ends
    // where its body joint is, turned as it is.
    for (const char* joint : {"Hips", "Chest", "Head", "LeftArmUpper", "RightHandWrist", "LeftFootAnkle"}) {
      SCOPED_TRACE(joint);
      const std::int32_t b = body->findJointIndex(joint);
      // The body joint is found by its standard name, while the rig uses names of its own, so the
      // rig joint is found through the joint type that the name stands for.
      const std::int32_t r = rig->indexer.getRetargetJointIndex(names::standardJointIndex(joint));
      ASSERT_GE(r, 0);
      // The expected transform comes from the input pose itself, so an error common to both
      // skeletons' setup cannot be hidden by a stored expectation.
      const math::Transform tracked = animation::computeCharacterSpaceTransform(row.pose.pose(), b);
      const math::Transform placed = animation::computeCharacterSpaceTransform(out, r);
      EXPECT_LT(glm::length(rig_test::position(placed) - rig_test::position(tracked)), kMillimetre);
      EXPECT_TRUE(rig_test::sameRotation(placed.rotation, tracked.rotation, 1e-3f));
    }
  }
}

}  // namespace
