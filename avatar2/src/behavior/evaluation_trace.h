#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/names/string_table.h"

namespace avatar::behavior {

class DataflowGraph;
class NodeInstance;

// The tree of node evaluations of one pass, with the texts of each node's values.
class NodeEvalContextEvaluationTrace {
 public:
  struct Node {
    using Text = std::pair<std::string, std::string>;  // value text, port or property name

    NodeInstance* node = nullptr;
    DataflowGraph* graph = nullptr;
    StringTable::Id name = 0;
    std::vector<std::pair<std::shared_ptr<Node>, std::int32_t>> children;  // with the input index, -1 none
    std::vector<Text> properties;
    std::vector<Text> inputs;
    std::vector<Text> outputs;
  };

  void pushNode(NodeInstance* node, DataflowGraph* graph);
  // Captures the value texts of the evaluation in progress and closes it; false when
  // none is open.
  bool popNode();
  // The root (the trace keeps its own reference); warns while evaluations are open.
  std::shared_ptr<Node> moveRootNode();
  bool empty() const { return stack_.empty(); }

 private:
  std::shared_ptr<Node> root_;
  std::vector<Node*> stack_;
};

}  // namespace avatar::behavior
