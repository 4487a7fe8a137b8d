#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

#include "behavior/context_base.h"
#include "rig/compiler/compiler_node.h"

namespace animation {
class Hierarchy;
class Pose;
}  // namespace animation
namespace avatar::behavior {
class BehaviorDef;
}

namespace runtime_rig {
class RigGraphRetargeter;
}

namespace runtime_rig::compiler {

class DependencyTree;

// Turns a rig graph into a retargeter for one pair of skeletons. It evaluates the graph
// once through the behaviour evaluation with its EvalContext installed: the rig nodes
// then describe themselves (links, dependencies, compile funcs) instead of computing.
// The dependency tree orders the chains, and compiling the nodes emits the commands.
// Short-lived and single-threaded.
class Compiler {
 public:
  Compiler(std::shared_ptr<const avatar::behavior::BehaviorDef> definition, const animation::Hierarchy& source,
           const animation::Hierarchy& target, std::shared_ptr<const animation::Pose> offsetPose);
  Compiler(const Compiler&) = delete;
  Compiler& operator=(const Compiler&) = delete;
  ~Compiler();

  void setVerbose(bool verbose) { verbose_ = verbose; }
  bool verbose() const { return verbose_; }
  // The filled retargeter, or null after logging why. Called once.
  std::shared_ptr<RigGraphRetargeter> compile();
  // Evaluates every sink of the graph under the compiler's context.
  bool createExecutionTree();

  // Operations the rig node types reach while they are evaluated.
  void pushNode(avatar::behavior::NodeInstance* graphNode);
  void popNode();
  void setInputDataFunc(const avatar::behavior::NodeInputLink* port, const Node::DataFunc& dataFunc);
  void clearInputDataFunc();
  void setCompileFunc(const Node::CompileFunc& compileFunc);
  // The root counts: 1 means that no graph node is being evaluated.
  std::size_t nodeStackSize() const { return nodeStack_.size(); }
  Node& currentNode() const { return *nodeStack_.back(); }
  // The node's name in the main graph definition, else "unknown_node".
  std::string nodeName(const avatar::behavior::NodeInstance* graphNode) const;

  RigGraphRetargeter& retargeter() const { return *retargeter_; }
  DependencyTree& dependencyTree() const { return *tree_; }
  Node& root() const { return *root_; }
  // The compile node of a graph node, or null when it was never entered.
  Node* findNode(const avatar::behavior::NodeInstance* graphNode) const;

 private:
  void registerTemporaries();
  void clearCompiledFlags();

  std::shared_ptr<RigGraphRetargeter> retargeter_;
  std::shared_ptr<const avatar::behavior::BehaviorDef> definition_;
  std::shared_ptr<Node> root_;
  const avatar::behavior::NodeInputLink* pendingInput_ = nullptr;
  Node::DataFunc pendingDataFunc_;
  std::deque<std::shared_ptr<Node>> nodeStack_;
  std::unordered_map<const avatar::behavior::NodeInstance*, std::shared_ptr<Node>> nodes_;
  std::unique_ptr<DependencyTree> tree_;
  bool verbose_ = false;
};

// The rig compiler's evaluation sub-context: a pointer to the compiler, placed in the
// evaluation's rig-compiler slot while the graph is walked.
class EvalContext : public avatar::behavior::ContextBase<avatar::behavior::EvalSubContexts,
                                                          avatar::behavior::EvalSubContexts::RigCompiler, EvalContext> {
 public:
  explicit EvalContext(Compiler* compiler) : compiler(compiler) {}

  void pushNode(avatar::behavior::NodeInstance* graphNode) { compiler->pushNode(graphNode); }
  void popNode() { compiler->popNode(); }
  void setInputDataFunc(const avatar::behavior::NodeInputLink* port, const Node::DataFunc& dataFunc) {
    compiler->setInputDataFunc(port, dataFunc);
  }
  void clearInputDataFunc() { compiler->clearInputDataFunc(); }
  void setOutputDataFunc(const avatar::behavior::NodeOutputLink* key, const Node::DataFunc& dataFunc) {
    compiler->currentNode().setOutput(key, nullptr, nullptr, nullptr, dataFunc);
  }
  RigGraphRetargeter* retargeter() const { return &compiler->retargeter(); }
  DependencyTree& dependencyTree() const { return compiler->dependencyTree(); }

  Compiler* compiler;
};

}  // namespace runtime_rig::compiler
