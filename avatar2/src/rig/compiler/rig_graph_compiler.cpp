/*
 * Walks a rig graph once to record how its nodes depend on one another, then turns that record
 * into a retargeter's command list. While a sink is evaluated, nodeStack_ mirrors the path from
 * the root to the current node, and a node that enters is linked to the one on top. The order is
 * fixed: temporaries, sinks, implicit joint chains, the cycle check, chain assembly, and last the
 * compile of the root. If the walk, the cycle check or the assembly fails, the result is null.
 */
#include "rig/compiler/rig_graph_compiler.h"

#include <string_view>
#include <unordered_set>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "behavior/behavior.h"
#include "behavior/behavior_def.h"
#include "behavior/node_eval_context.h"
#include "behavior/node_type.h"
#include "behavior/string_ids.h"
#include "core/memory/allocator.h"
#include "rig/rig_graph_retargeter.h"
#include "rig/compiler/compiler_log.h"
#include "rig/compiler/dependency_tree.h"
#include "rig/nodes/rig_variable_nodes.h"

namespace runtime_rig::compiler {
namespace {

using avatar::behavior::NodeInstance;

// The node types the walk starts from, in the graph's node order. Float variables are
// not among them: they are evaluated only when something reads them.
const std::unordered_set<std::string_view>& sinkTypeNames() {
  // Never destroyed, outside the leak check of the start-up that first compiles.
  static const std::unordered_set<std::string_view>* const names = [] {
    // The scope has to be open while the set and its elements are allocated, so it precedes the
    // new.
    mem::UntrackedScope untracked;
    return new std::unordered_set<std::string_view>{"outputJoint", "TransformVariable", "Vec4Variable",
                                                    "outputChannel"};
  }();
  return *names;
}

}  // namespace

// The root stands for no graph node, hence the null: it is the reader to which the sinks are
// linked.
Compiler::Compiler(std::shared_ptr<const avatar::behavior::BehaviorDef> definition, const animation::Hierarchy& source,
                   const animation::Hierarchy& target, std::shared_ptr<const animation::Pose> offsetPose)
    : retargeter_(std::make_shared<RigGraphRetargeter>(source, target, std::move(offsetPose))),
      definition_(std::move(definition)),
      root_(std::make_shared<Node>(nullptr)),
      tree_(std::make_unique<DependencyTree>()) {
  retargeter_->clearCommands();
  tree_->initFromHierarchy(target);
}

// Defined here because the header only forward declares DependencyTree, and unique_ptr needs the
// complete type to delete it.
Compiler::~Compiler() = default;

Node* Compiler::findNode(const NodeInstance* graphNode) const {
  const auto found = nodes_.find(graphNode);
  return found != nodes_.end() ? found->second.get() : nullptr;
}

std::string Compiler::nodeName(const NodeInstance* graphNode) const {
  if (definition_ && definition_->mainGraphDef()) {
    const auto& graph = *definition_->mainGraphDef();
    const std::int32_t index = graph.indexOfNode(graphNode);
    if (index >= 0 && static_cast<std::size_t>(index) < graph.nodeNames().size()) {
      const std::string_view name = avatar::behavior::stringOf(graph.nodeNames()[static_cast<std::size_t>(index)]);
      if (!name.empty()) return std::string(name);
    }
  }
  return "unknown_node";
}

// With the stack at [root], entering sink A starts a chain and links A to the root; while A is on
// top, entering B merges B's chain, adds B to the current one and links B to A. A node reached by
// a second reader reuses its entry, so it gathers links instead of being duplicated.
void Compiler::pushNode(NodeInstance* graphNode) {
  std::shared_ptr<Node>& entry = nodes_[graphNode];
  if (!entry) entry = std::make_shared<Node>(graphNode);
  Node& node = *entry;
  if (nodeStack_.size() == 1) {
    tree_->clearCurrentChain();
    tree_->startChain(node, *this);
  } else {
    tree_->mergeChainOf(node, false, *this);
    tree_->addNodeToCurrentChain(node);
  }
  // An offer belongs to one input: while one is pending, a node that is not that input's source is
  // not linked.
  if (pendingInput_ == nullptr || pendingInput_->sourceNode == graphNode)
    nodeStack_.back()->linkProducer(node, pendingInput_, pendingDataFunc_);
  nodeStack_.push_back(entry);
  // The offer is spent here; left pending, it would be taken for the first read that this node
  // makes itself.
  clearInputDataFunc();
}

// The root stays at the bottom, so currentNode() has something to return even after an extra pop.
void Compiler::popNode() {
  if (nodeStack_.size() > 1) nodeStack_.pop_back();
}

void Compiler::setInputDataFunc(const avatar::behavior::NodeInputLink* port, const Node::DataFunc& dataFunc) {
  pendingInput_ = port;
  pendingDataFunc_ = dataFunc;
}

void Compiler::clearInputDataFunc() {
  pendingInput_ = nullptr;
  pendingDataFunc_ = nullptr;
}

void Compiler::setCompileFunc(const Node::CompileFunc& compileFunc) { currentNode().setCompileFunc(compileFunc); }

void Compiler::registerTemporaries() {
  const auto registerIn = [this](const avatar::behavior::DataflowGraphDef& graph) {
    for (const std::shared_ptr<NodeInstance>& node : graph.nodes()) {
      if (auto* variable = dynamic_cast<ITemporaryVarNode*>(node.get())) variable->registerTemporary(*retargeter_);
    }
  };
  registerIn(*definition_->mainGraphDef());
  for (const auto& [name, graph] : definition_->graphDefs()) {
    // A main graph that is also listed among the definitions is skipped, so its variables are
    // registered once.
    if (graph && graph != definition_->mainGraphDef()) registerIn(*graph);
  }
}

void Compiler::clearCompiledFlags() {
  root_->clearCompiled();
  for (auto& [graphNode, node] : nodes_) node->clearCompiled();
}

bool Compiler::createExecutionTree() {
  if (!definition_ || !definition_->mainGraphDef()) return false;
  std::shared_ptr<avatar::behavior::Behavior> behavior = avatar::behavior::Behavior::create(definition_, {});
  if (!behavior) return false;
  avatar::behavior::NodeEvalContext context(behavior, 0.0f);
  // A second reader has to enter the producer again, since pushNode is what records its link; a
  // cached value would skip that.
  context.setLinkValueCaching(false);
  registerTemporaries();
  EvalContext evalContext(this);
  context.setEvalSubContext<avatar::behavior::EvalSubContexts::RigCompiler>(&evalContext);
  nodeStack_.clear();
  nodeStack_.push_back(root_);
  const auto sinks = definition_->mainGraphDef()->findNodesByTypeNames(sinkTypeNames());
  clearCompiledFlags();
  for (const std::shared_ptr<NodeInstance>& sink : sinks) {
    // Each sink needs the root alone on the stack, or pushNode would attach it to a leftover node
    // instead of starting a chain.
    if (nodeStack_.size() != 1) {
      RIG_COMPILER_LOG(logger::Level::Critical,
                       "Node stack must contain the root node only, if not that means a bad graph");
      return false;
    }
    clearInputDataFunc();
    sink->nodeType()->evaluate(&context, sink.get());
  }
  if (verbose_) tree_->dump(*this);
  return true;
}

std::shared_ptr<RigGraphRetargeter> Compiler::compile() {
  if (!createExecutionTree()) {
    RIG_COMPILER_LOG(logger::Level::Critical, "Failed to create an execution tree from the graph");
    return nullptr;
  }
  tree_->addImplicitJointChains();
  // Checked before assembly, because chains that depend on each other have no order to be
  // assembled in. The two lists are fresh for each joint.
  for (DependencyTree::Dependency& joint : tree_->joints()) {
    std::vector<DependencyTree::Dependency*> visited;
    std::vector<DependencyTree::Chain*> seen;
    if (tree_->findCircularDependency(joint, visited, seen, *this)) {
      RIG_COMPILER_LOG(logger::Level::Critical, "Detected a circular dependency");
      return nullptr;
    }
  }
  clearCompiledFlags();
  if (!tree_->assembleChains(*this)) {
    RIG_COMPILER_LOG(logger::Level::Critical, "Failed to assemble");
    return nullptr;
  }
  root_->compile(*this);
  if (verbose_) retargeter_->logCommandList();
  return retargeter_;
}

}  // namespace runtime_rig::compiler
