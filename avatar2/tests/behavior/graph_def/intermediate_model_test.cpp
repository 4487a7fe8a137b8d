/*
 * Edits graphs, nodes, ports and links in a BehaviorDef and checks what follows: links dropped,
 * ports grown, and link texts resolved to connections and back. The fixture gives each test a
 * fresh definition with an empty dataflow main graph. The ModelArena tests stand apart and ask the
 * arena for raw rooms to check alignment, overlap and bounds. For the bounds, HostBlocks puts a
 * recording allocator under the runtime, so a room can be compared with the blocks that are live.
 */
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "behavior/data_type.h"
#include "behavior/graph_type_def.h"
#include "behavior/link_string.h"
#include "behavior/port_limits.h"
#include "behavior/graph_def/behavior_def.h"
#include "core/memory/allocator.h"
#include "behavior_fixture.h"
#include "log_capture.h"
#include "test_nodes.h"

namespace {

using namespace avatar::behavior;
using namespace avatar::behavior::intermediate;

class IntermediateModelTest : public behavior_test::BehaviorTest {
 protected:
  void SetUp() override {
    BehaviorTest::SetUp();
    // The cast holds because the graph is asked for as Dataflow. The definition owns the graph, so
    // this plain pointer must not be used once a test has called createMainGraph again.
    main = static_cast<DataflowGraphDef*>(behavior.createMainGraph(GraphDefType::Dataflow, nullptr));
  }

  // A direction of 0 is for texts that name a link's target, and 1 for its source. A text that
  // does not parse fails the test, but the location is still returned.
  static LinkLocation at(const std::string& text, std::int32_t direction) {
    LinkLocation location;
    EXPECT_TRUE(parseLinkExpression(text, direction, location)) << text;
    return location;
  }
  // Points a sub-graph node at a graph, as the reader does.
  static void reference(NodeDef& node, IGraphDef* graph) {
    // Goes through setValue because the node's ports have to follow the new graph; a plain write
    // to value is used elsewhere, where nothing has to react. The shared pointer owns only the
    // pointer, not the graph.
    static_cast<PrimitivePropertyData&>(*node.properties[0]).setValue(std::make_shared<IGraphDef*>(graph));
  }

  BehaviorDef behavior;
  DataflowGraphDef* main = nullptr;
};

TEST_F(IntermediateModelTest, GraphsStartFromTheirTemplate) {
  // The template has no inputs and one output, so the new graph starts with just the pose output,
  // marked as coming from its type. The main graph was made with a null template and starts
  // without ports.
  GraphTypeDef animGraph{"animGraph", {}, {{"pose", dataTypeOf<std::shared_ptr<BehaviorPose>>}}};
  IGraphDef* animated = behavior.addGraph(GraphDefType::Dataflow, &animGraph, "walk");
  ASSERT_EQ(animated->graphOutputs.size(), 1u);
  EXPECT_TRUE(animated->graphOutputs[0]->fromGraphType);
  EXPECT_EQ(animated->graphOutputs[0]->connection->name, "pose");
  EXPECT_TRUE(main->graphInputs.empty());
  EXPECT_EQ(behavior.findGraph("main"), main);
  EXPECT_EQ(behavior.findGraph("walk"), animated);
  EXPECT_EQ(behavior.findGraph("run"), nullptr);

  // Takes the place of the first main graph under the same name, also when the graph type differs.
  IGraphDef* machine = behavior.createMainGraph(GraphDefType::StateMachine, nullptr);
  EXPECT_EQ(behavior.findGraph("main"), machine);
  EXPECT_EQ(machine->type, GraphDefType::StateMachine);

  // The first value under a metadata key stays; the second call changes nothing.
  behavior.addMetadata(getStringId("author"), std::string("first"));
  behavior.addMetadata(getStringId("author"), std::string("second"));
  EXPECT_EQ(std::any_cast<std::string>(behavior.metadata().at(getStringId("author"))), "first");
}

TEST_F(IntermediateModelTest, NodesHaveOneObjectPerPropertyAndPort) {
  // An unknown node type gives null and leaves the node list as it was.
  EXPECT_EQ(main->addNode("nope", "x"), nullptr);
  EXPECT_TRUE(main->nodes.empty());
  LogCapture log;
  NodeDef* node = main->addNode("oldProperties", "w");
  ASSERT_NE(node, nullptr);
  // The static casts further down rely on these kinds: property 0 is a single value with a default
  // of 2, and property 3 is an object that has an input of its own, "gate".
  ASSERT_EQ(node->properties.size(), 4u);
  EXPECT_FALSE(node->properties[0]->isArray());
  EXPECT_TRUE(node->properties[2]->isArray());
  EXPECT_TRUE(node->properties[3]->isObject());
  EXPECT_EQ(*static_cast<float*>(static_cast<PrimitivePropertyData&>(*node->properties[0]).value.get()), 2.0f);
  EXPECT_EQ(static_cast<ObjectPropertyData&>(*node->properties[3]).inputs.at(0)->name, "gate");
  EXPECT_EQ(node->inputs.size(), 2u);
  EXPECT_EQ(node->outputs.size(), 1u);
}

TEST_F(IntermediateModelTest, AMutableReferenceSourceTakesOneLink) {
  NodeDef* pose = main->addNode("poseSource", "p");
  NodeDef* blend = main->addNode("poseBlend", "b");
  EXPECT_NE(main->addConnection(*pose->outputs[0], *blend->inputs[0]), nullptr);
  LogCapture log;
  EXPECT_EQ(main->addConnection(*pose->outputs[0], *blend->inputs[1]), nullptr);
  EXPECT_TRUE(logged(log, "Output links of mutable reference type must not have more than one output connection."));
  NodeDef* source = main->addNode("floatSource", "s");
  NodeDef* sum = main->addNode("floatSum", "sum");
  // The sum's input is an array port, and links end at its elements, so these have to exist before
  // they are linked.
  InputConnection* first = sum->inputs[0]->addElement("inputs", dataTypeOf<float>);
  InputConnection* second = sum->inputs[0]->addElement("inputs", dataTypeOf<float>);
  EXPECT_NE(main->addConnection(*source->outputs[0], *first), nullptr);
  EXPECT_NE(main->addConnection(*source->outputs[0], *second), nullptr);
  // One pose link and two float links: the refused link left nothing behind, and one float output
  // may feed two inputs.
  EXPECT_EQ(main->links.size(), 3u);

  // Deleting a node removes the links of its elements; the node stays.
  main->deleteNode(sum);
  EXPECT_EQ(main->links.size(), 1u);
  EXPECT_EQ(main->nodes.size(), 4u);
}

TEST_F(IntermediateModelTest, SubGraphPortsFollowTheirGraphs) {
  IGraphDef* walk = behavior.addGraph(GraphDefType::Dataflow, nullptr, "walk");
  IGraphDef* run = behavior.addGraph(GraphDefType::Dataflow, nullptr, "run");
  walk->addGraphInput("speed", dataTypeOf<float>, "", false);
  run->addGraphInput("a", dataTypeOf<float>, "", false);
  run->addGraphInput("b", dataTypeOf<float>, "", false);
  run->addGraphOutput("pose", dataTypeOf<std::shared_ptr<BehaviorPose>>, false);
  NodeDef* node = main->addNode("subGraph", "sub");
  // The definition lists the node as soon as it is added, before it refers to any graph.
  ASSERT_EQ(behavior.subGraphNodes().size(), 1u);
  reference(*node, walk);
  ASSERT_EQ(node->inputs[0]->elements.size(), 1u);
  EXPECT_EQ(node->inputs[0]->elements[0]->name, "speed");

  // The node already refers to walk, so the new graph input shows up on it as a second element
  // without another call to reference.
  GraphInputDef* stride = walk->addGraphInput("stride", dataTypeOf<float>, "", false);
  ASSERT_EQ(node->inputs[0]->elements.size(), 2u);
  NodeDef* source = main->addNode("floatSource", "s");
  main->addConnection(*source->outputs[0], *node->inputs[0]->elements[0]);
  main->addConnection(*source->outputs[0], *node->inputs[0]->elements[1]);
  // Takes the node's second element away together with the link into it. The link into "speed" has
  // to survive and still point at the same element.
  EXPECT_TRUE(walk->deleteGraphInput(stride));
  ASSERT_EQ(node->inputs[0]->elements.size(), 1u);
  ASSERT_EQ(main->links.size(), 1u);
  EXPECT_EQ(main->links[0]->target, node->inputs[0]->elements[0].get());
  LogCapture log;
  // This input belongs to run, so walk refuses it, returns false and logs.
  EXPECT_FALSE(walk->deleteGraphInput(run->graphInputs[0].get()));
  EXPECT_TRUE(logged(log, "deleteGraphInput given graph input not in the graph input list"));

  // Pointing the node at another graph drops its links and rebuilds its ports.
  reference(*node, run);
  // The link is dropped although run also has a float input in first place: links are not carried
  // over by position or type.
  EXPECT_TRUE(main->links.empty());
  ASSERT_EQ(node->inputs[0]->elements.size(), 2u);
  EXPECT_EQ(node->inputs[0]->elements[1]->name, "b");
  ASSERT_EQ(node->outputs[0]->elements.size(), 1u);
  EXPECT_EQ(node->outputs[0]->elements[0]->dataType, dataTypeOf<std::shared_ptr<BehaviorPose>>);
}

// The sub-graph nodes of a replaced main graph are gone with it and are not touched again.
TEST_F(IntermediateModelTest, ReplacingTheMainGraphForgetsItsSubGraphNodes) {
  IGraphDef* walk = behavior.addGraph(GraphDefType::Dataflow, nullptr, "walk");
  reference(*main->addNode("subGraph", "sub"), walk);
  ASSERT_EQ(behavior.subGraphNodes().size(), 1u);
  behavior.createMainGraph(GraphDefType::Dataflow, nullptr);
  EXPECT_TRUE(behavior.subGraphNodes().empty());
  // The node that followed walk died with the old main graph. If the definition still listed it,
  // this edit would reach freed memory.
  walk->addGraphInput("speed", dataTypeOf<float>, "", false);
  EXPECT_EQ(walk->graphInputs.size(), 1u);
}

TEST_F(IntermediateModelTest, ArrayPortsGrowOnDemandUpToTheLimit) {
  NodeDef* mixer = main->addNode("mixer", "blend");
  LogCapture log;
  // The last argument allows growth: with true, the element named by the text is created when
  // missing; with false, a missing element gives null.
  InputConnection* first = main->resolveInputLink(at("blend:poses", 0), true);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(logged(log, "No link array index for link 'poses' was specified, defaulting to 0"));
  // Index 3 also creates the elements 1 and 2 below it, so the port goes from 1 element to 4.
  InputConnection* fourth = main->resolveInputLink(at("blend:poses[3]", 0), true);
  ASSERT_EQ(mixer->inputs[0]->elements.size(), 4u);
  EXPECT_EQ(fourth, mixer->inputs[0]->elements[3].get());
  EXPECT_EQ(main->resolveInputLink(at("blend:poses[6]", 0), false), nullptr);
  EXPECT_TRUE(logged(log, "The link array index 6 for link 'poses' is out-of-bounds"));
  // Indices start at 0, so with a limit of 4096 the highest is 4095. Index 4096 is refused before
  // anything grows, and the count stays at 4.
  const std::string tooFar = "blend:poses[" + std::to_string(kMaxPortArraySize) + "]";
  EXPECT_EQ(main->resolveInputLink(at(tooFar, 0), true), nullptr);
  EXPECT_TRUE(logged(log, "for link '" + tooFar + "' exceeds the limit of 4096 elements"));
  EXPECT_EQ(mixer->inputs[0]->elements.size(), 4u);
  EXPECT_NE(main->resolveInputLink(at("blend:poses[4095]", 0), true), nullptr);

  NodeDef* sub = main->addNode("subGraph", "sub");
  // Output ports grow in the same way, and a text without an index again means element 0, even
  // though this node refers to no graph yet.
  OutputConnection* output = main->resolveOutputLink(at("sub:outputs", 1), true);
  ASSERT_EQ(sub->outputs[0]->elements.size(), 1u);
  EXPECT_EQ(output, sub->outputs[0]->elements[0].get());
  EXPECT_EQ(main->resolveOutputLink(at("sub:outputs", 0), true), nullptr);  // wrong direction
}

TEST_F(IntermediateModelTest, KeyedPortsMakeOneElementAKey) {
  NodeType gate;
  gate.name = "keyedGate";
  gate.inputs.emplace_back("gates", dataTypeOf<float>, 0);
  // Setting a member offset is what makes the port keyed, so isMap is true below and the text in
  // brackets is taken as a key, not an index.
  gate.inputs.back().keyed.memberOffset = 0;
  NodeDef* node = main->addNode(gate, "g");
  InputConnection& gates = *node->inputs[0];
  ASSERT_TRUE(gates.isMap);
  EXPECT_EQ(main->resolveInputLink(at("g:gates[left]", 0), false), nullptr);
  InputConnection* left = main->resolveInputLink(at("g:gates[left]", 0), true);
  InputConnection* right = main->resolveInputLink(at("g:gates[right]", 0), true);
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_NE(left, right);
  EXPECT_EQ(left->name, "left");
  EXPECT_EQ(left->parent, &gates);
  // A known key gives back its one element whether growth is allowed or not, so resolving a text
  // twice does not add a duplicate.
  EXPECT_EQ(main->resolveInputLink(at("g:gates[left]", 0), true), left);
  EXPECT_EQ(main->resolveInputLink(at("g:gates[right]", 0), false), right);
  // Without a key the text means the port itself, unlike an array port, where it falls back to
  // element 0.
  EXPECT_EQ(main->resolveInputLink(at("g:gates", 0), false), &gates);

  NodeDef* source = main->addNode("floatSource", "s");
  ASSERT_NE(main->addConnection(*source->outputs[0], *right), nullptr);
  main->deleteNode(node);
  EXPECT_TRUE(main->links.empty());
}

// Objects of any alignment, from the reserved block and from the blocks after it.
TEST(ModelArenaTest, HandsOutAlignedRoomThatNeverOverlaps) {
  ModelArena arena;
  // Sizes run up to 300 bytes, so the reserved block is soon used up and the later rooms come from
  // further blocks.
  arena.reserve(256);
  std::vector<std::pair<std::uintptr_t, std::size_t>> taken;
  for (std::size_t i = 0; i < 600; ++i) {
    // Alignments cycle from 1 to 64 while sizes vary on their own: request 8 asks for 297 bytes at
    // alignment 2.
    const std::size_t alignment = std::size_t{1} << (i % 7);
    const std::size_t bytes = 1 + (i * 37) % 300;
    void* room = arena.resource()->allocate(bytes, alignment);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(room) % alignment, 0u) << i;
    std::memset(room, static_cast<int>(i), bytes);
    taken.emplace_back(reinterpret_cast<std::uintptr_t>(room), bytes);
  }
  // Once sorted by address, comparing neighbours is enough: each room has to begin at or after the
  // end of the one before it.
  std::sort(taken.begin(), taken.end());
  for (std::size_t i = 1; i < taken.size(); ++i) EXPECT_GE(taken[i].first, taken[i - 1].first + taken[i - 1].second);
}

// While one exists, the runtime's allocator takes its blocks from a host that keeps a
// table of the live ones: the arena's among them. The table outlives it, since a block
// made under it may go back later.
class HostBlocks {
 public:
  HostBlocks() { EXPECT_EQ(mem::setAllocator(&take, &give, nullptr, false), kyxAvatar2Result_Success); }
  ~HostBlocks() { EXPECT_EQ(mem::checkLeaks(), kyxAvatar2Result_Success); }
  HostBlocks(const HostBlocks&) = delete;
  HostBlocks& operator=(const HostBlocks&) = delete;

  // True when the whole range lies in one live block; a range across two adjoining blocks does not
  // count. A block of 64 bytes at 1000 holds 60 bytes at 1004, but not 61.
  static bool hold(const void* room, std::size_t bytes) {
    const auto at = reinterpret_cast<std::uintptr_t>(room);
    Table& live = table();
    std::lock_guard lock(live.mutex);
    return std::any_of(live.blocks.begin(), live.blocks.begin() + live.count,
                       [&](const Block& block) { return block.begin <= at && at + bytes <= block.begin + block.size; });
  }

 private:
  struct Block {
    std::uintptr_t begin;
    std::uint64_t size;
  };
  struct Table {
    std::mutex mutex;
    // A fixed array, so recording a block never allocates. A block that comes when the table is
    // full is still handed out but not recorded, and hold then says false for it.
    std::array<Block, 4096> blocks;
    std::size_t count;
  };
  static Table& table() {
    // The braces start the count at 0. All HostBlocks share the one table, so entries still live
    // pass from one to the next.
    static Table live{};
    return live;
  }
  // Called for every allocation of the runtime, the test's own included: no allocation here.
  static void* take(std::uint64_t size, void*) {
    void* block = std::malloc(size);
    Table& live = table();
    std::lock_guard lock(live.mutex);
    if (block != nullptr && live.count < live.blocks.size())
      live.blocks[live.count++] = {reinterpret_cast<std::uintptr_t>(block), size};
    return block;
  }
  static void give(void* block, void*) {
    {
      // The entry has to go before the block is freed. In the other order, another thread could be
      // given the same address and record it while the old entry still stands.
      Table& live = table();
      std::lock_guard lock(live.mutex);
      for (std::size_t i = 0; i < live.count; ++i) {
        if (live.blocks[i].begin != reinterpret_cast<std::uintptr_t>(block)) continue;
        // The last entry fills the gap, so nothing is shifted and the table keeps no order. A
        // block that is not in the table is still freed below.
        live.blocks[i] = live.blocks[--live.count];
        break;
      }
    }
    std::free(block);
  }
};

// Odd sizes leave the next room unaligned, up to the block's last bytes; the padding to
// the next alignment may then pass the block's end. Every room lies inside a block.
TEST(ModelArenaTest, EveryRoomLiesInsideABlock) {
  struct Request {
    std::size_t bytes, alignment;
  };
  struct Case {
    const char* what;
    std::vector<Request> requests;
  };
  // The order of requests matters, as each one sets the place from which the next is padded. From
  // a start aligned to 8, 4093 bytes leave the position 3 bytes short of the next multiple of 8,
  // so the room after it begins at 4096 or in another block.
  const Case cases[] = {
      {"a block filled to 1 byte from its end, then 8 at 8", {{4093, 1}, {8, 8}}},
      {"filled to 3 bytes from its end, then 16 at 16", {{4091, 1}, {16, 16}}},
      {"odd sizes at 16", {{7, 16}, {33, 16}, {4001, 16}, {15, 16}, {1, 16}, {63, 16}}},
      {"a block's last byte taken at 1", {{4094, 1}, {1, 1}}},
      {"wider than the block's own alignment", {{4090, 1}, {24, 64}, {5, 32}}},
  };
  Case mixed{"3000 mixed sizes and alignments", {}};
  // Sizes run from 1 to 997 and alignments from 1 to 16, both derived from i, so a failing request
  // can be repeated: request 3 is 394 bytes at 8.
  for (std::size_t i = 0; i < 3000; ++i) mixed.requests.push_back({1 + (i * 131) % 997, std::size_t{1} << (i % 5)});
  // Each case on a fresh arena; a room outside the blocks is not written.
  const auto take = [](const Case& c) {
    // Declared before the arena and so destroyed after it: the arena takes its blocks from this
    // host and gives them back before the leak check runs.
    const HostBlocks blocks;
    ModelArena arena;
    for (std::size_t i = 0; i < c.requests.size(); ++i) {
      const auto [bytes, alignment] = c.requests[i];
      void* room = arena.resource()->allocate(bytes, alignment);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(room) % alignment, 0u) << c.what << ", request " << i;
      // A failed ASSERT_TRUE leaves only this lambda, so the write is skipped and the next case
      // still runs.
      ASSERT_TRUE(HostBlocks::hold(room, bytes)) << c.what << ", request " << i;
      std::memset(room, 0x5a, bytes);
    }
  };
  for (const Case& c : cases) take(c);
  take(mixed);
}

TEST(ModelArenaTest, RoomTooLargeForAnyBlockIsRefused) {
  ModelArena arena;
  // The size is 8 below the largest size_t, so adding more than 8 bytes of padding or block
  // overhead would wrap round to a small number. The answer has to be bad_alloc, not a small room.
  EXPECT_THROW((void)arena.resource()->allocate(std::numeric_limits<std::size_t>::max() - 8, 8), std::bad_alloc);
}

TEST_F(IntermediateModelTest, PortsGraphPortsAndCompoundElementsResolve) {
  main->addGraphInput("speed", dataTypeOf<float>, "", false);
  main->addGraphOutput("speed", dataTypeOf<float>, false);
  // A text that starts with a colon names a port of the graph itself. Seen from inside, a link
  // ends at a graph output and starts at a graph input, so the two can share the name "speed" and
  // the direction tells them apart.
  EXPECT_EQ(main->resolveInputLink(at(":speed", 0), false), main->graphOutputs[0]->connection.get());
  EXPECT_EQ(main->resolveOutputLink(at(":speed", 1), false), main->graphInputs[0]->connection.get());

  NodeDef* source = main->addNode("floatSource", "s");
  NodeDef* sum = main->addNode("floatSum", "sum");
  // A node's name alone is enough when it has a single output.
  EXPECT_EQ(main->resolveOutputLink(at("s", 1), false), source->outputs[0].get());
  EXPECT_EQ(main->resolveOutputLink(at("sum", 1), false), nullptr);  // two outputs
  EXPECT_EQ(main->resolveInputLink(at("s", 0), false), nullptr);

  NodeDef* mixer = main->addNode("mixer", "m");
  auto& layers = static_cast<ObjectArrayPropertyData&>(*mixer->properties[0]);
  // Member 0 of each layer holds its key, so a layer can be named by that text as well as by its
  // position.
  EXPECT_EQ(layers.keyMemberIndex, 0);
  for (const char* name : {"left", "right"}) {
    ObjectPropertyData* layer = layers.addElement();
    static_cast<PrimitivePropertyData&>(*layer->members[0]).value = std::make_shared<std::string>(name);
  }
  EXPECT_EQ(main->resolveInputLink(at("m.layers[1]:gain", 0), false), layers.elements[1]->inputs[0].get());
  // "left" matches the key of layer 0, and the port name may be left out here.
  EXPECT_EQ(main->resolveInputLink(at("m.layers[left]", 0), false), layers.elements[0]->inputs[0].get());
  EXPECT_EQ(main->resolveInputLink(at("m.layers[7]:gain", 0), false), nullptr);
  // This index does not fit in 32 bits; it has to give null and not wrap round to an element that
  // exists.
  EXPECT_EQ(main->resolveInputLink(at("m.layers[99999999999]:gain", 0), false), nullptr);
  (void)sum;
}

TEST_F(IntermediateModelTest, ALinksLocationsResolveBackToItsConnections) {
  main->addGraphOutput("pose", dataTypeOf<float>, false);
  NodeDef* source = main->addNode("floatSource", "s");
  NodeDef* mixer = main->addNode("mixer", "blend");
  auto& layers = static_cast<ObjectArrayPropertyData&>(*mixer->properties[0]);
  layers.addElement();
  layers.addElement();
  InputConnection* pose = main->resolveInputLink(at("blend:poses[2]", 0), true);
  struct Case {
    OutputConnection* from;
    InputConnection* to;
    const char* toText;
  };
  // The targets cover three forms of text: an array element, a graph output, and an input inside
  // an element of an array property.
  const Case cases[] = {
      {source->outputs[0].get(), pose, "blend:poses[2]"},
      {source->outputs[0].get(), main->graphOutputs[0]->connection.get(), ":pose"},
      {mixer->outputs[0].get(), layers.elements[1]->inputs[0].get(), "blend.layers[1]:gain"},
  };
  for (const Case& c : cases) {
    LinkDef* link = main->addConnection(*c.from, *c.to);
    ASSERT_NE(link, nullptr);
    // The locations are built from the connections and then resolved with growth off, so the round
    // trip has to find the existing elements and cannot pass by making new ones.
    const LinkLocation from(*link->source, LinkLocation::kOutput);
    const LinkLocation to(*link->target, LinkLocation::kInput);
    EXPECT_EQ(to.text, c.toText);
    EXPECT_EQ(main->resolveOutputLink(from, false), c.from) << from.text;
    EXPECT_EQ(main->resolveInputLink(to, false), c.to) << to.text;
  }
  // The text is written in full, although "s" alone would resolve to the same output.
  EXPECT_EQ(LinkLocation(*source->outputs[0], LinkLocation::kOutput).text, "s:output");
}

}  // namespace
