/*
 * Records which chains read and write each joint, channel and variable, and groups nodes into
 * chains while the graph is walked. Joints and channels come from the target hierarchy, while
 * variables appear when first named. Declarations apply to the current chain, which startChain()
 * and mergeChainOf() select, and reaching a node that already has another chain folds the current
 * one into it. After the walk, implicit chains are added for joints that are read but not fully
 * driven. Chains and dependencies point at each other, so both sides must change together.
 */
#include "rig/compiler/dependency_tree.h"

#include <algorithm>
#include <cstdio>

#include "animation/hierarchy.h"
#include "rig/compiler/compiler_log.h"
#include "rig/compiler/compiler_node.h"
#include "rig/compiler/rig_graph_compiler.h"

namespace runtime_rig::compiler {
namespace {

std::string pointerText(const void* pointer) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", pointer);
  return text;
}

template <typename Map>
DependencyTree::Dependency* findIn(Map& map, std::string_view name) {
  // The map's key type needs a real string here, unlike variables_, whose comparator accepts a
  // string_view directly.
  const auto found = map.find(std::string(name));
  return found != map.end() ? found->second : nullptr;
}

}  // namespace

std::string DependencyTree::Dependency::toString() const {
  std::string text = "[" + name + "] writers, " + std::to_string(writers.size()) + ", readers " +
                     std::to_string(readers.size()) + ", depends [" + name + " ";
  // Ancestors follow nearest first, so a hand below an arm below a spine lists the arm and then
  // the spine.
  for (const Dependency* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent)
    text += " -> " + ancestor->name;
  return text + "]";
}

// Both directions are stored: resolving walks from a dependency to its writers, and from a chain
// to its reads.
void DependencyTree::Chain::addWrite(Dependency& dependency) {
  writes.insert(&dependency);
  dependency.writers.insert(this);
}

void DependencyTree::Chain::addRead(Dependency& dependency) {
  reads.insert(&dependency);
  dependency.readers.insert(this);
}

void DependencyTree::Chain::merge(Chain& other) {
  for (Node* node : other.ends) ends.insert(node);
  for (Dependency* dependency : other.writes) writes.insert(dependency);
  for (Dependency* dependency : other.reads) reads.insert(dependency);
  for (Node* node : other.nodes) nodes.insert(node);
  // Every dependency of the joined sets drops the other chain and names this one; for those
  // already held, the insert changes nothing. The other chain keeps its own sets, so the caller
  // has to remap its nodes and destroy it, as mergeChainOf() does.
  for (Dependency* dependency : writes) {
    dependency->writers.erase(&other);
    dependency->writers.insert(this);
  }
  for (Dependency* dependency : reads) {
    dependency->readers.erase(&other);
    dependency->readers.insert(this);
  }
}

std::string DependencyTree::Chain::toString(const Compiler& compiler) const {
  std::string text = "[" + pointerText(this) + "] reads: [";
  for (const Dependency* dependency : reads) text += dependency->name + ", ";
  text += "] writes: [";
  for (const Dependency* dependency : writes) text += dependency->name + ", ";
  text += "] ends: [";
  for (const Node* node : ends) text += compiler.nodeName(node->graphNode()) + ", ";
  text += "] nodes: [";
  for (const Node* node : nodes) text += compiler.nodeName(node->graphNode()) + ", ";
  return text + "]";
}

// Call this before chains declare joints or channels, because they keep pointers to the elements
// cleared here.
void DependencyTree::initFromHierarchy(const animation::Hierarchy& target) {
  jointsByName_.clear();
  channelsByName_.clear();
  joints_.clear();
  channels_.clear();
  // Reserving the full count is required, not just faster: parent links and the name maps hold
  // element addresses, which a reallocation would invalidate.
  joints_.reserve(target.indexer.jointNames.size());
  channels_.reserve(target.indexer.floatNames.size());
  for (std::size_t j = 0; j < target.indexer.jointNames.size(); ++j) {
    Dependency& joint = joints_.emplace_back();
    joint.name = target.indexer.jointNames[j];
    const std::int32_t parent = j < target.parents.size() ? target.parents[j] : -1;
    // A parent is linked only if it was added earlier. With parents -1, 0, 1, joint 2 links to 1,
    // joint 1 to 0, and joint 0 has none. An index at or after the joint itself is dropped, which
    // also keeps parent walks finite.
    if (parent >= 0 && static_cast<std::size_t>(parent) < j) joint.parent = &joints_[static_cast<std::size_t>(parent)];
    // For duplicate names the first joint stays the one found by name.
    jointsByName_.try_emplace(joint.name, &joint);
  }
  for (const std::string& name : target.indexer.floatNames) {
    Dependency& channel = channels_.emplace_back();
    channel.name = name;
    channelsByName_.try_emplace(channel.name, &channel);
  }
}

DependencyTree::Dependency& DependencyTree::addVariable(std::string_view name) {
  // Adding an existing name returns the same entry with its readers and writers intact. Map
  // entries do not move, so chains may keep its address.
  Dependency& added = variables_[std::string(name)];
  added.name = std::string(name);
  return added;
}

DependencyTree::Dependency* DependencyTree::findJoint(std::string_view name) { return findIn(jointsByName_, name); }

DependencyTree::Dependency* DependencyTree::findChannel(std::string_view name) {
  return findIn(channelsByName_, name);
}

DependencyTree::Dependency* DependencyTree::findVariable(std::string_view name) {
  const auto found = variables_.find(name);
  return found != variables_.end() ? &found->second : nullptr;
}

DependencyTree::Dependency& DependencyTree::variable(std::string_view name) {
  if (Dependency* found = findVariable(name)) return *found;
  return addVariable(name);
}

// An unknown joint or channel is logged and skipped, while a declaration without a current chain
// is dropped silently. Variables never arrive as null, since variable() creates them.
void DependencyTree::declare(Dependency* dependency, std::string_view name, bool writer) {
  if (dependency == nullptr) {
    RIG_COMPILER_LOG(logger::Level::Warn, "Failed to find a dependency named %.*s to set a %s",
                     static_cast<int>(name.size()), name.data(), writer ? "writer" : "reader");
    return;
  }
  if (current_ == nullptr) return;
  if (writer) current_->addWrite(*dependency);
  else current_->addRead(*dependency);
}

void DependencyTree::setJointWriter(std::string_view name) { declare(findJoint(name), name, true); }
void DependencyTree::setJointReader(std::string_view name) { declare(findJoint(name), name, false); }
void DependencyTree::setChannelWriter(std::string_view name) {
  // Runs before the lookup, so the chain becomes a face chain even when the channel is unknown.
  setFaceChain(true);
  declare(findChannel(name), name, true);
}
void DependencyTree::setChannelReader(std::string_view name) { declare(findChannel(name), name, false); }
void DependencyTree::setVariableWriter(std::string_view name) { declare(&variable(name), name, true); }
void DependencyTree::setVariableReader(std::string_view name) { declare(&variable(name), name, false); }

void DependencyTree::setFaceChain(bool face) {
  if (current_ != nullptr) current_->face = face;
}

DependencyTree::Chain* DependencyTree::chainOf(const Node& node) const {
  const auto found = chainOfNode_.find(&node);
  return found != chainOfNode_.end() ? found->second : nullptr;
}

void DependencyTree::addNodeToCurrentChain(Node& node) {
  if (current_ == nullptr) return;
  current_->nodes.insert(&node);
  chainOfNode_[&node] = current_;
}

// A sink that already belongs to another chain continues that chain, and a current chain that is
// still set is merged into it. Clear the current chain first if the two should stay apart.
void DependencyTree::startChain(Node& sink, const Compiler& compiler) {
  if (mergeChainOf(sink, true, compiler)) {
    addNodeToCurrentChain(sink);
    return;
  }
  auto chain = std::make_unique<Chain>();
  chain->ends.insert(&sink);
  chain->nodes.insert(&sink);
  if (compiler.verbose()) {
    RIG_COMPILER_LOG(logger::Level::Info, "Creating new chain for %s, ptr = %p",
                     compiler.nodeName(sink.graphNode()).c_str(), static_cast<const void*>(chain.get()));
  }
  // The raw pointer is taken before the move; the chain itself stays at the same address when its
  // owner moves into the vector.
  current_ = chain.get();
  chains_.push_back(std::move(chain));
}

// The node's existing chain survives and becomes current, and the former current chain is
// destroyed. Pointers obtained from currentChain() must therefore be fetched again after a true
// result. With no current chain this just selects the existing one.
bool DependencyTree::mergeChainOf(Node& node, bool addToEnds, const Compiler& compiler) {
  Chain* found = chainOf(node);
  if (found == nullptr || found == current_) return false;
  if (compiler.verbose()) {
    RIG_COMPILER_LOG(logger::Level::Info, "Merging chains because node %s belongs to an existing chain \n %s",
                     compiler.nodeName(node.graphNode()).c_str(), found->toString(compiler).c_str());
  }
  Chain* merged = current_;
  current_ = found;
  if (merged != nullptr) {
    found->merge(*merged);
    if (addToEnds) found->ends.insert(&node);
    // The remapping reads the merged chain's nodes, so it has to precede the erase that deletes
    // that chain.
    for (Node* member : merged->nodes) chainOfNode_[member] = found;
    const auto owned = std::find_if(chains_.begin(), chains_.end(),
                                    [merged](const std::unique_ptr<Chain>& chain) { return chain.get() == merged; });
    if (owned != chains_.end()) chains_.erase(owned);
  }
  return true;
}

void DependencyTree::addImplicitJointChains() {
  for (auto joint = joints_.rbegin(); joint != joints_.rend(); ++joint) {
    if (joint->parent == nullptr || joint->readers.empty()) continue;
    // Only a joint with a writer and both parts driven needs nothing from its parent.
    if (!joint->writers.empty() && joint->positionDriven && joint->rotationDriven) continue;
    auto chain = std::make_unique<ImplicitJointConstraintChain>();
    chain->addRead(*joint->parent);
    chain->addWrite(*joint);
    current_ = chain.get();
    chains_.push_back(std::move(chain));
  }
}

void DependencyTree::dump(const Compiler& compiler) const {
  RIG_COMPILER_LOG(logger::Level::Info, "Dependency tree");
  RIG_COMPILER_LOG(logger::Level::Info, "Variables:");
  for (const auto& [name, variable] : variables_) {
    RIG_COMPILER_LOG(logger::Level::Info, "[%s] writers %d, readers %d", name.c_str(),
                     static_cast<int>(variable.writers.size()), static_cast<int>(variable.readers.size()));
  }
  RIG_COMPILER_LOG(logger::Level::Info, "Joints:");
  for (const Dependency& joint : joints_) {
    // Joints untouched by any chain are left out to keep the log short.
    if (joint.writers.empty() && joint.readers.empty()) continue;
    RIG_COMPILER_LOG(logger::Level::Info, "%s", joint.toString().c_str());
  }
  for (const auto& chain : chains_) RIG_COMPILER_LOG(logger::Level::Info, "Chain %s", chain->toString(compiler).c_str());
}

}  // namespace runtime_rig::compiler
