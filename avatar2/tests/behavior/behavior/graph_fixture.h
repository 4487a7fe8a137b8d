/*
 * Builds a dataflow graph for a test out of node type names and link expressions, then turns it
 * into a behaviour that can run. Nodes go into one shared builder, array inputs get their size,
 * and links are made from text before the behaviour is created. A separate helper reads a graph
 * output back through an evaluation context.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "behavior/behavior.h"
#include "behavior/behavior_def_builder.h"
#include "behavior/dataflow_graph_def_builder.h"
#include "behavior/link_string.h"
#include "behavior/node_eval_context.h"
#include "behavior/node_ref.h"
#include "test_nodes.h"

namespace behavior_test {

// One graph assembled by name and link strings, then built into a behaviour.
class GraphBuild {
 public:
  explicit GraphBuild(std::string_view name = "main")
      : builder(std::make_shared<avatar::behavior::DataflowGraphDefBuilder>(avatar::behavior::getStringId(name),
                                                                            nullptr)) {}

  template <typename Node = avatar::behavior::NodeInstance>
  Node& node(std::string_view type, std::string_view name) {
    // The local shared pointer ends with this call, so the returned reference relies on the
    // builder keeping the node alive.
    std::shared_ptr<avatar::behavior::NodeInstance> made = builder->addNodeByTypeName(type, name);
    builder->forEachNodeLink(*made);
    // The cast is unchecked: Node must be the class registered under this type name, or a base of
    // it.
    return static_cast<Node&>(*made);
  }
  // Resizes an array input of a node and gives the new links their type.
  void resizeInputs(avatar::behavior::NodeInstance& node, std::int32_t count) {
    // Index 0 is fixed, so the array has to be the first input of the node type.
    avatar::behavior::NodeRef(node).resizeInputArray(0, count);
    builder->forEachNodeLink(node);
  }
  bool link(std::string_view from, std::string_view to) {
    avatar::behavior::intermediate::LinkLocation output;
    avatar::behavior::intermediate::LinkLocation input;
    // Both ends are parsed before the builder is touched, so a malformed expression gives false
    // and leaves the graph as it was.
    if (!avatar::behavior::parseLinkExpression(from, 1, output)) return false;
    if (!avatar::behavior::parseLinkExpression(to, 0, input)) return false;
    return builder->link(output, input);
  }
  std::shared_ptr<const avatar::behavior::BehaviorDef> definition() {
    avatar::behavior::BehaviorDefBuilder behavior;
    behavior.addGraph(builder);
    return behavior.build();
  }
  std::shared_ptr<avatar::behavior::Behavior> behavior() {
    return avatar::behavior::Behavior::create(definition(), {});
  }

  std::shared_ptr<avatar::behavior::DataflowGraphDefBuilder> builder;
};

// Reads graph output index as T in the context's current graph.
template <typename T>
bool readOutput(avatar::behavior::NodeEvalContext& context, std::int32_t index, T* value) {
  // Without a link at this index the result is false and value is not written.
  const avatar::behavior::NodeInputLink* link = context.graphOutputLink(index);
  return link != nullptr && context.getInputValue(*link, value);
}

}  // namespace behavior_test
