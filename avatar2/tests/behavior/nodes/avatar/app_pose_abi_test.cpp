/*
 * Runs host callbacks inside a behaviour graph on a loaded avatar, and checks the registration of
 * joint hierarchies. The fixture writes a graph to a temporary file, loads it onto an entity and
 * steps frames until it becomes the main behaviour. From then on the graph calls the host
 * functions, which record what they saw in a HostCalls passed as user data. The tests wait for a
 * few calls and compare the records. Callbacks and the data they point to must stay alive until
 * the entity is gone and the names are unregistered.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Behavior.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"

namespace {

constexpr const char* kWrist = "RightHandWrist_jnt";
// A quarter turn about z.
constexpr kyxAvatar2Quatf kTurned{0.0f, 0.0f, 0.70710678f, 0.70710678f};

kyxAvatar2StringView view(const char* text) { return {text, std::strlen(text)}; }

// What a host function saw.
struct HostCalls {
  int calls = 0;
  kyxAvatar2EntityId entity = 0;
  // Starts at a value other than the 0 the test expects, so a space that was never recorded cannot
  // pass.
  std::uint32_t space = 99;
  kyxAvatar2Quatf wrist{};
};

// Records the wrist's rotation and, when it turns, turns it and takes the pose back.
bool visitWrist(kyxAvatar2EntityId entity, kyxAvatar2AppPose* pose, const kyxAvatar2AppHierarchy* hierarchy,
                void* userData, bool turns) {
  // The pointer given at registration comes back here, so it must be a HostCalls that still
  // exists.
  auto& seen = *static_cast<HostCalls*>(userData);
  ++seen.calls;
  seen.entity = entity;
  seen.space = pose->space;
  // The joint is found by name, so the test does not depend on the skeleton's joint order. If the
  // name is missing, the function returns false and the wrist record stays as it was.
  for (std::uint32_t j = 0; j < hierarchy->jointCount; ++j) {
    if (std::strcmp(hierarchy->jointNames[j], kWrist) != 0) continue;
    // Recorded before the rotation is written, so the turning callback reports the pose it
    // received and not its own result.
    seen.wrist = pose->joints[j].orientation;
    if (turns) {
      pose->joints[j].orientation = kTurned;
      // One bit per joint, 32 to a word, marks the joint as set. Joint 37, for example, is bit 5
      // of word 1.
      pose->jointSetBits[j / 32] |= 1u << (j % 32);
    }
    return turns;
  }
  return false;
}

// The callback type has no room for the extra flag, so two thin functions with C linkage choose
// between turning and only looking.
extern "C" bool turnWrist(kyxAvatar2EntityId entity, kyxAvatar2AppPose* pose, const kyxAvatar2AppHierarchy* hierarchy,
                          void* userData) {
  return visitWrist(entity, pose, hierarchy, userData, true);
}

extern "C" bool seeWrist(kyxAvatar2EntityId entity, kyxAvatar2AppPose* pose, const kyxAvatar2AppHierarchy* hierarchy,
                         void* userData) {
  return visitWrist(entity, pose, hierarchy, userData, false);
}

// The default avatar loaded as a host loads it, running a behaviour file as its main
// behaviour.
class AppPoseAbi : public Avatar2Abi {
 protected:
  // Only collects the ids whose status is 1. They are passed on by frame() after its update, not
  // from inside the callback.
  static void onResource(const kyxAvatar2ResourceNotice* notice, void* context) {
    if (notice->status == 1) static_cast<std::vector<kyxAvatar2ResourceId>*>(context)->push_back(notice->resourceId);
  }
  void SetUp() override {
    Avatar2Abi::SetUp();
    kyxAvatar2InitializeInfo info = defaultInfo();
    // Added to the default flags with |= so the defaults stay in force.
    info.flags |= kyxAvatar2InitializeFlags_BehaviorSystem;
    info.resourceCallback = &AppPoseAbi::onResource;
    info.resourceContext = &ready;
    ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
  }
  // The file is removed first, then the base class tears down. The vector used as callback context
  // is a member and outlives both steps.
  void TearDown() override {
    if (!path.empty()) std::remove(path.c_str());
    Avatar2Abi::TearDown();
  }
  void frame() {
    auto runTask = AVATAR2_EXPORT(kyxAvatar2_RunTask);
    // Drains the task queue: Success and Pending both mean carry on, and any other result ends the
    // loop. Loading can then advance before the update.
    for (kyxAvatar2Result ran = runTask(); ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending;
         ran = runTask()) {
    }
    ASSERT_EQ(update(1.0f / 60.0f), kyxAvatar2Result_Success);
    // Reports the resources collected so far as ready to render, then empties the list so that
    // none is reported twice.
    for (kyxAvatar2ResourceId id : ready) AVATAR2_EXPORT(kyxAvatar2Asset_ResourceReadyToRender)(id);
    ready.clear();
  }
  // A default avatar entity whose main behaviour is the JSON, loaded through "file://".
  kyxAvatar2EntityId avatarRunning(const std::string& behaviour) {
    // The process id keeps test processes running at the same time from overwriting each other's
    // file. The path is stored in the fixture so that TearDown can delete it.
    path = "/tmp/avatar2_app_pose_abi_" + std::to_string(getpid()) + ".behavior";
    FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file == nullptr) return 0;
    std::fwrite(behaviour.data(), 1, behaviour.size(), file);
    std::fclose(file);
    kyxAvatar2EntityCreateInfo create{};
    create.features = kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Animation |
                      kyxAvatar2EntityFeatures_BehaviorSystem | kyxAvatar2EntityFeature_LoadDefaultModel |
                      kyxAvatar2EntityFeature_DefaultAnimationPackages;
    kyxAvatar2EntityId entity = 0;
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Create)(&create, &entity), kyxAvatar2Result_Success);
    const kyxAvatar2EntityLoadSettings settings = AVATAR2_EXPORT(kyxAvatar2Entity_DefaultLoadSettings)();
    kyxAvatar2RequestId request = 0;
    const std::string uri = "file://" + path;
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_LoadUri)(entity, uri.c_str(), &settings, &request),
              kyxAvatar2Result_Success);
    const std::string name = uri.substr(0, uri.size() - std::strlen(".behavior"));
    kyxAvatar2Result made = kyxAvatar2Result_NotFound;
    // Loading takes a number of frames, so setting the main behaviour is retried after each one
    // until it succeeds. The limit of 600 frames is 10 s of simulated time.
    for (int i = 0; i < 600 && made != kyxAvatar2Result_Success; ++i) {
      frame();
      made = AVATAR2_EXPORT(kyxAvatar2Behavior_SetMainBehavior)(entity, name.c_str());
    }
    EXPECT_EQ(made, kyxAvatar2Result_Success);
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Behavior_SetBehaviorSystemEnabled)(entity, true), kyxAvatar2Result_Success);
    return entity;
  }
  // Runs frames until the host was called a few times.
  void runUntilCalled(const HostCalls& host) {
    // Returns without an error when the 600 frames run out, so the caller has to check the count
    // itself.
    for (int i = 0; i < 600 && host.calls < 3; ++i) frame();
  }

  std::vector<kyxAvatar2ResourceId> ready;
  std::string path;
};

TEST_F(AppPoseAbi, TheHostFunctionsOfAppPoseNodesSeeTheAvatarAndTheirChangesGoOn) {
  // The first node turns the wrist; the second sees what came back.
  HostCalls turn;
  HostCalls seen;
  auto registerFunc = AVATAR2_EXPORT(kyxAvatar2Prototype_Behavior_RegisterPoseNodeFunc);
  ASSERT_EQ(registerFunc(view("abi_turn_wrist"), &turnWrist, &turn), kyxAvatar2Result_Success);
  ASSERT_EQ(registerFunc(view("abi_see_wrist"), &seeWrist, &seen), kyxAvatar2Result_Success);
  // Names are unique: the same function under the same name is refused, even with different user
  // data.
  EXPECT_EQ(registerFunc(view("abi_turn_wrist"), &turnWrist, nullptr), kyxAvatar2Result_AlreadyExists);
  // The rest pose passes through the turning node and then the seeing node before it leaves the
  // graph as its output. Each function name must match one registered above.
  const kyxAvatar2EntityId entity = avatarRunning(
      R"({"graphs": [{"type": "dataflow", "outputs": [{"name": "pose", "type": "pose"}],
          "nodes": [{"type": "getDefaultPose", "name": "rest"},
                    {"type": "appPose", "name": "turn", "funcName": "abi_turn_wrist", "appSpace": "local"},
                    {"type": "appPose", "name": "see", "funcName": "abi_see_wrist", "appSpace": "local"}],
          "links": [["rest:outputPose", "turn:inputPose"], ["turn:outputPose", "see:inputPose"],
                    ["see:outputPose", ":pose"]]}]})");
  runUntilCalled(seen);
  ASSERT_GT(turn.calls, 0);
  // Both nodes lie on the one path to the output, so they run equally often.
  EXPECT_EQ(turn.calls, seen.calls);
  EXPECT_EQ(turn.entity, entity);
  EXPECT_EQ(turn.space, 0u);
  // Later calls overwrite the record, so this holds only if each evaluation starts again from the
  // rest pose and not from the last turned one.
  EXPECT_GT(std::abs(turn.wrist.z - kTurned.z), 0.01f) << "the rest pose is not the turned one";
  EXPECT_NEAR(seen.wrist.z, kTurned.z, 1e-4f) << "the host's change came back into the graph";
  EXPECT_NEAR(seen.wrist.w, kTurned.w, 1e-4f);
  // The HostCalls records are locals and vanish when this body ends, before TearDown. Destroying
  // the entity and unregistering the functions here leaves nothing that could call back into them.
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Destroy)(entity), kyxAvatar2Result_Success);
  auto unregister = AVATAR2_EXPORT(kyxAvatar2Prototype_Behavior_UnregisterPoseNode);
  EXPECT_EQ(unregister(view("abi_turn_wrist")), kyxAvatar2Result_Success);
  EXPECT_EQ(unregister(view("abi_see_wrist")), kyxAvatar2Result_Success);
}

TEST_F(AppPoseAbi, HierarchyRecordsWithMissingNamesAreRefused) {
  auto registerHierarchy = AVATAR2_EXPORT(kyxAvatar2Prototype_Behavior_RegisterHierarchy);
  const char* names[2] = {"root", nullptr};
  int32_t parents[2] = {-1, 0};
  kyxAvatar2Transform rest[2] = {{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}}, {{0, 1, 0}, {0, 0, 0, 1}, {1, 1, 1}}};
  // The record points at the arrays above, so changing names[1] later also changes what the next
  // registration reads. Joint 0 is the root with parent -1, and joint 1 hangs from it.
  kyxAvatar2AppHierarchy hierarchy{2, names, parents, 0, nullptr, {0, 2, rest, nullptr, 0, nullptr, nullptr}};
  EXPECT_EQ(registerHierarchy(view("abi_arm"), &hierarchy), kyxAvatar2Result_BadParameter);
  names[1] = "tip";
  // Claims one float channel while the pointer to the float names is null. With a count of 0 the
  // same null pointer is accepted below.
  hierarchy.floatCount = 1;
  EXPECT_EQ(registerHierarchy(view("abi_arm"), &hierarchy), kyxAvatar2Result_BadParameter) << "no float names";
  hierarchy.floatCount = 0;
  // Succeeding under the same name shows that the two refused calls did not reserve it. The next
  // attempt is the first to find it taken.
  EXPECT_EQ(registerHierarchy(view("abi_arm"), &hierarchy), kyxAvatar2Result_Success);
  EXPECT_EQ(registerHierarchy(view("abi_arm"), &hierarchy), kyxAvatar2Result_AlreadyExists);
  EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Prototype_Behavior_UnregisterHierarchy)(view("abi_arm")),
            kyxAvatar2Result_Success);
}

}  // namespace
