/*
 * Runs small behaviour graphs through the mixer layer nodes and checks which layer a node makes,
 * when it is replaced, and what it does to the pose. Two extra node types are registered over a
 * recording layer, so tests can read step and evaluation counts straight from the layer. The
 * adapter notes each recording layer in a list of weak pointers shared by the whole process, which
 * the fixture empties before a test, and newest() looks it up there. The remaining tests take the
 * real node types by name and inspect the layer held in the node's state. A graph is built or
 * started first, then stepped, and the outcome is read from the returned pose and lastResult.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "animation/pose_pool.h"
#include "animation/layers/hand_layer.h"
#include "animation/layers/mixer_layer.h"
#include "animation/layers/procedural_joint_layer.h"
#include "avatar_node_fixture.h"
#include "behavior/data_type.h"
#include "behavior/node_type_registry.h"
#include "log_capture.h"
#include "animation/layers/custom_hand_pose_layer.h"
#include "animation/layers/face_layer.h"
#include "animation/layers/face_pose_provider_layer.h"
#include "animation/layers/retarget_layer.h"
#include "animation/layers/skeletal_constraint_solver_layer.h"
#include "animation/service/update_component.h"

namespace {

using avatar_nodes_test::AvatarNodeTest;
using avatar_nodes_test::poseGraph;
using avatar_nodes_test::PosePtr;

// A layer that counts its steps and evaluations and puts the root at x = 10 (blended
// layers) or moves it by x = 2 (additive layers).
class RecordingLayer final : public animation::MixerLayer {
 public:
  // Blend mode 0 is treated as additive here and any other value as blended; the tests use 0 and
  // 1.
  explicit RecordingLayer(std::int32_t blendMode) : MixerLayer(0, blendMode) {}
  int steps = 0;
  int evaluations = 0;
  // Kept so that a test can compare it with the fixture's assets and see that the node passed its
  // resolver on.
  std::shared_ptr<animation::IAssetResolver> resolver;

 protected:
  // Counted apart from evaluations because the two differ at weight 0, where the layer still steps
  // but is not evaluated.
  void doStep(float) override { ++steps; }
  void doEvaluation(const animation::PoseMask*, animation::Pose& out, const animation::Pose&,
                    animation::PosePool&) override {
    ++evaluations;
    // The order matters: the root offset below is written onto the identity pose, so an additive
    // layer contributes a root offset of 2 and nothing else.
    if (blendMode() == 0) out.makeAdditiveIdentity();
    out.jointTransforms[0].translation.x = blendMode() == 0 ? 2.0f : 10.0f;
    // Marks joint 0, the root, as written; the layer claims no other joint.
    out.setMask.jointMask[0] = 1;
  }
  void doResolveAssets(const std::shared_ptr<animation::IAssetResolver>& given) override { resolver = given; }
};

// The layers the recording adapters made, newest last.
std::vector<std::weak_ptr<RecordingLayer>>& made() {
  // Weak pointers keep the list from owning a layer, so an expired entry means that the node has
  // let go of it. Entries of dead layers stay until clear(), which lets size() count creations.
  static std::vector<std::weak_ptr<RecordingLayer>> layers;
  return layers;
}

// The blend mode is a template argument because createLayer is static and has no instance to read
// it from. Each value gives a separate adapter type and with it a separate node class.
template <std::int32_t kBlendMode>
struct RecordingAdapter {
  // The entity and the resolver are ignored here; the layer gets its resolver through
  // doResolveAssets instead.
  static std::shared_ptr<animation::MixerLayer> createLayer(avatar::Entity&,
                                                            const std::shared_ptr<animation::IAssetResolver>&) {
    auto layer = std::make_shared<RecordingLayer>(kBlendMode);
    // After the return the caller holds the one strong reference, since the list adds just a weak
    // one.
    made().push_back(layer);
    return layer;
  }
};

template <std::int32_t kBlendMode>
void registerRecordingNode(const char* name) {
  using Node = animation::MixerLayerBehaviorNode<RecordingAdapter<kBlendMode>>;
  // The name given here is the "type" string by which a graph's JSON asks for this node.
  avatar::behavior::nodes::registerNodeClass<Node>(animation::mixerLayerMembers<Node>(name),
                                                        avatar::behavior::nodes::evaluateAs<Node, Node::evaluate>);
}

class MixerNodeTest : public AvatarNodeTest {
 protected:
  // GoogleTest constructs the fixture anew for each test, while the node type registry lasts for
  // the process, so call_once keeps the two names from being registered again. Clearing the list
  // makes newest() start out null.
  MixerNodeTest() {
    static std::once_flag once;
    std::call_once(once, [] {
      registerRecordingNode<1>("test_recordingMixer");
      registerRecordingNode<0>("test_additiveMixer");
    });
    made().clear();
  }
  // Null in two cases: no recording layer was made since the last clear(), or the newest one has
  // already been destroyed.
  std::shared_ptr<RecordingLayer> newest() const { return made().empty() ? nullptr : made().back().lock(); }
  // Gives -1 for a missing pose, so a comparison with the expected 10 or 2 fails instead of
  // dereferencing null.
  static float rootX(const PosePtr& pose) { return pose ? pose->pose->jointTransforms[0].translation.x : -1.0f; }

  // "test_recordingMixer" over the rest pose (linked) or over nothing.
  static std::string recording(bool linked, const char* type = "test_recordingMixer") {
    // The node is always called "mixer", which is the name that the links refer to, whatever its
    // type is.
    const std::string node = std::string(R"({"type": ")") + type + R"(", "name": "mixer"})";
    if (!linked) return poseGraph("[" + node + "]", R"([["mixer:output", ":pose"]])");
    return poseGraph(R"([{"type": "getDefaultPose", "name": "rest"}, )" + node + "]",
                     R"([["rest:outputPose", "mixer:input"], ["mixer:output", ":pose"]])");
  }
};

TEST_F(MixerNodeTest, RegistrationPutsTheEntityIdTypeFirstAndTheTypesInOrder) {
  // The sequence of this list is what the test asserts, so a new entry has to go where its type is
  // registered.
  const char* names[] = {"mixer_hands",
                         "mixer_face",
                         "mixer_mood",
                         "mixer_viseme",
                         "mixer_facePoseProvider",
                         "mixer_customHandPoseLeft",
                         "mixer_customHandPoseRight",
                         "mixer_retarget",
                         "mixer_skeletalContraintSolver",
                         "mixer_proceduralJoints",
                         "getGazeWeights",
                         "getBlinkValue",
                         "areEyePosesProvided",
                         "isFacePoseProvided",
                         "mixer_eyePoseProvider",
                         "mixer_gazeRetargetingLayer",
                         "mixer_gazeFixerLayer"};
  const auto& all = avatar::behavior::registeredNodeTypes();
  // Starting at -1 lets the first name sit at index 0. Just the relative order counts: positions
  // 4, 7, 9 pass even with other types in between, while 4, 7, 6 fail at the third name.
  std::ptrdiff_t previous = -1;
  for (const char* name : names) {
    const avatar::behavior::NodeType* type = avatar::behavior::findNodeType(name);
    ASSERT_NE(type, nullptr) << name;
    const std::ptrdiff_t at = std::find(all.begin(), all.end(), type) - all.begin();
    EXPECT_GT(at, previous) << name;
    previous = at;
  }
  EXPECT_NE(avatar::behavior::findNodeType("appPose"), nullptr);

  const avatar::behavior::DataType* entityId = avatar::behavior::findDataType("entityId");
  ASSERT_NE(entityId, nullptr);
  EXPECT_EQ(entityId->size, 4);
  EXPECT_EQ(entityId->alignment, 4);
  EXPECT_TRUE(entityId->canConvertTo(entityId));
  // Compares record addresses, because two types with equal size and alignment could still be
  // separate records.
  EXPECT_NE(entityId, avatar::behavior::findDataType("int32")) << "the id keeps a record of its own";
  const kyxAvatar2EntityId id = 1234;
  EXPECT_EQ(entityId->toString(&id), "1234");
  const kyxAvatar2EntityId same = 1234;
  EXPECT_TRUE(entityId->equals(&id, &same));
  // With no source value to copy, makeShared has to yield a zeroed id.
  EXPECT_EQ(*std::static_pointer_cast<kyxAvatar2EntityId>(entityId->makeShared(nullptr)), 0);
  // Starts at 0 so that the 1234 checked below can have come from nowhere but convertTo.
  kyxAvatar2EntityId copied = 0;
  entityId->convertTo(&id, &copied, entityId);
  EXPECT_EQ(copied, 1234);
}

TEST_F(MixerNodeTest, BeforeAssetsTheInputPassesThroughAndWithoutItNoPoseComesOut) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  struct Case {
    bool linked;
    bool withAnimation;
    bool result;
    bool pose;
  };
  // With input and animation the rest pose comes out. Taking away either the link or the animation
  // makes the evaluation return false and leaves no pose.
  const Case cases[] = {{true, true, true, true}, {false, true, false, false}, {true, false, false, false}};
  for (const Case& c : cases) {
    // No resolver is passed, so no layer is made; the newest() check at the end of the loop
    // confirms this for each case.
    ASSERT_TRUE(build(recording(c.linked), &entity));
    const PosePtr pose = step(0.1f, c.withAnimation);
    EXPECT_EQ(lastResult, c.result) << c.linked << c.withAnimation;
    EXPECT_EQ(pose != nullptr, c.pose) << c.linked << c.withAnimation;
    if (pose) {
      EXPECT_FLOAT_EQ(rootX(pose), rig->defaultPose->jointTransforms[0].translation.x);
    }
    EXPECT_EQ(newest(), nullptr);
  }
}

TEST_F(MixerNodeTest, EachRefreshMakesAFreshLayerAtFullWeightWithTheResolver) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  ASSERT_TRUE(start(recording(true), &entity));
  // Held weakly on purpose: a shared pointer here would keep the first layer alive, and the
  // expired() check after the refresh could not succeed.
  const std::weak_ptr<RecordingLayer> first = newest();
  ASSERT_FALSE(first.expired());
  EXPECT_EQ(first.lock()->weight(), 1.0f);
  EXPECT_EQ(first.lock()->resolver, assets);
  EXPECT_EQ(mixerState("test_recordingMixer").layer, first.lock());

  refresh();
  EXPECT_TRUE(first.expired()) << "the second refresh replaces the first layer";
  ASSERT_NE(newest(), nullptr);
  // Counts both creations, as the first layer's expired entry is still in the list.
  EXPECT_EQ(made().size(), 2u);

  // A behaviour that already holds a resolver makes the layer at state construction.
  made().clear();
  ASSERT_TRUE(build(recording(true), &entity, assets));
  ASSERT_NE(newest(), nullptr);
  EXPECT_EQ(newest()->weight(), 1.0f);
}

TEST_F(MixerNodeTest, TheLayerStepsAtAnyWeightAndBlendsByItsWeight) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  ASSERT_TRUE(start(recording(true), &entity));
  // Owning the layer here lets the loop set its weight and read its counters directly.
  const std::shared_ptr<RecordingLayer> layer = newest();
  const float rest = rig->defaultPose->jointTransforms[0].translation.x;
  struct Case {
    float weight;
    float rootX;
    int evaluations;
  };
  // The result is (1 - weight) * rest + weight * 10. At 0.5 that is half the rest value plus 5; at
  // 0 the rest value is left and the evaluation is skipped altogether.
  const Case cases[] = {{1.0f, 10.0f, 1}, {0.5f, 0.5f * rest + 5.0f, 1}, {0.0f, rest, 0}};
  for (const Case& c : cases) {
    layer->setWeight(c.weight);
    // The counters run on through all cases, so each case compares against their values just
    // before its own step.
    const int steps = layer->steps, evaluations = layer->evaluations;
    const PosePtr pose = step();
    EXPECT_TRUE(lastResult);
    EXPECT_NEAR(rootX(pose), c.rootX, 1e-5f) << c.weight;
    EXPECT_EQ(layer->steps, steps + 1) << c.weight;
    EXPECT_EQ(layer->evaluations, evaluations + c.evaluations) << c.weight;
  }
}

TEST_F(MixerNodeTest, AnAdditiveLayerWithoutInputAddsOntoAFreshAdditiveBase) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  // The mixer's input is left unlinked. Where no layer exists that yields no pose, but here the
  // additive layer supplies one itself.
  ASSERT_TRUE(start(recording(false, "test_additiveMixer"), &entity));
  const PosePtr pose = step();
  ASSERT_NE(pose, nullptr);
  EXPECT_TRUE(lastResult);
  // The output has to stay marked as additive, since no full pose was there for the offset to be
  // applied to.
  EXPECT_TRUE(pose->pose->additive);
  EXPECT_NEAR(rootX(pose), 2.0f, 1e-5f);
}

TEST_F(MixerNodeTest, ARefreshWithoutAnEntityKeepsTheLayerAndSaysWhy) {
  // The adapter's createLayer takes the entity by reference, so without one the node cannot call
  // it.
  ASSERT_TRUE(build(recording(true), nullptr));
  // Created before the refresh so that the refresh's message falls within the capture.
  LogCapture log;
  refresh();
  EXPECT_EQ(newest(), nullptr);
  const auto texts = log.texts(logger::Level::Critical);
  EXPECT_NE(std::find(texts.begin(), texts.end(),
                      "MixerBehaviorNodes::Cannot instantiate MixerLayerBehaviorNode without an entity assigned to the "
                      "behavior."),
            texts.end());
  const PosePtr pose = step();
  EXPECT_TRUE(lastResult) << "no layer: the input passes through";
  EXPECT_NE(pose, nullptr);
}

TEST_F(MixerNodeTest, TheAdaptersMakeTheirLayersForTheEntity) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  struct Case {
    const char* type;
    // Lambdas without captures convert to this plain function pointer. Each one uses dynamic_cast,
    // so it tests the concrete class of the layer and gives false for null.
    bool (*expected)(const animation::MixerLayer*);
  };
  const Case cases[] = {
      {"mixer_hands",
       [](const animation::MixerLayer* l) { return dynamic_cast<const animation::HandLayer*>(l) != nullptr; }},
      {"mixer_face",
       [](const animation::MixerLayer* l) { return dynamic_cast<const animation::FaceLayer*>(l) != nullptr; }},
      {"mixer_facePoseProvider",
       [](const animation::MixerLayer* l) {
         return dynamic_cast<const animation::FacePoseProviderLayer*>(l) != nullptr;
       }},
      {"mixer_retarget",
       [](const animation::MixerLayer* l) { return dynamic_cast<const animation::RetargetLayer*>(l) != nullptr; }},
      {"mixer_skeletalContraintSolver",
       [](const animation::MixerLayer* l) {
         return dynamic_cast<const animation::SkeletalConstraintSolverLayer*>(l) != nullptr;
       }},
      {"mixer_proceduralJoints",
       [](const animation::MixerLayer* l) {
         return dynamic_cast<const animation::ProceduralJointLayer*>(l) != nullptr;
       }},
  };
  for (const Case& c : cases) {
    const std::string node =
        std::string(R"([{"type": "getDefaultPose", "name": "rest"}, {"type": ")") + c.type + R"(", "name": "mixer"}])";
    ASSERT_TRUE(start(poseGraph(node, R"([["rest:outputPose", "mixer:input"], ["mixer:output", ":pose"]])"), &entity))
        << c.type;
    const animation::MixerLayerState& state = mixerState(c.type);
    ASSERT_NE(state.layer, nullptr) << c.type;
    EXPECT_TRUE(c.expected(state.layer.get())) << c.type;
    EXPECT_EQ(state.layer->order(), 0) << c.type;
    EXPECT_EQ(state.layer->weight(), 1.0f) << c.type;
    // A step with the rest pose as input has to deliver a pose from the real layer too, with no
    // tracking or host data set up.
    EXPECT_NE(step(), nullptr) << c.type;
    EXPECT_TRUE(lastResult) << c.type;
  }
}

TEST_F(MixerNodeTest, TheCustomHandNodeAndTheHostDriveOneLayer) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  auto* update = entity.getComponent<animation::UpdateComponent>();
  ASSERT_NE(update, nullptr);
  // Asking for the layer does not create it: it stays null until a node or a host call needs it.
  // Index 0 is the left hand here.
  EXPECT_EQ(update->getCustomHandPoseLayer(0), nullptr);
  ASSERT_TRUE(start(poseGraph(R"([{"type": "getDefaultPose", "name": "rest"},
                                  {"type": "mixer_customHandPoseLeft", "name": "mixer"}])",
                              R"([["rest:outputPose", "mixer:input"], ["mixer:output", ":pose"]])"),
                    &entity));
  const std::shared_ptr<animation::CustomHandPoseLayer> shared = update->getCustomHandPoseLayer(0);
  ASSERT_NE(shared, nullptr) << "the node makes the update component's layer";
  EXPECT_EQ(mixerState("mixer_customHandPoseLeft").layer, shared);
  EXPECT_EQ(shared->weight(), 1.0f);
  EXPECT_EQ(update->setCustomWristOffset(0, kyxAvatar2Transform{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}}),
            kyxAvatar2Result_Success);
  EXPECT_EQ(update->getCustomHandPoseLayer(0), shared) << "the host's calls reach the node's layer";
  // Moved away from 1 first, as otherwise the check after the refresh would pass even if the
  // weight were never set.
  shared->setWeight(0.0f);
  refresh();
  EXPECT_EQ(update->getCustomHandPoseLayer(0), shared) << "the layer survives refreshes";
  EXPECT_EQ(shared->weight(), 1.0f) << "each refresh sets its weight to 1";

  // An entity without an update component runs no layer: the input passes through.
  avatar::Entity& plain = create(0);
  ASSERT_TRUE(start(poseGraph(R"([{"type": "getDefaultPose", "name": "rest"},
                                  {"type": "mixer_customHandPoseRight", "name": "mixer"}])",
                              R"([["rest:outputPose", "mixer:input"], ["mixer:output", ":pose"]])"),
                    &plain));
  // The node's state holds no layer, yet the step below still succeeds with the rest pose.
  EXPECT_EQ(mixerState("mixer_customHandPoseRight").layer, nullptr);
  EXPECT_NE(step(), nullptr);
  EXPECT_TRUE(lastResult);
}

}  // namespace
