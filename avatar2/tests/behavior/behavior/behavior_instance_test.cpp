/*
 * Exercises live behaviours: creating them from definitions, telling them about asset resolvers,
 * evaluating their graphs and linking one behaviour's outputs to another's inputs. A refresh event
 * carries the resolver, and the contexts that hold pose pools and clip tables listen for it, so a
 * test usually creates the behaviour, makes a context and then refreshes. Reading an output runs
 * the graph through a short-lived evaluation context, which needs the animation context attached
 * when nodes take poses. The link tests watch the per-output link counts, which decide whether a
 * mutable output is still free.
 */
#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "../../support/minimal_behavior.h"
#include "animation/pose.h"
#include "animation/debug/debug_draw.h"
#include "behavior/animation_context.h"
#include "behavior/graph_input_node.h"
#include "behavior/node_type_registry.h"
#include "behavior_fixture.h"
#include "graph_fixture.h"
#include "log_capture.h"
#include "core/events/event_system.h"
#include "test_resolver.h"
#include "test_rigs.h"

namespace {

using namespace avatar::behavior;
using namespace behavior_test;

// Starts the event system before each test and shuts it down afterwards. A test's local
// behaviours, sinks and contexts are destroyed when its body ends, so they are gone before the
// shutdown.
class BehaviorInstanceTest : public behavior_test::BehaviorTest {
 protected:
  void SetUp() override {
    BehaviorTest::SetUp();
    events::initializeEventSystem();
  }
  void TearDown() override { events::shutdownEventSystem(); }

  // A behaviour whose main graph outputs a pose, with a named graph and clip names.
  static std::shared_ptr<const BehaviorDef> poseBehaviour(std::vector<std::string> clips = {}) {
    GraphBuild main;
    main.builder->addGraphOutput("pose", dataTypeOf<std::shared_ptr<BehaviorPose>>);
    main.node("poseSource", "p");
    // A name that begins with a colon has no node part and means the graph's own input or output,
    // here the output declared above.
    main.link("p", ":pose");
    GraphBuild named("walk");
    named.node("floatSource", "s");
    BehaviorDefBuilder builder;
    builder.addGraph(main.builder);
    builder.addGraph(named.builder);
    // Indices follow the order of the list, so tests can address the first clip as 0 and the
    // second as 1.
    for (const std::string& clip : clips) builder.assignIndex(getStringId("animClips"), getStringId(clip));
    return builder.build();
  }
};

TEST_F(BehaviorInstanceTest, ABehaviourMakesAnInstanceOfEveryGraph) {
  auto definition = poseBehaviour();
  ASSERT_TRUE(definition);
  // Starts as true so that the check below also fails if the callback does not run.
  bool graphsExisted = true;
  int owner = 0;
  // The callback gets the behaviour before its graphs exist, which lets the owner be set before
  // graph instances are made.
  auto behavior = Behavior::create(definition, [&](Behavior& made) {
    graphsExisted = made.mainGraph() != nullptr;
    made.setOwner(&owner);
  });
  ASSERT_TRUE(behavior);
  EXPECT_FALSE(graphsExisted);
  EXPECT_EQ(behavior->owner(), &owner);
  ASSERT_TRUE(behavior->mainGraph());
  EXPECT_EQ(behavior->mainGraph()->behavior(), behavior.get());
  // The main graph is held separately, so walk is the one entry here.
  EXPECT_EQ(behavior->graphs().size(), 1u);
  EXPECT_TRUE(behavior->graphs().contains(getStringId("walk")));
  EXPECT_EQ(behavior->mainGraphName(), getStringId("main"));

  bool called = false;
  // Without a definition there is nothing to hand to the callback, so it is not run and the result
  // is null.
  EXPECT_EQ(Behavior::create(nullptr, [&](Behavior&) { called = true; }), nullptr);
  EXPECT_FALSE(called);
  auto onlyMain = Behavior::create(buildBehaviorDefFromJson(test_support::kMinimalBehavior), {});
  ASSERT_TRUE(onlyMain);
  EXPECT_TRUE(onlyMain->graphs().empty());
}

TEST_F(BehaviorInstanceTest, RefreshListenersRunAtOnceAndOnEveryEvent) {
  auto behavior = Behavior::create(poseBehaviour(), {});
  auto resolver = std::make_shared<TestResolver>(animation_test::smallRig());
  int early = 0;
  auto earlySink = behavior->addRefreshAnimAssetsListener([&](const events::EventId&, const Behavior::ResolverPayload&) {
    ++early;
    return true;
  });
  // Registration calls the listener at once only when a resolver is known, so this one waits for
  // the first refresh.
  EXPECT_EQ(early, 0);  // no resolver yet
  EXPECT_TRUE(refresh(*behavior, resolver));
  EXPECT_EQ(early, 1);

  std::vector<animation::IAssetResolver*> seen;
  auto lateSink = behavior->addRefreshAnimAssetsListener(
      [&](const events::EventId&, const Behavior::ResolverPayload& payload) {
        seen.push_back(payload.get());
        return true;
      });
  // The behaviour remembers its resolver: the late listener has already been called with it,
  // before another refresh is sent.
  EXPECT_EQ(seen, std::vector<animation::IAssetResolver*>{resolver.get()});
  refresh(*behavior, resolver);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(early, 2);
  // The returned sink keeps the subscription alive. Once it is dropped, seen stays at 2 while
  // early goes on to 3.
  lateSink.reset();
  refresh(*behavior, resolver);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(early, 3);

  LogCapture log;
  // The event id is right but the payload holds an int, so the handler has to check the type and
  // refuse it instead of casting.
  const events::Event wrong(Behavior::refreshAnimAssetsEventId(), events::kExperimentalPayload, std::any(5));
  EXPECT_FALSE(behavior->handle(wrong));
  EXPECT_TRUE(logged(log, "Unexpected payload type for eventId RefreshAnimAssets"));
}

TEST_F(BehaviorInstanceTest, PosePoolsFollowTheHierarchy) {
  auto behavior = Behavior::create(poseBehaviour(), {});
  // Made before any refresh, the context has neither hierarchy nor pools, so the allocation below
  // returns null and logs both reasons.
  auto context = AnimationEvalContext::makeShared(*behavior);
  {
    LogCapture log;
    EXPECT_EQ(context->allocBehaviorPose(false), nullptr);
    EXPECT_TRUE(logged(log, "[AnimationEvalContext] allocBehaviorPose(): invalid behavior pose pool"));
    EXPECT_TRUE(logged(log, "[AnimationEvalContext] allocBehaviorPose(): hierarchy not set"));
  }
  auto rig = animation_test::smallRig();
  refresh(*behavior, std::make_shared<TestResolver>(rig));
  EXPECT_EQ(context->hierarchy(), rig);
  const auto* pools = context->behaviorPosePool();
  ASSERT_NE(pools, nullptr);

  auto additive = context->allocBehaviorPose(true);
  ASSERT_TRUE(additive);
  EXPECT_TRUE(additive->pose->additive);
  // The pose is additive already, so there is nothing to change and the call returns false.
  EXPECT_FALSE(additive->setAdditive());
  // The raw address is kept just to recognise the pose object later; it is compared and not
  // dereferenced.
  animation::Pose* kept = additive->pose.get();
  additive.reset();
  // Dropping the last reference put the pose back into the pool.
  EXPECT_EQ(pools->idleCount(), 1u);
  auto recycled = context->allocBehaviorPose(false);
  // The same pose object comes out again, with the additive flag from its earlier use cleared.
  EXPECT_EQ(recycled->pose.get(), kept);
  EXPECT_FALSE(recycled->pose->additive);

  // The same hierarchy keeps the pools; another replaces them.
  refresh(*behavior, std::make_shared<TestResolver>(rig));
  EXPECT_EQ(context->behaviorPosePool(), pools);
  // A new rig object brings new pools even while a pose from the old ones is still held in
  // recycled.
  refresh(*behavior, std::make_shared<TestResolver>(animation_test::smallRig("other")));
  EXPECT_NE(context->hierarchy(), rig);
  recycled.reset();  // from the old pool: destroyed, not recycled
  EXPECT_EQ(context->behaviorPosePool()->idleCount(), 0u);

  // A refresh without a resolver takes hierarchy and pools away, so code that uses the context has
  // to expect null from both.
  refresh(*behavior, nullptr);
  EXPECT_EQ(context->hierarchy(), nullptr);
  EXPECT_EQ(context->behaviorPosePool(), nullptr);
  EXPECT_EQ(context->posePool(), nullptr);

  // A context made for a behaviour that knows its resolver starts with pools.
  refresh(*behavior, std::make_shared<TestResolver>(rig));
  auto late = AnimationEvalContext::makeShared(*behavior);
  EXPECT_NE(late->behaviorPosePool(), nullptr);
}

TEST_F(BehaviorInstanceTest, AnEvaluationDrawsPosesFromTheAnimationContext) {
  auto behavior = Behavior::create(poseBehaviour(), {});
  auto context = AnimationEvalContext::makeShared(*behavior);
  refresh(*behavior, std::make_shared<TestResolver>(animation_test::smallRig()));
  std::shared_ptr<BehaviorPose> pose;
  {
    // The evaluation lives in an inner scope, so the checks after it show that the pose outlasts
    // the evaluation that produced it.
    NodeEvalContext evaluation(behavior, 0.0f);
    evaluation.setEvalSubContext<EvalSubContexts::Animation>(context.get());
    EXPECT_EQ(evaluation.evalSubContext<EvalSubContexts::Animation>(), context.get());
    // Sub-contexts are stored by kind: setting the animation one leaves the rig compiler's slot
    // null.
    EXPECT_EQ(evaluation.evalSubContext<EvalSubContexts::RigCompiler>(), nullptr);
    ASSERT_TRUE(readOutput(evaluation, 0, &pose));
  }
  ASSERT_TRUE(pose);
  // A reset pose has 0 here, so the 1 shows that the source node wrote into the pose.
  EXPECT_EQ(pose->pose->jointTransforms[0].translation.x, 1.0f);
}

// Shared with the test below because the draw callback is a plain function pointer: its lambda
// cannot capture, so it needs somewhere outside to record the ids.
std::vector<std::int32_t> drawnLineIds;

TEST_F(BehaviorInstanceTest, AnEvaluationBreaksOnceAtTheBreakNodeAndDrawsTheRequestedOutput) {
  auto behavior = Behavior::create(poseBehaviour(), {});
  auto context = AnimationEvalContext::makeShared(*behavior);
  refresh(*behavior, std::make_shared<TestResolver>(animation_test::smallRig()));
  DataflowGraph& graph = *behavior->mainGraph();
  NodeInstance* source = nullptr;
  // The break and draw requests name a node of the definition, which is found here by its type.
  for (const auto& node : graph.definition()->nodes())
    if (node->nodeType()->name == "poseSource") source = node.get();
  ASSERT_NE(source, nullptr);
  const auto record = [](const float*, const float*, const float*, const animation::debug::DebugLineContext* line) {
    drawnLineIds.push_back(line->lineId);
  };
  const animation::debug::DebugDrawCallbackInfo callbacks{nullptr, record, nullptr};
  animation::debug::setDebugDrawCallbackInfo(&callbacks);
  DebugTransform identity;
  // A quaternion with w 1 and a scale of 1 on each axis add no rotation or scaling to what is
  // drawn.
  identity.orientation[3] = 1.0f;
  identity.scale[0] = identity.scale[1] = identity.scale[2] = 1.0f;
  graph.setDebugBreakNode(source);
  // The 7 identifies the requester and is expected back as the id of the drawn lines; the 0 picks
  // the node's first output.
  graph.setDebugDrawRequest(7, source, 0, std::nullopt, identity, {});
  // Every call makes its own evaluation context, so the second pass runs the graph anew.
  const auto evaluate = [&] {
    NodeEvalContext evaluation(behavior, 0.0f);
    evaluation.setEvalSubContext<EvalSubContexts::Animation>(context.get());
    std::shared_ptr<BehaviorPose> pose;
    return readOutput(evaluation, 0, &pose) && pose != nullptr;
  };
  struct Pass {
    const char* what;
    bool breaks;
    bool draws;
  };
  // The break request is used up by the first pass, while the draw request stays until it is
  // cleared.
  for (const Pass& pass : {Pass{"first pass", true, true}, Pass{"second pass", false, true}}) {
    LogCapture log;
    drawnLineIds.clear();
    ASSERT_TRUE(evaluate()) << pass.what;
    EXPECT_EQ(logged(log, "Debug break on node of type 'poseSource'"), pass.breaks) << pass.what;
    EXPECT_EQ(graph.debugBreakNode(), nullptr) << "a break is served once";
    EXPECT_EQ(!drawnLineIds.empty(), pass.draws) << pass.what;
    for (const std::int32_t id : drawnLineIds) EXPECT_EQ(id, 7) << "drawn for the requesting entity";
  }
  graph.clearDebugDrawRequest();
  drawnLineIds.clear();
  ASSERT_TRUE(evaluate());
  EXPECT_TRUE(drawnLineIds.empty()) << "a cleared request draws nothing";
  // The callbacks are set outside the behaviour, so they are removed here to keep later drawing
  // away from this test's recorder.
  animation::debug::setDebugDrawCallbackInfo(nullptr);
}

TEST_F(BehaviorInstanceTest, ClipTablesResolveThroughTaggedClipRedirects) {
  auto behavior = Behavior::create(poseBehaviour({"walk", "wave"}), {});
  auto clips = AnimationBehaviorContext::makeShared(*behavior);
  ASSERT_TRUE(clips);
  ASSERT_EQ(clips->clips().size(), 2u);
  // The table exists before any resolver is known: the requested names are filled in from the
  // definition and the clips are still null.
  EXPECT_EQ(clips->clips()[0].requestedName, "walk");
  EXPECT_EQ(clips->clips()[0].clip, nullptr);

  auto resolver = std::make_shared<TestResolver>(animation_test::smallRig());
  auto walk = resolver->addClip("walk");
  auto waveLoop = resolver->addClip("waveLoop");
  auto tags = std::make_shared<animation::TaggedClip>();
  tags->animationName = "waveLoop";
  // No clip is called wave. The tagged clip under that name points to waveLoop, so resolving index
  // 1 takes two steps.
  resolver->taggedClips["wave"] = tags;
  refresh(*behavior, resolver);

  const animation::Clip* clip = nullptr;
  const animation::TaggedClip* tagged = nullptr;
  clips->getAnimClip(AnimClipIndex{0}, &clip, &tagged);
  EXPECT_EQ(clip, walk.get());
  // A clip found directly under its own name has no tagged clip, and the output pointer is set to
  // null to say so.
  EXPECT_EQ(tagged, nullptr);
  clips->getAnimClip(AnimClipIndex{1}, &clip, &tagged);
  EXPECT_EQ(clip, waveLoop.get());
  EXPECT_EQ(tagged, tags.get());
  // The entry keeps the redirected name beside the requested one.
  EXPECT_EQ(clips->clips()[1].resolvedName, "waveLoop");

  // Without a resolver nothing is resolved.
  refresh(*behavior, nullptr);
  // Both pointers still hold the earlier results, so the nulls below show that the call overwrites
  // them when nothing is resolved.
  clips->getAnimClip(AnimClipIndex{1}, &clip, &tagged);
  EXPECT_EQ(clip, nullptr);
  EXPECT_EQ(tagged, nullptr);

  auto none = AnimationBehaviorContext::makeShared(*Behavior::create(poseBehaviour(), {}));
  // A definition without clip names still gets a context, with an empty table.
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->clips().empty());
}

class BehaviorPoseTest : public BehaviorInstanceTest {
 protected:
  // Builds a pose on the shared rig with the given tags and one event per id; the event's other
  // fields do not matter to the checks.
  BehaviorPose make(BehaviorPose::FloatTags tags, std::vector<events::EventId> eventIds) {
    BehaviorPose pose;
    pose.pose = std::make_shared<animation::Pose>(rig);
    pose.floatTags = std::move(tags);
    for (events::EventId id : eventIds) pose.events.push_back({id, events::kInvalidPayload, {}, false});
    return pose;
  }
  std::shared_ptr<animation::Hierarchy> rig = animation_test::smallRig();
};

TEST_F(BehaviorPoseTest, EventsAndTagsMergeByWeight) {
  const StringTable::Id a = getStringId("a");
  const StringTable::Id b = getStringId("b");
  struct Case {
    float weight;
    bool eventsAreOthers;
    float a;
    float b;  // NaN: absent
  };
  const float absent = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {0.25f, false, 1.5f, 1.0f}, {0.5f, false, 1.0f, 2.0f}, {0.75f, true, 0.5f, 3.0f},
      {1.0f, true, absent, 4.0f}, {0.0f, false, 2.0f, absent}, {absent, false, 2.0f, absent},
  };
  for (const Case& c : cases) {
    BehaviorPose self = make({{a, 2.0f}}, {1});
    const BehaviorPose other = make({{b, 4.0f}}, {2});
    self.mergeExtraData(other, c.weight);
    EXPECT_EQ(self.events.front().eventId, c.eventsAreOthers ? 2u : 1u) << c.weight;
    // NaN marks an absent tag and does not equal itself, so it has to be tested for and not
    // compared.
    if (std::isnan(c.a)) {
      EXPECT_FALSE(self.floatTags.contains(a)) << c.weight;
    } else {
      EXPECT_FLOAT_EQ(self.floatTags.at(a), c.a) << c.weight;
    }
    if (std::isnan(c.b)) {
      EXPECT_FALSE(self.floatTags.contains(b)) << c.weight;
    } else {
      EXPECT_FLOAT_EQ(self.floatTags.at(b), c.b) << c.weight;
    }
  }
}

TEST_F(BehaviorPoseTest, BlendsResetsAndTheValueTypes) {
  BehaviorPose self = make({}, {});
  BehaviorPose other = make({}, {});
  self.pose->jointTransforms[0].translation.x = 0.0f;
  // The mask marks joint 0 as set in both poses; halfway between 0 and 2 the blend then gives 1.
  self.pose->setMask.jointMask[0] = 1;
  other.pose->jointTransforms[0].translation.x = 2.0f;
  other.pose->setMask.jointMask[0] = 1;
  EXPECT_TRUE(self.blend(other, 0.5f));
  EXPECT_FLOAT_EQ(self.pose->jointTransforms[0].translation.x, 1.0f);
  EXPECT_FALSE(self.blendAdditive(other, 0.5f));  // other is not additive

  self.floatTags[getStringId("a")] = 1.0f;
  // Reset clears the tags, the set mask and the blended transform together, which lets the pose be
  // used again.
  self.reset();
  EXPECT_TRUE(self.floatTags.empty());
  EXPECT_EQ(self.pose->setMask.jointMask[0], 0);
  EXPECT_EQ(self.pose->jointTransforms[0].translation.x, 0.0f);

  // A pose can be changed through its pointer and counts as a mutable reference; a pointer to a
  // const clip does not. Linking relies on this flag when it limits an output to one input.
  EXPECT_TRUE(dataTypeOf<std::shared_ptr<BehaviorPose>>->isMutableReference);
  EXPECT_FALSE(dataTypeOf<std::shared_ptr<const animation::Clip>>->isMutableReference);
  // A shared_ptr holds two pointers, 16 bytes on a 64-bit platform.
  EXPECT_EQ(dataTypeOf<std::shared_ptr<BehaviorPose>>->size, 16);
  // With no value to copy from, makeShared gives the type's default, and for a clip index that is
  // -1.
  const std::shared_ptr<void> index = dataTypeOf<AnimClipIndex>->makeShared(nullptr);
  EXPECT_EQ(static_cast<const AnimClipIndex*>(index.get())->index, -1);
  EXPECT_EQ(findDataType("animClip"), dataTypeOf<std::shared_ptr<const animation::Clip>>);
  EXPECT_EQ(findDataType("dataflowGraph"), dataTypeOf<std::shared_ptr<DataflowGraph>>);
  EXPECT_TRUE(findDataType("dataflowGraph")->isMutableReference);
}

// Behaviour A outputs a float and a pose; behaviours B read them through graph inputs.
class GraphInputTest : public BehaviorInstanceTest {
 protected:
  // The outputs are numbered in the order they are declared: speed is 0, pose 1 and other 2. The
  // tests below use these numbers directly, so a reordering here would break them.
  std::shared_ptr<Behavior> source() {
    GraphBuild graph;
    graph.builder->addGraphOutput("speed", dataTypeOf<float>);
    graph.builder->addGraphOutput("pose", dataTypeOf<std::shared_ptr<BehaviorPose>>);
    graph.builder->addGraphOutput("other", dataTypeOf<std::shared_ptr<BehaviorPose>>);
    graph.node<FloatSourceNode>("floatSource", "s").value = 4.0f;
    graph.node("poseSource", "p");
    graph.node("poseSource", "q");
    graph.link("s", ":speed");
    graph.link("p", ":pose");
    graph.link("q", ":other");
    return graph.behavior();
  }
  // Passes its one input straight to its one output, so reading output 0 shows what the link or
  // the value provider delivers.
  std::shared_ptr<Behavior> reader(const DataType* type) {
    GraphBuild graph;
    graph.builder->addGraphInput("in", type, "");
    graph.builder->addGraphOutput("out", type);
    graph.link(":in", ":out");
    return graph.behavior();
  }
  // Returns a reference to the graph's own counter, so each use sees the current number of links.
  std::int32_t& countOf(Behavior& behavior, std::int32_t output) {
    return behavior.mainGraph()->outputLinkCounts()[static_cast<std::size_t>(output)];
  }
};

TEST_F(GraphInputTest, TheGraphInputTypeIsRegistered) {
  const NodeType* type = findNodeType("graphInput");
  ASSERT_NE(type, nullptr);
  EXPECT_TRUE(type->inputs.empty());
  ASSERT_EQ(type->outputs.size(), 1u);
  EXPECT_EQ(type->outputs[0].name, "output");
  ASSERT_EQ(type->properties.size(), 1u);
  EXPECT_EQ(type->properties[0].name, "graphInputIndex");
  // The default of -1 names no graph input, so a node without the property set does not silently
  // read input 0.
  EXPECT_EQ(*static_cast<const std::int32_t*>(type->properties[0].defaultValue.get()), -1);
}

TEST_F(GraphInputTest, InputsLinkToOtherBehavioursAndUnlink) {
  auto a = source();
  auto b = reader(dataTypeOf<float>);
  DataflowGraph& graph = *b->mainGraph();
  float value = 0.0f;
  {
    NodeEvalContext context(b, 0.0f);
    // With neither a link nor a value provider, reading the input fails and does not give a
    // default value.
    EXPECT_FALSE(readOutput(context, 0, &value));
  }
  ASSERT_TRUE(graph.linkInputTo(b->definition()->findInputIndex("in"), a, a->definition()->findOutputIndex("speed")));
  EXPECT_EQ(countOf(*a, 0), 1);
  {
    NodeEvalContext context(b, 0.0f);
    ASSERT_TRUE(readOutput(context, 0, &value));
    EXPECT_EQ(value, 4.0f);
  }
  EXPECT_TRUE(graph.unlinkInput(0));
  EXPECT_EQ(countOf(*a, 0), 0);
  // Unlinking an unlinked input succeeds, and the count stays at 0 instead of dropping below it.
  EXPECT_TRUE(graph.unlinkInput(0));
  EXPECT_EQ(countOf(*a, 0), 0);

  // Unlinked, the input asks its value provider.
  ASSERT_TRUE(graph.setInputEvaluator(0, [](NodeEvalContext* context, const NodeOutputLink& output) {
    return context->setOutputValue(output, 9.0f);
  }));
  // A new evaluation context is used here, so the 9 comes from the provider and not from the
  // earlier evaluation's 4.
  NodeEvalContext context(b, 0.0f);
  ASSERT_TRUE(readOutput(context, 0, &value));
  EXPECT_EQ(value, 9.0f);
}

TEST_F(GraphInputTest, SelfLinksSecondMutableLinksAndUnconvertibleTypesAreRefused) {
  auto a = source();
  auto b = reader(dataTypeOf<std::shared_ptr<BehaviorPose>>);
  auto c = reader(dataTypeOf<std::shared_ptr<BehaviorPose>>);
  LogCapture log;
  EXPECT_FALSE(b->mainGraph()->linkInputTo(0, b, 0));
  EXPECT_TRUE(logged(log, "Attempted to link behavior to itself."));
  EXPECT_TRUE(b->mainGraph()->linkInputTo(0, a, 1));
  // The first reader already holds this pose output. A second one could change the same pose, so
  // the link is refused and the count checked below stays at 1.
  EXPECT_FALSE(c->mainGraph()->linkInputTo(0, a, 1));
  EXPECT_TRUE(logged(log, "Attempted to link mutable-reference graph output of type 'pose' and name 'pose' to "
                          "multiple inputs. This is not allowed."));
  EXPECT_EQ(countOf(*a, 1), 1);
  // The source has three outputs, so index 7 is out of range and gives a plain refusal.
  EXPECT_FALSE(c->mainGraph()->linkInputTo(0, a, 7));
  EXPECT_FALSE(c->mainGraph()->linkInputTo(0, a, 0));  // a float for a pose input
  // The refused conversion must leave the count alone, or output 0 would look linked with no
  // reader behind it.
  EXPECT_EQ(countOf(*a, 0), 0);
  EXPECT_FALSE(c->mainGraph()->linkInputTo(0, Behavior::create(buildBehaviorDefFromJson(test_support::kMinimalBehavior), {}), 0));
}

// A linked instance that goes gives its link back, so a fresh one can take the output.
TEST_F(GraphInputTest, AnOutputIsFreeAgainAfterItsLinkedInstanceWent) {
  auto a = source();
  auto first = reader(dataTypeOf<std::shared_ptr<BehaviorPose>>);
  ASSERT_TRUE(first->mainGraph()->linkInputTo(0, a, 2));
  EXPECT_EQ(countOf(*a, 2), 1);
  // Drops the last reference to the reader without unlinking first; the link count has to fall
  // with it.
  first.reset();
  EXPECT_EQ(countOf(*a, 2), 0);
  auto second = reader(dataTypeOf<std::shared_ptr<BehaviorPose>>);
  // This would be refused, as for any mutable output in use, if the first reader's link were still
  // counted.
  EXPECT_TRUE(second->mainGraph()->linkInputTo(0, a, 2));
  EXPECT_EQ(countOf(*a, 2), 1);
  // Relinking to another output keeps the first output counted.
  EXPECT_TRUE(second->mainGraph()->linkInputTo(0, a, 1));
  EXPECT_EQ(countOf(*a, 2), 1);
  EXPECT_EQ(countOf(*a, 1), 1);
}

}  // namespace
