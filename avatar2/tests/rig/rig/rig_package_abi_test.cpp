// The default runtime-rig package as a host reaches it: the library loaded with dlopen,
// started with the runtime rig, loading the default avatar into a runtime-rig entity.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "kyxAvatar2/kyxAvatar2_Debug.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_Streaming.h"
#include "kyxAvatar2/kyxAvatar2_Tracking.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegree = kPi / 180.0f;

// Keeps the ids of notices with status 1 in the vector passed as context. Nothing is reported back
// from inside the callback; frame() does that later and empties the vector.
void collectLoaded(const kyxAvatar2ResourceNotice* notice, void* context) {
  if (notice->status == 1) static_cast<std::vector<kyxAvatar2ResourceId>*>(context)->push_back(notice->resourceId);
}

// A global because recordLine uses no context. It keeps growing until a test clears it, so clear
// it right before the frame whose lines are to be counted.
std::vector<std::array<float, 4>> lineColours;

// Keeps only the colour, which is enough to tell the two skeletons apart. The four floats are
// copied, so nothing depends on the pointer after the call.
void recordLine(const float*, const float*, const float* colour, const kyxAvatar2DebugLineInfo*) {
  lineColours.push_back({colour[0], colour[1], colour[2], colour[3]});
}

class RigPackageAbi : public Avatar2Abi {
 protected:
  void SetUp() override {
    Avatar2Abi::SetUp();
    kyxAvatar2InitializeInfo info = defaultInfo();
    // Added to the default flags rather than replacing them.
    info.flags |= kyxAvatar2InitializeFlags_RuntimeRig;
    info.resourceCallback = &collectLoaded;
    // Handed over by address: ids that arrive during any later runtime call land in the fixture's
    // own vector, where frame() picks them up.
    info.resourceContext = &resources;
    ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
  }
  // Stops at the first part found. A failing EXPECT_FALSE on it therefore says that one of the
  // messages was logged, but not which.
  bool loggedAny(std::initializer_list<const char*> parts) {
    for (const char* part : parts)
      if (logged(part)) return true;
    return false;
  }
  // One frame with its tasks run first; what it loaded is then ready to render.
  void frame(float seconds = 1.0f / 60.0f) {
    auto runTask = AVATAR2_EXPORT(kyxAvatar2_RunTask);
    // Runs tasks for as long as the result is Success or Pending; any other result ends the loop.
    // There is no cap on the number of tasks.
    for (kyxAvatar2Result ran = runTask(); ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending;
         ran = runTask()) {
    }
    update(seconds);
    // Acknowledges what the tasks and the update reported. The list is cleared afterwards so that
    // an id is not acknowledged again next frame, while ready keeps the total over all frames.
    for (kyxAvatar2ResourceId id : resources) AVATAR2_EXPORT(kyxAvatar2Asset_ResourceReadyToRender)(id);
    ready += resources.size();
    resources.clear();
  }
  // A runtime-rig entity (features 0x2 | 0x4 | 0x10 | 0x4000) loading the default model,
  // with the frames run until its right wrist is in its pose.
  kyxAvatar2EntityId rigEntity() { return loadDefaultModel(kAnimatedRigFeatures, wrist); }
  // An entity of the features loading the default model, with the frames run until its
  // right wrist (its index in the pose: wristIndex) is in its pose.
  kyxAvatar2EntityId loadDefaultModel(uint32_t features, int32_t& wristIndex) {
    kyxAvatar2EntityCreateInfo entityInfo{};
    entityInfo.features = features;
    kyxAvatar2EntityId entity = 0;
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Create)(&entityInfo, &entity), kyxAvatar2Result_Success);
    const kyxAvatar2EntityLoadSettings settings = AVATAR2_EXPORT(kyxAvatar2Entity_DefaultLoadSettings)();
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_LoadUri)(entity, "zip://models/default_model.glb", &settings,
                                                      &loadRequest),
              kyxAvatar2Result_Success);
    // -1 means "not in the pose yet" and keeps the loop going. The 300 frames of 1/60 s allow five
    // simulated seconds. The check after the loop is not fatal, so a timeout still returns the
    // entity with an index of -1; tests that use the index must assert it first.
    wristIndex = -1;
    for (int i = 0; i < 300 && wristIndex < 0; ++i) {
      frame();
      wristIndex = nodeIndex(entity, "RightHandWrist_jnt");
    }
    EXPECT_GE(wristIndex, 0) << "the default model's right wrist never reached the pose";
    return entity;
  }
  // Returns the position in the pose's arrays, not the node id, so the result can index
  // objectTransforms directly. A failed pose query and an unknown name both give -1, which lets
  // the loading loop call it before the model has arrived.
  int32_t nodeIndex(kyxAvatar2EntityId entity, const char* name) {
    kyxAvatar2Pose pose{};
    uint32_t version = 0;
    if (AVATAR2_EXPORT(kyxAvatar2Entity_GetPose)(entity, &pose, &version) != kyxAvatar2Result_Success) return -1;
    for (uint32_t i = 0; i < pose.nodeCount; ++i) {
      // The buffer starts zeroed and is offered one byte short, so the last byte stays zero and
      // strcmp finds an end even for a name that fills the other 63.
      char found[64] = {};
      uint32_t size = 0;
      if (AVATAR2_EXPORT(kyxAvatar2Entity_GetNodeName)(entity, pose.nodeIds[i], found, sizeof found - 1, &size) ==
              kyxAvatar2Result_Success &&
          std::strcmp(found, name) == 0)
        return static_cast<int32_t>(i);
    }
    return -1;
  }
  // The right wrist's animated (object-space) transform after a frame of the given length.
  kyxAvatar2Transform wristAfter(kyxAvatar2EntityId entity, float seconds) {
    frame(seconds);
    return objectTransform(entity, wrist);
  }
  // The node's animated (object-space) transform as the last frame left it.
  kyxAvatar2Transform objectTransform(kyxAvatar2EntityId entity, int32_t node) {
    kyxAvatar2Pose pose{};
    uint32_t version = 0;
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_GetPose)(entity, &pose, &version), kyxAvatar2Result_Success);
    // The negative test comes before the cast, which would turn -1 into a huge index. The all-zero
    // transform returned on failure would pass finite(), so the failure is recorded here instead
    // of being left to the caller.
    if (pose.objectTransforms == nullptr || node < 0 || static_cast<uint32_t>(node) >= pose.nodeCount) {
      ADD_FAILURE() << "no object transform for node " << node;
      return {};
    }
    // Returned by value, so a transform taken before a frame can be compared with one taken after
    // it.
    return pose.objectTransforms[node];
  }

  // Without the animation feature: the streaming test's receiver uses this set, so its pose has to
  // come from playback and not from a clip of its own.
  static constexpr uint32_t kRenderedRigFeatures = kyxAvatar2EntityFeature_Rendering_Prims |
                                                   kyxAvatar2EntityFeature_Rendering_SkinningMatrices |
                                                   kyxAvatar2EntityFeature_RuntimeRig;
  static constexpr uint32_t kAnimatedRigFeatures = kRenderedRigFeatures | kyxAvatar2EntityFeature_Animation;

  // Total of resources acknowledged by frame(); above zero shows that loading delivered something
  // to render.
  std::size_t ready = 0;
  // Set by rigEntity() only. A second entity keeps its index in a variable of its own, as the two
  // need not agree.
  int32_t wrist = -1;
};

float distance(const kyxAvatar2Vector3f& a, const kyxAvatar2Vector3f& b) {
  return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// The angle between two orientations, in degrees.
float degreesApart(const kyxAvatar2Quatf& a, const kyxAvatar2Quatf& b) {
  // A quaternion and its negation are the same orientation, so the sign of the dot product is
  // dropped; otherwise equal orientations could read as 360 degrees apart.
  const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  // Rounding can push the dot product of equal unit quaternions just above 1, where acos gives
  // NaN. As an example, a dot of 0.9239 is the cosine of 22.5 degrees and yields 45.
  return 2.0f * std::acos(std::min(dot, 1.0f)) * 57.29578f;
}

// Covers position and orientation; scale is not looked at.
bool finite(const kyxAvatar2Transform& t) {
  for (float v : {t.position.x, t.position.y, t.position.z, t.orientation.x, t.orientation.y, t.orientation.z,
                  t.orientation.w})
    if (!std::isfinite(v)) return false;
  return true;
}

TEST_F(RigPackageAbi, ARuntimeRigEntityLoadsTheDefaultAvatarWithTheDefaultRigGraph) {
  rigEntity();
  EXPECT_GT(ready, 0u);
  // The strings are matched exactly as logged, odd wording included. Tidying one here would make
  // the check look for a message that is not the same, and pass for the wrong reason.
  EXPECT_FALSE(loggedAny({"Failed to loaded rig graph and will fall back to default implementation",
                          "runtime_rig_to_avatar riggraph wasn't found", "Rig resolver was not correctly initialized.",
                          "Failed to load anim package", "Could not find default_rtrig_package",
                          "Retarget skipped"}));
  // The avatar's rig graph compiled for the entity.
  EXPECT_TRUE(logged("Assembling joint chains"));
  EXPECT_TRUE(logged("Successfully loaded rtrig assets from: default_rtrig_package"));
  EXPECT_TRUE(logged("Successfully loaded hierarchy from: default_rtrig_package"));
  EXPECT_TRUE(logged("Successfully loaded rig asset from: default_rtrig_package"));
}

TEST_F(RigPackageAbi, WavePlaysOnTheRuntimeRigAndMovesTheAvatarsWrist) {
  const kyxAvatar2EntityId entity = rigEntity();
  ASSERT_GE(wrist, 0);
  // At rest the retargeted pose holds still, the wrist at the avatar's height.
  const kyxAvatar2Transform rest = wristAfter(entity, 1.0f / 60.0f);
  ASSERT_TRUE(finite(rest));
  // Three more frames must stay within 0.1 mm of the first, which makes rest a steady reference
  // for the motion measured below.
  for (int i = 0; i < 3; ++i) EXPECT_LT(distance(wristAfter(entity, 1.0f / 60.0f).position, rest.position), 1e-4f);
  // Metres: a wrist left at the origin or thrown far away fails here before the wave is tried.
  EXPECT_GT(rest.position.y, 0.5f);
  EXPECT_LT(rest.position.y, 2.0f);
  kyxAvatar2AnimationLayerHandle layer = 0;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_ClipLayerCreate)(entity, 100, &layer), kyxAvatar2Result_Success);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_ClipLayerSetClipByName)(layer, "wave"), kyxAvatar2Result_Success);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_SetLayerWeight)(layer, 1.0f), kyxAvatar2Result_Success);
  std::vector<kyxAvatar2Transform> waved;
  // Eight steps of a quarter second sample two seconds of the clip, coarse enough for the wrist to
  // move visibly between samples.
  for (int i = 0; i < 8; ++i) waved.push_back(wristAfter(entity, 0.25f));
  float furthest = 0.0f, largestStep = 0.0f;
  for (std::size_t i = 0; i < waved.size(); ++i) {
    EXPECT_TRUE(finite(waved[i])) << i;
    furthest = std::max(furthest, distance(waved[i].position, rest.position));
    // Starts at the second sample, so the jump from rest into the clip does not count. A pose that
    // jumped once and then froze would pass the furthest check but fail on this one.
    if (i > 0) largestStep = std::max(largestStep, distance(waved[i].position, waved[i - 1].position));
  }
  EXPECT_GT(furthest, 0.05f) << "the wave moves the wrist away from its rest";
  EXPECT_GT(largestStep, 0.02f) << "and keeps it moving from frame to frame";
  EXPECT_FALSE(loggedAny({"Rig resolver was not correctly initialized.", "Retarget skipped",
                          "Failed to loaded rig graph and will fall back to default implementation"}));
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_DestroyLayer)(layer), kyxAvatar2Result_Success);
}

// The sender animates the runtime rig from a clip layer (no behaviour); each snapshot's
// full-detail level, fed to a second runtime-rig entity that only plays streams back,
// puts that entity's right wrist where the sender's was. Level 0 sends raw floats, so
// the two go through the same avatar retarget from the same runtime-rig pose: the bound
// is a tenth of a millimetre and a tenth of a degree.
TEST_F(RigPackageAbi, ARuntimeRigEntityStreamsItsWaveToAnother) {
  // rigEntity() stores its index in wrist, which stays the sender's; the receiver is loaded
  // through loadDefaultModel() so as not to overwrite it.
  const kyxAvatar2EntityId sender = rigEntity();
  int32_t receiverWrist = -1;
  const kyxAvatar2EntityId receiver = loadDefaultModel(kRenderedRigFeatures, receiverWrist);
  ASSERT_GE(wrist, 0);
  ASSERT_GE(receiverWrist, 0);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_PlaybackStart)(receiver), kyxAvatar2Result_Success);
  // Without delay the playback shows the newest snapshot.
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_SetPlaybackTimeDelay)(receiver, 0.0f), kyxAvatar2Result_Success);
  kyxAvatar2AnimationLayerHandle layer = 0;
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_ClipLayerCreate)(sender, 100, &layer), kyxAvatar2Result_Success);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_ClipLayerSetClipByName)(layer, "wave"), kyxAvatar2Result_Success);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_SetLayerWeight)(layer, 1.0f), kyxAvatar2Result_Success);
  // Read before any frame has run with the new layer, so this is still the pose without the wave.
  const kyxAvatar2Transform rest = objectTransform(sender, wrist);
  float travel = 0.0f;
  for (int round = 0; round < 8; ++round) {
    frame(0.25f);
    // Must be taken before the shorter frame below, which advances the sender as well. By then its
    // wrist has moved on from the pose in the snapshot.
    const kyxAvatar2Transform sent = objectTransform(sender, wrist);
    travel = std::max(travel, distance(sent.position, rest.position));
    ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_RecordSnapshot)(sender), kyxAvatar2Result_Success) << round;
    // The size is asked for first to allocate the buffer, then passed by address to the
    // serializer. The receiver gets the value as that call leaves it.
    uint64_t size = 0;
    ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_GetRecordingSize)(sender, 0, &size), kyxAvatar2Result_Success);
    std::vector<uint8_t> bytes(size);
    ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_SerializeRecording)(sender, 0, bytes.data(), &size),
              kyxAvatar2Result_Success);
    ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_DeserializeRecording)(receiver, bytes.data(), size),
              kyxAvatar2Result_Success)
        << round;
    // The receiver takes up the snapshot in this frame. With it a round lasts about 0.267 s, so
    // eight rounds cover a little over two seconds of the wave.
    frame(1.0f / 60.0f);
    kyxAvatar2StreamingPlaybackState state{};
    ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Streaming_GetPlaybackState)(receiver, &state), kyxAvatar2Result_Success);
    // Shows that this round's data was used. Otherwise the comparison below could be reading a
    // pose left from an earlier round.
    EXPECT_EQ(state.lastUpdateApplied, 1u) << round;
    const kyxAvatar2Transform shown = objectTransform(receiver, receiverWrist);
    EXPECT_LT(distance(shown.position, sent.position), 1e-4f) << round;
    EXPECT_LT(degreesApart(shown.orientation, sent.orientation), 0.1f) << round;
  }
  // Two wrists that both stayed at rest would agree in every round; this rules that out.
  EXPECT_GT(travel, 0.05f) << "the wave moves the sender's wrist";
  EXPECT_FALSE(loggedAny({"has no packing", "Rig resolver was not correctly initialized.",
                          "Could not create stream retarget"}));
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Animation_DestroyLayer)(layer), kyxAvatar2Result_Success);
}

TEST_F(RigPackageAbi, StandardSkeletonFlagsDrawTheSourceAndTargetSkeletons) {
  const kyxAvatar2EntityId entity = rigEntity();
  const kyxAvatar2DebugDrawCallbackInfo info{nullptr, &recordLine, nullptr};
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Debug_SetDebugDrawCallbackInfo)(&info), kyxAvatar2Result_Success);
  // Compares floats for exact equality, so a line counts only if its colour arrives with precisely
  // these values.
  const auto count = [](const std::array<float, 4>& colour) {
    return std::count(lineColours.begin(), lineColours.end(), colour);
  };
  // Set joints in the first colour, unset ones in the second.
  const auto source = [&] { return count({0, 1, 0, 1}) + count({0, 0.15f, 0, 1}); };
  const auto target = [&] { return count({1, 0, 1, 1}) + count({0.15f, 0, 0.15f, 1}); };
  // A control frame before the flags are set: it shows that lines of these colours do not come
  // from anything else.
  lineColours.clear();
  frame();
  EXPECT_EQ(source() + target(), 0) << "nothing is drawn without flags";
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Debug_SetStandardSkeletonDrawingFlags)(entity, 0x100 | 0x400),
            kyxAvatar2Result_Success);
  // Cleared again, so the counts below cover only the frame drawn with the flags on.
  lineColours.clear();
  frame();
  // The runtime rig's 61 joints in green, the avatar's skeleton in magenta.
  EXPECT_GT(source(), 40);
  EXPECT_GT(target(), 20);
  // Different counts show two distinct skeletons, not one drawn twice in two colours.
  EXPECT_NE(source(), target());
  AVATAR2_EXPORT(kyxAvatar2Debug_SetDebugDrawCallbackInfo)(nullptr);
}


// A tracked body of the default avatar's proportions in the runtime's axes (Y up, facing
// -Z, its left at -X, metres), its joints by joint type, as a host's body tracking hands
// it: rest and pose in local space.
struct TrackedJoint {
  // The type names the joint, while parent is an index into kBody. They differ: type 18 has parent
  // 9, which is the entry of type 17.
  int32_t type;
  int16_t parent;
  float x, y, z;
};
// Parents stand before their children, and the root has parent -1. Offsets are relative to the
// parent, so heights add up along a chain: type 14 rests at 0.95 + 0.08 + 0.1 + 0.1 + 0.1 + 0.12 =
// 1.45 m. Inserting a row in the middle shifts the parent indices of the rows after it.
constexpr TrackedJoint kBody[] = {
    {0, -1, 0, 0, 0},         {1, 0, 0, 0.95f, 0},     {10, 1, 0, 0.08f, 0},    {11, 2, 0, 0.1f, 0},
    {12, 3, 0, 0.1f, 0},      {13, 4, 0, 0.1f, 0},     {14, 5, 0, 0.12f, 0},    {15, 6, 0, 0.1f, 0},
    {16, 5, -0.04f, 0.08f, 0}, {17, 8, -0.14f, 0, 0},  {18, 9, -0.28f, 0, 0},   {19, 10, -0.25f, 0, 0},
    {20, 5, 0.04f, 0.08f, 0}, {21, 12, 0.14f, 0, 0},   {22, 13, 0.28f, 0, 0},   {23, 14, 0.25f, 0, 0},
    {2, 1, -0.09f, -0.05f, 0}, {3, 16, 0, -0.42f, 0},  {4, 17, 0, -0.42f, 0},   {6, 1, 0.09f, -0.05f, 0},
    {7, 19, 0, -0.42f, 0},    {8, 20, 0, -0.42f, 0},
};
constexpr uint32_t kBodyJoints = sizeof kBody / sizeof kBody[0];
// A single chain, each the parent of the next, between type 1 and type 14. Turns given to all four
// add up on the way to the neck.
constexpr int kSpineTypes[] = {10, 11, 12, 13};
constexpr int kLeftArmUpperType = 17;

struct Quat {
  float x, y, z, w;
};
// The product a * b turns by b first and then by a, so a parent's rotation goes on the left of the
// child's local one.
Quat operator*(const Quat& a, const Quat& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// The inverse for unit quaternions only, which is what the tests pass.
Quat conjugate(const Quat& q) { return {-q.x, -q.y, -q.z, q.w}; }
// The axis must have unit length and the angle is in radians. 60 degrees about -X gives (-0.5, 0,
// 0, 0.866).
Quat about(float x, float y, float z, float angle) {
  const float s = std::sin(angle / 2);
  return {x * s, y * s, z * s, std::cos(angle / 2)};
}
Quat quat(const kyxAvatar2Quatf& q) { return {q.x, q.y, q.z, q.w}; }
kyxAvatar2Vector3f rotate(const Quat& q, const kyxAvatar2Vector3f& v) {
  const Quat r = q * Quat{v.x, v.y, v.z, 0} * conjugate(q);
  return {r.x, r.y, r.z};
}
kyxAvatar2Vector3f minus(const kyxAvatar2Vector3f& a, const kyxAvatar2Vector3f& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
// The clamp keeps rounding from pushing the cosine outside acos's range. Neither vector may have
// zero length: 0/0 is NaN, and the comparisons built on it would then fail.
float angleBetween(const kyxAvatar2Vector3f& a, const kyxAvatar2Vector3f& b) {
  const float dot = a.x * b.x + a.y * b.y + a.z * b.z;
  return std::acos(std::clamp(dot / (std::hypot(a.x, a.y, a.z) * std::hypot(b.x, b.y, b.z)), -1.0f, 1.0f));
}
// The angle of the rotation's part about the unit axis (its twist), in (-pi, pi].
float twistAbout(const Quat& q, const kyxAvatar2Vector3f& axis) {
  // Doubling atan2 gives a range of two full turns, which the lines below fold back into one. With
  // 60 degrees stored as the negated quaternion, atan2 returns -150 degrees, doubled -300, and
  // adding 360 gives 60 again.
  float angle = 2.0f * std::atan2(q.x * axis.x + q.y * axis.y + q.z * axis.z, q.w);
  if (angle > kPi) angle -= 2.0f * kPi;
  if (angle <= -kPi) angle += 2.0f * kPi;
  return angle;
}
// The absolute value picks the shorter way round, so the result lies between 0 and pi whichever
// sign the quaternion has.
float rotationAngle(const Quat& q) { return 2.0f * std::acos(std::min(1.0f, std::fabs(q.w))); }

// The host's body tracking: the body above, posed by the turns it holds (one local
// rotation per joint).
class TrackedBody {
 public:
  TrackedBody() {
    for (uint32_t i = 0; i < kBodyJoints; ++i) turns[i] = {0, 0, 0, 1};
  }
  // The record carries this object's address, which pose() casts back. The body must therefore
  // stay where it is for as long as the record is bound.
  kyxAvatar2TrackingDataContext record() { return {this, &state, &skeleton, &pose}; }
  static int32_t joint(int type) {
    for (uint32_t i = 0; i < kBodyJoints; ++i)
      if (kBody[i].type == type) return static_cast<int32_t>(i);
    return -1;
  }
  // Character-space position and rotation of the joint in the current pose.
  void characterSpace(int type, kyxAvatar2Vector3f& position, Quat& rotation) const {
    // Walks from the root down to the joint, accumulating position and rotation. An unknown type
    // yields an empty chain, and with it the origin and no rotation.
    position = {0, 0, 0};
    rotation = {0, 0, 0, 1};
    std::vector<int32_t> chain;
    // Parents are found from the joint upwards but needed from the root downwards, hence the
    // insertion at the front.
    for (int32_t j = joint(type); j >= 0; j = kBody[j].parent) chain.insert(chain.begin(), j);
    for (const int32_t j : chain) {
      // The offset is turned by the parents' rotation before the joint's own turn is multiplied
      // in. A joint's turn thus moves its children and not the joint itself.
      const kyxAvatar2Vector3f offset = rotate(rotation, {kBody[j].x, kBody[j].y, kBody[j].z});
      position = {position.x + offset.x, position.y + offset.y, position.z + offset.z};
      rotation = rotation * turns[j];
    }
  }
  // Indexed like kBody, not by joint type; go through joint(). Tests write here directly, and
  // pose() reads the values whenever it is called.
  Quat turns[kBodyJoints];

 private:
  static bool state(kyxAvatar2TrackingState* out, void*) {
    *out = {};
    out->skeletonVersion = 1;
    out->jointCount = kBodyJoints;
    return true;
  }
  static bool skeleton(kyxAvatar2TrackingSkeleton* out, void*) {
    out->forwardDirection[0] = 0;
    out->forwardDirection[1] = 0;
    out->forwardDirection[2] = -1;
    // Bounded by the count in the caller's structure as well as by the table, so neither the
    // output arrays nor kBody is overrun.
    for (uint32_t i = 0; i < out->jointCount && i < kBodyJoints; ++i) {
      out->joints[i].jointType = kBody[i].type;
      out->joints[i].parentIndex = kBody[i].parent;
      // The rest pose has no rotations and unit scale; the table's offsets alone give the body its
      // shape.
      out->restPose.transforms[i] = {{kBody[i].x, kBody[i].y, kBody[i].z}, {0, 0, 0, 1}, {1, 1, 1}};
    }
    out->restPose.state = 0;
    return true;
  }
  static bool pose(kyxAvatar2TrackingPose* out, void* context) {
    const auto* body = static_cast<const TrackedBody*>(context);
    for (uint32_t i = 0; i < out->jointCount && i < kBodyJoints; ++i) {
      // Only the rotation comes from the turns. The offsets stay those of the rest pose, so the
      // bones keep their lengths.
      const Quat& q = body->turns[i];
      out->transforms[i] = {{kBody[i].x, kBody[i].y, kBody[i].z}, {q.x, q.y, q.z, q.w}, {1, 1, 1}};
    }
    out->state = 0;
    return true;
  }
};

class TrackedRigEntity : public RigPackageAbi {
 protected:
  void SetUp() override {
    RigPackageAbi::SetUp();
    entity = rigEntity();
    ASSERT_GE(wrist, 0);
    // Kept as a member because its address is handed to the runtime in the next call; it points at
    // body, also a member.
    record = body.record();
    ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Tracking_SetBodyTrackingContext)(entity, &record), kyxAvatar2Result_Success);
    // Together with the frame inside readPose() the entity runs four tracked frames before rest is
    // taken. Rest is thus the avatar following the unturned body, not the pose it had after
    // loading.
    for (int i = 0; i < 3; ++i) frame();
    ASSERT_TRUE(readPose());
    rest = pose;
  }
  // The entity's object transforms after a frame; false without them.
  bool readPose() {
    // Reading advances the entity by a frame, so calling this twice runs two frames.
    frame();
    kyxAvatar2Pose read{};
    uint32_t version = 0;
    if (AVATAR2_EXPORT(kyxAvatar2Entity_GetPose)(entity, &read, &version) != kyxAvatar2Result_Success ||
        read.objectTransforms == nullptr)
      return false;
    // Copied out of the runtime's array, so rest survives later frames. On failure the previous
    // pose is left as it was.
    pose.assign(read.objectTransforms, read.objectTransforms + read.nodeCount);
    return true;
  }
  const kyxAvatar2Transform& node(const std::vector<kyxAvatar2Transform>& transforms, const char* name) {
    // The index is looked up in the current pose and also applied to the stored rest, which relies
    // on the node order staying the same. A missing name fails the test and falls back to node 0,
    // so that indexing continues with a valid position.
    const int32_t index = nodeIndex(entity, name);
    EXPECT_GE(index, 0) << name;
    return transforms[static_cast<std::size_t>(std::max(index, 0))];
  }
  kyxAvatar2Vector3f hipsToNeck(const std::vector<kyxAvatar2Transform>& transforms) {
    return minus(node(transforms, "Neck_jnt").position, node(transforms, "Hips_jnt").position);
  }

  kyxAvatar2EntityId entity = 0;
  TrackedBody body;
  kyxAvatar2TrackingDataContext record{};
  std::vector<kyxAvatar2Transform> rest, pose;
};

TEST_F(TrackedRigEntity, BindingTheTrackedBodyLogsNoError) {
  EXPECT_FALSE(logged("Right pose must be additive for blending")) << "the alignment offset is additive";
  for (const LogLine& line : logLines()) EXPECT_LT(line.level, 6) << line.text;
}

TEST_F(TrackedRigEntity, AForwardBendOverTheTrackedSpineBendsTheAvatarsWholeSpine) {
  kyxAvatar2Vector3f hips, neck;
  Quat unused;
  body.characterSpace(1, hips, unused);
  body.characterSpace(14, neck, unused);
  const kyxAvatar2Vector3f sourceRest = minus(neck, hips);
  // The two skeletons must already agree at rest, or the comparison after the bend would measure
  // that difference too.
  EXPECT_LT(angleBetween(hipsToNeck(rest), sourceRest), 3 * kDegree) << "at rest";
  // 30 degrees forward (toward -Z, about -X), spread over the four spine joints.
  for (const int type : kSpineTypes) body.turns[TrackedBody::joint(type)] = about(-1, 0, 0, 7.5f * kDegree);
  ASSERT_TRUE(readPose());
  ASSERT_TRUE(readPose());
  body.characterSpace(1, hips, unused);
  body.characterSpace(14, neck, unused);
  const kyxAvatar2Vector3f source = minus(neck, hips);
  EXPECT_GT(angleBetween(source, sourceRest), 10.0f * kDegree) << "the source bends";
  EXPECT_LT(angleBetween(hipsToNeck(pose), source), 3 * kDegree)
      << "avatar Hips-to-Neck turned " << angleBetween(hipsToNeck(pose), hipsToNeck(rest)) / kDegree
      << " degrees from its rest, the source's " << angleBetween(source, sourceRest) / kDegree << " avatar "
      << hipsToNeck(pose).x << "," << hipsToNeck(pose).y << "," << hipsToNeck(pose).z << " source " << source.x << ","
      << source.y << "," << source.z;
  // Each middle joint turns against its parent.
  const std::pair<const char*, const char*> spine[] = {
      {"SpineMiddle_jnt", "SpineLower_jnt"}, {"SpineUpper_jnt", "SpineMiddle_jnt"}, {"Chest_jnt", "SpineUpper_jnt"}};
  for (const auto& [joint, parent] : spine) {
    // The parent's rotation is taken out, leaving the joint's own. A spine tilted stiffly from the
    // hips would match the direction above but show no change here.
    const auto local = [&](const std::vector<kyxAvatar2Transform>& transforms) {
      return conjugate(quat(node(transforms, parent).orientation)) * quat(node(transforms, joint).orientation);
    };
    EXPECT_GT(rotationAngle(local(pose) * conjugate(local(rest))), 1.0f * kDegree) << joint << " keeps its rest rotation";
  }
}

TEST_F(TrackedRigEntity, ARollOfTheTrackedUpperArmRollsTheAvatarsUpperArm) {
  const Quat restRotation = quat(node(rest, "LeftArmUpper_jnt").orientation);
  const kyxAvatar2Vector3f restAxis =
      minus(node(rest, "LeftArmLower_jnt").position, node(rest, "LeftArmUpper_jnt").position);
  const float length = std::hypot(restAxis.x, restAxis.y, restAxis.z);
  // Scaled to unit length, as twistAbout() needs; with a longer axis the angle would come out
  // wrong.
  const kyxAvatar2Vector3f axis = {restAxis.x / length, restAxis.y / length, restAxis.z / length};
  // 60 degrees about the upper arm's own axis (-X for the left arm).
  body.turns[TrackedBody::joint(kLeftArmUpperType)] = about(-1, 0, 0, 60.0f * kDegree);
  ASSERT_TRUE(readPose());
  ASSERT_TRUE(readPose());
  // The rotation from rest to now, expressed in object space. That is the space restAxis is
  // measured in, so the twist can be read about it directly.
  const Quat turned = quat(node(pose, "LeftArmUpper_jnt").orientation) * conjugate(restRotation);
  // The sign counts: a roll of the same size the other way would read -60 degrees and fail.
  EXPECT_NEAR(twistAbout(turned, axis), 60.0f * kDegree, 3.0f * kDegree)
      << "rolled " << twistAbout(turned, axis) / kDegree << " degrees";
  // The arm's direction stays.
  EXPECT_LT(angleBetween(minus(node(pose, "LeftArmLower_jnt").position, node(pose, "LeftArmUpper_jnt").position), restAxis),
            3.0f * kDegree);
}

}  // namespace
