/*
 * Runs small behaviour graphs around an appPose node and checks what the registered host function
 * receives and how its edits reach the avatar's pose. The fixture registers hostFunction with its
 * HostCall as user data; each call records its arguments there and then lets the test's act edit
 * the pose. A test builds its JSON with appPose(), starts it for an entity, calls step() for a
 * frame, and then reads host, lastResult, errors and the captured log. Hierarchies go into a
 * registry too, so a test registers them under a name built from its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "animation/app_registries.h"
#include "avatar_node_fixture.h"
#include "behavior/string_ids.h"
#include "core/math/client_space.h"
#include "log_capture.h"
#include "rig_graph_json.h"
#include "behavior/nodes/avatar/hierarchy_app_binding.h"

namespace {

using avatar_nodes_test::AvatarNodeTest;
using avatar_nodes_test::poseGraph;
using avatar_nodes_test::PosePtr;

// What the host function saw, and what it does with the pose.
struct HostCall {
  int calls = 0;
  kyxAvatar2EntityId entity = -1;
  // Neither 0 (local) nor 1 (object), the values the tests expect, so a host that was never called
  // cannot pass for one that got a local pose.
  std::uint32_t space = 99;
  std::uint32_t viewJoints = 0;
  std::vector<kyxAvatar2Transform> seen;
  // Accepts the pose untouched unless a test replaces it; the answer is what the host function
  // returns to the node.
  std::function<bool(kyxAvatar2AppPose&)> act = [](kyxAvatar2AppPose&) { return true; };
};

// The record is complete before act runs, so calls also counts the calls that answer false or
// throw. Nothing is caught here: an exception from act travels on into the node.
bool hostFunction(kyxAvatar2EntityId entity, kyxAvatar2AppPose* pose, const kyxAvatar2AppHierarchy* hierarchy,
                  void* userData) {
  auto& call = *static_cast<HostCall*>(userData);
  ++call.calls;
  call.entity = entity;
  call.space = pose->space;
  call.viewJoints = hierarchy->jointCount;
  // Copied before act runs, so seen holds the pose as it was delivered, whatever act writes into
  // it afterwards.
  call.seen.assign(pose->joints, pose->joints + pose->jointCount);
  return call.act(*pose);
}

// Compares whole messages: a text that only contains the wanted words does not count.
bool contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Whether the node logged the text (under its source) at the level.
bool logged(const LogCapture& log, logger::Level level, const std::string& text) {
  return contains(log.texts(level), "AppPoseNode::" + text);
}

class AppPoseNodeTest : public AvatarNodeTest {
 protected:
  AppPoseNodeTest() {
    const std::string name = functionName();
    // An EXPECT, because the fatal ASSERT macros return from the enclosing function and cannot be
    // used in a constructor.
    EXPECT_TRUE(animation::registerAppPoseFunction(avatar::behavior::getStringId(name), hostFunction, &host));
  }
  // The destructor body runs before the members are destroyed, so the registration goes while the
  // host it points to still exists.
  ~AppPoseNodeTest() override { animation::unregisterAppPoseFunction(avatar::behavior::getStringId(functionName())); }
  // Unique per test: the registries are the process's.
  static std::string functionName() {
    // The constructor, the body and the destructor of a test all run while it is the current one,
    // so they get the same string. Outside a running test current_test_info() is null.
    return std::string("fn_") + testing::UnitTest::GetInstance()->current_test_info()->name();
  }

  // "appPose" over the rest pose (linked) or over nothing, with extra properties.
  static std::string appPose(const std::string& properties, bool linked = true) {
    // The properties go in after funcName as bare JSON members, without a leading comma. For
    // example "appSpace": "local" gives {"type": "appPose", "name": "app", "funcName": "fn_...",
    // "appSpace": "local"}; an empty string adds no comma either.
    const std::string node = R"({"type": "appPose", "name": "app", "funcName": ")" + functionName() + "\"" +
                             (properties.empty() ? "" : ", " + properties) + "}";
    // Without the link there is no rest node in the graph at all, and the node's inputPose stays
    // unconnected.
    if (!linked) return poseGraph("[" + node + "]", R"([["app:outputPose", ":pose"]])");
    return poseGraph(R"([{"type": "getDefaultPose", "name": "rest"}, )" + node + "]",
                     R"([["rest:outputPose", "app:inputPose"], ["app:outputPose", ":pose"]])");
  }
  // A two-joint app hierarchy under the name.
  static void registerArm(const std::string& name) {
    const char* names[2] = {"root", "tip"};
    const int32_t parents[2] = {-1, 0};
    // The tip is the root's child and rests one unit above it. The arm below only points into
    // these local arrays, so its pointers are good until this function returns.
    kyxAvatar2Transform rest[2] = {{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}}, {{0, 1, 0}, {0, 0, 0, 1}, {1, 1, 1}}};
    const kyxAvatar2AppHierarchy arm{2, names, parents, 0, nullptr, {0, 2, rest, nullptr, 0, nullptr, nullptr}};
    // A fatal failure returns from this helper alone; the calling test goes on.
    ASSERT_EQ(animation::registerAppHierarchy(avatar::behavior::getStringId(name), arm),
              animation::AppHierarchyRegistration::Registered);
  }
  std::int32_t movedJoint() const { return rig->findJointIndex("RTRig_Head"); }

  // Registered by address, so a test may replace act between two steps and the next call uses the
  // new one without a rebuilt graph.
  HostCall host;
};

TEST_F(AppPoseNodeTest, TheHostSeesTheAvatarsOwnSkeletonAndItsChangesComeBack) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  const std::int32_t head = movedJoint();
  // The index is used unchecked on pose.joints and jointTransforms below, so a joint that is not
  // found has to stop the test here.
  ASSERT_GE(head, 0);
  host.act = [head](kyxAvatar2AppPose& pose) {
    pose.joints[head].position.y += 1.0f;
    return true;
  };
  // The same edit is made in both spaces, on a freshly built behaviour each time.
  for (const char* space : {"\"appSpace\": \"local\"", "\"appSpace\": \"object\""}) {
    ASSERT_TRUE(start(appPose(space), &entity));
    const PosePtr pose = step();
    ASSERT_NE(pose, nullptr) << space;
    EXPECT_TRUE(lastResult);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(host.entity, entity.id());
    EXPECT_EQ(host.viewJoints, rig->getJointCount());
    EXPECT_EQ(pose->pose->space, animation::PoseSpace::Local) << "the output is always local";
    const bool object = std::string(space).find("object") != std::string::npos;
    EXPECT_EQ(host.space, object ? 1u : 0u);
    // Only in local space does the host's +1 land directly on the compared value: a rest y of 0.1
    // would come back as 1.1. In object space the shift is not made in the parent's frame, so the
    // local y need not grow by 1.
    if (!object) {
      EXPECT_NEAR(pose->pose->jointTransforms[head].translation.y,
                  rig->defaultPose->jointTransforms[head].translation.y + 1.0f, 1e-5f);
    }
  }
  // The avatar's hierarchy is now bound under its own name.
  const auto bound = animation::findAppHierarchyBinding(avatar::behavior::getStringId(rig->name));
  // This pointer is followed on the next line, so a missing binding must end the test.
  ASSERT_NE(bound, nullptr);
  EXPECT_EQ(bound->hierarchy, rig);
}

TEST_F(AppPoseNodeTest, TheHostCannotChangeTheJointCountAndFailuresKeepTheInputPose) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  const std::int32_t head = movedJoint();
  host.act = [head](kyxAvatar2AppPose& pose) {
    pose.joints[head].position.y += 1.0f;
    // The head is moved as well, so that an edit slipping through despite the changed count would
    // show in the output.
    pose.jointCount -= 1;
    return true;
  };
  ASSERT_TRUE(start(appPose(""), &entity));
  LogCapture log;
  const PosePtr pose = step();
  ASSERT_NE(pose, nullptr);
  // A failed conversion is reported but does not fail the evaluation: the output is still there
  // and holds the input pose.
  EXPECT_TRUE(lastResult);
  EXPECT_TRUE(logged(log, logger::Level::Critical, "Joint count cannot be changed by app."));
  EXPECT_TRUE(contains(errors, "Failed to convert from app pose: copy failed."));
  EXPECT_FLOAT_EQ(pose->pose->jointTransforms[head].translation.y,
                  rig->defaultPose->jointTransforms[head].translation.y);

  // A host that answers false, or throws, gives nothing back either.
  struct Case {
    const char* what;
    std::function<bool(kyxAvatar2AppPose&)> act;
    // Null when the case throws nothing; the log checks are then skipped and mapped is not read.
    const char* logged;
    const char* mapped;
  };
  const Case cases[] = {
      {"false",
       [head](kyxAvatar2AppPose& p) {
         p.joints[head].position.y += 1.0f;
         return false;
       },
       nullptr, nullptr},
      {"other exception", [](kyxAvatar2AppPose&) -> bool { throw std::runtime_error("host"); },
       "Captured exception on result but not out of memory", "Unknown"},
      {"out of memory", [](kyxAvatar2AppPose&) -> bool { throw std::bad_alloc(); }, "Out of memory exception",
       "OutOfMemory"},
  };
  for (const Case& c : cases) {
    host.act = c.act;
    // One capture per case, so that a message logged for an earlier case cannot satisfy this one.
    LogCapture caught;
    const PosePtr kept = step();
    ASSERT_NE(kept, nullptr) << c.what;
    EXPECT_TRUE(lastResult) << c.what;
    EXPECT_FLOAT_EQ(kept->pose->jointTransforms[head].translation.y,
                    rig->defaultPose->jointTransforms[head].translation.y)
        << c.what;
    if (c.logged == nullptr) continue;
    EXPECT_TRUE(logged(caught, logger::Level::Error, c.logged)) << c.what;
    // For the last case the full text ends in "(fn_<test name>) - OutOfMemory", and logged() puts
    // "AppPoseNode::" in front of it.
    EXPECT_TRUE(logged(caught, logger::Level::Critical,
                       "Exception thrown during appPoseNode callback (" + functionName() + ") - " + c.mapped))
        << c.what;
  }
}

TEST_F(AppPoseNodeTest, MissingFunctionsBindingsAndReproportioningAreReported) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  struct Case {
    std::string json;
    avatar::Entity* owner;
    const char* error;
  };
  // In order: a node without funcName, a hierarchy name nobody registered, reproportioning with no
  // owner, and reproportioning with an owner that has no such poses. The last two differ only in
  // the owner, which decides the message.
  const Case cases[] = {
      {poseGraph(R"([{"type": "getDefaultPose", "name": "rest"}, {"type": "appPose", "name": "app"}])",
                 R"([["rest:outputPose", "app:inputPose"], ["app:outputPose", ":pose"]])"),
       &entity, "Failed to call app pose func: function not found."},
      {appPose(R"("appHierarchy": "never_registered")"), &entity, "App hierarchy binding not found for app pose node."},
      {appPose(R"("doReproportioning": true)"), nullptr,
       "Failed to get reproportioning poses: no entity associated with behavior."},
      {appPose(R"("doReproportioning": true)"), &entity,
       "Failed to get reproportioning poses: not set on RigResolverComponent."},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(start(c.json, c.owner)) << c.error;
    // step() clears the errors before it stores those of its own pass, so the second frame passes
    // only if the node reports the problem again.
    for (int frame = 0; frame < 2; ++frame) {
      const PosePtr pose = step();
      EXPECT_NE(pose, nullptr) << c.error;
      EXPECT_TRUE(lastResult) << c.error;
      EXPECT_TRUE(contains(errors, c.error)) << c.error << " at frame " << frame;
    }
  }
  // Checked before the next part, whose step does reach the host.
  EXPECT_EQ(host.calls, 0);

  // Has to exist before start(): the bad property is reported while the behaviour is built and
  // refreshed, ahead of any step.
  LogCapture log;
  ASSERT_TRUE(start(appPose(R"("appSpace": "sideways")"), &entity));
  EXPECT_TRUE(logged(log, logger::Level::Critical, "Failed to parse 'appSpace', defaulting to local space."));
  step();
  EXPECT_EQ(host.space, 0u) << "an unknown space stays local";
}

TEST_F(AppPoseNodeTest, AnotherSkeletonNeedsTheRigGraphsAndUnregisteringKeepsResolvedNodesWorking) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  const std::string arm = "arm_" + functionName();
  registerArm(arm);
  // Linked input: the pose must be retargeted onto the arm first.
  ASSERT_TRUE(start(appPose("\"appHierarchy\": \"" + arm + "\""), &entity));
  step();
  EXPECT_TRUE(contains(errors, "Failed to convert to app pose: retargeter not set."));
  // The input cannot be converted, so the host is not called at all, rather than called with a
  // pose of the wrong skeleton.
  EXPECT_EQ(host.calls, 0);

  // Unlinked: the host gets the arm's own pooled pose; taking it back needs the other graph.
  ASSERT_TRUE(start(appPose("\"appHierarchy\": \"" + arm + "\"", false), &entity));
  step();
  EXPECT_EQ(host.calls, 1);
  EXPECT_EQ(host.viewJoints, 2u);
  EXPECT_TRUE(contains(errors, "Failed to convert from app pose: retargeter not set."));

  // The node built above has already found its binding; only nodes built after this have to look
  // the name up again.
  EXPECT_TRUE(animation::unregisterAppHierarchy(avatar::behavior::getStringId(arm)));
  step();
  EXPECT_EQ(host.calls, 2) << "a resolved node keeps its binding";
  ASSERT_TRUE(start(appPose("\"appHierarchy\": \"" + arm + "\"", false), &entity));
  step();
  // Still 2: the new node finds no binding and does not reach the host.
  EXPECT_EQ(host.calls, 2);
  EXPECT_TRUE(contains(errors, "App hierarchy binding not found for app pose node."));
}

// A rig graph whose output joints each follow one input joint wholly, keeping their
// rest offset: pairs of (input joint, output joint).
std::string followGraph(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  // For the second pair, ("RTRig_Head", "tip"), the number is 1: the nodes in1, out1 and follow1
  // are added, linked from in1:transform to follow1:in and from follow1:out to out1:transform.
  std::string nodes, links;
  int n = 0;
  for (const auto& [from, to] : pairs) {
    const std::string i = std::to_string(n++);
    // The comma operator puts both separators under the one condition; links is empty exactly when
    // nodes is.
    if (!nodes.empty()) nodes += ", ", links += ", ";
    nodes += R"({"type": "inputJoint", "name": "in)" + i + R"(", "jointName": ")" + from + R"("}, )" +
             R"({"type": "outputJoint", "name": "out)" + i + R"(", "jointName": ")" + to + R"("}, )" +
             R"({"type": "parentConstraintV2", "name": "follow)" + i + R"("})";
    links += R"(["in)" + i + R"(:transform", "follow)" + i + R"(:in"], ["follow)" + i + R"(:out", "out)" + i +
             R"(:transform"])";
  }
  return rig_test::rigGraphJson(nodes, links);
}

// With the two rig graphs of the avatar's assets compiled, a host of another skeleton
// gets the pose retargeted onto it, and what it changes comes back onto the avatar.
TEST_F(AppPoseNodeTest, TheRigGraphRouteCarriesThePoseToTheHostsSkeletonAndBack) {
  rig_test::registerRigTypes();
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  const std::string arm = "arm_" + functionName();
  registerArm(arm);
  // The keys are the names that the node's rigGraphSdkToApp and rigGraphAppToSdk properties give.
  // They must be in the assets before start() hands these to the behaviour.
  assets->rigGraphs["sdk_to_arm"] = avatar::behavior::buildBehaviorDefFromJson(
      followGraph({{"RTRig_Root", "root"}, {"RTRig_Head", "tip"}}));
  assets->rigGraphs["arm_to_sdk"] = avatar::behavior::buildBehaviorDefFromJson(
      followGraph({{"root", "RTRig_Root"}, {"tip", "RTRig_Head"}}));
  ASSERT_NE(assets->rigGraphs["sdk_to_arm"], nullptr);
  ASSERT_NE(assets->rigGraphs["arm_to_sdk"], nullptr);
  host.act = [](kyxAvatar2AppPose& pose) {
    pose.joints[1].position.y += 0.25f;  // the tip, in the arm's local space
    return true;
  };
  ASSERT_TRUE(start(appPose("\"appHierarchy\": \"" + arm +
                            "\", \"rigGraphSdkToApp\": \"sdk_to_arm\", \"rigGraphAppToSdk\": \"arm_to_sdk\""),
                    &entity));
  const PosePtr pose = step();
  ASSERT_NE(pose, nullptr);
  EXPECT_TRUE(lastResult);
  EXPECT_TRUE(errors.empty()) << errors.front();
  // Fatal, because seen stays empty without a call and seen[1] is read below.
  ASSERT_EQ(host.calls, 1);
  EXPECT_EQ(host.viewJoints, 2u);
  // At rest the tip sits where the graph put it: one up from the root, its rest offset.
  EXPECT_NEAR(host.seen[1].position.y, 1.0f, 1e-4f);
  const std::int32_t head = movedJoint();
  // Heights are compared in character space, as the head's local translation is relative to its
  // own parent and not to the root. The tip goes from 1 to 1.25, and the head is expected 0.25
  // above its own rest height.
  const float restY = animation::computeCharacterSpaceTransform(*rig->defaultPose, head).translation.y;
  EXPECT_NEAR(animation::computeCharacterSpaceTransform(*pose->pose, head).translation.y, restY + 0.25f, 1e-4f)
      << "the host's change came back onto the head";
  animation::unregisterAppHierarchy(avatar::behavior::getStringId(arm));
}

TEST_F(AppPoseNodeTest, ANameSharedWithAnotherHierarchyDoesNotBorrowItsBinding) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  const std::string twin = "twin_" + functionName();
  registerArm(twin);
  // Kept from before the node runs, to compare with the entry found at the end.
  const auto registered = animation::findAppHierarchyBinding(avatar::behavior::getStringId(twin));
  // The behaviour's hierarchy: the runtime rig's joints under the registered arm's name.
  std::vector<math::Transform> rest(rig->defaultPose->jointTransforms);
  auto own = animation::Hierarchy::create(twin, 0, rig->indexer.jointNames, rig->indexer.floatNames, rig->parents, rest,
                                          animation::PoseSpace::Local);
  ASSERT_NE(own, nullptr);
  // Replaces the fixture's assets, so it must come before start(), which refreshes the behaviour
  // with whatever assets holds.
  assets = std::make_shared<animation_test::FaceAssets>(own);
  ASSERT_TRUE(start(appPose(""), &entity));
  const PosePtr pose = step();
  ASSERT_NE(pose, nullptr);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(host.calls, 1);
  // The joint count tells the two hierarchies of this name apart: the registered arm has 2 joints,
  // this one as many as the runtime rig.
  EXPECT_EQ(host.viewJoints, own->getJointCount()) << "the node bound its own hierarchy";
  EXPECT_EQ(animation::findAppHierarchyBinding(avatar::behavior::getStringId(twin)), registered)
      << "the registry entry is left as it was";
  animation::unregisterAppHierarchy(avatar::behavior::getStringId(twin));
}

// A client whose forward axis is +z: its axes mirror the runtime's.
class MirroredAppPoseTest : public AppPoseNodeTest {
 protected:
  // Runs after the base constructor and before the test body, so the axes are in place when the
  // node is built.
  MirroredAppPoseTest() { math::client_space::setAxes({1, 0, 0}, {0, 1, 0}, {0, 0, 1}); }
};

TEST_F(MirroredAppPoseTest, TheHostSeesItsOwnAxesAndAnUntouchedPoseComesBackUnchanged) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  ASSERT_TRUE(start(appPose(""), &entity));
  const PosePtr pose = step();
  ASSERT_NE(pose, nullptr);
  ASSERT_EQ(host.calls, 1);
  const auto& input = rig->defaultPose->jointTransforms;
  for (std::size_t j = 0; j < input.size(); ++j) {
    // An input z of 0.2 is expected at the host as -0.2 and, below, back in the output as 0.2; x
    // keeps its sign.
    EXPECT_NEAR(host.seen[j].position.z, -input[j].translation.z, 1e-5f) << j;
    EXPECT_NEAR(host.seen[j].position.x, input[j].translation.x, 1e-5f) << j;
    const math::Transform& back = pose->pose->jointTransforms[j];
    EXPECT_NEAR(back.translation.z, input[j].translation.z, 1e-5f) << j;
    // q and -q are the same rotation, so the dot product may be 1 or -1; its absolute value
    // accepts both.
    EXPECT_NEAR(std::abs(glm::dot(back.rotation, input[j].rotation)), 1.0f, 1e-5f) << j;
  }
}

}  // namespace
