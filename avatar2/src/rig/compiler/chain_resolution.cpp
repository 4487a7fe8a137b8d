/*
 * Turns the chains' read and write sets into an execution order by depth-first recursion: a chain
 * resolves its reads, a read resolves its writers, and a chain executes on the way back. The
 * resolved flags record progress, and the visiting set holds the chains on the current path. A
 * chain that cannot resolve yet is queued again, until a whole round without success is reported
 * as a failure. Implicit joint chains pass through the same recursion but emit a constraint
 * themselves instead of compiling end nodes.
 */
#include <algorithm>

#include "rig/rig_graph_retargeter.h"
#include "rig/compiler/compiler_log.h"
#include "rig/compiler/compiler_node.h"
#include "rig/compiler/dependency_tree.h"
#include "rig/compiler/rig_graph_compiler.h"

// Ordering the chains: a chain executes once every chain writing what it reads has.
namespace runtime_rig::compiler {

// A dependency without writers resolves at once, so unwritten inputs never hold a chain back.
bool DependencyTree::Dependency::resolve(Compiler& compiler, OrderedSet<Chain>& visiting) {
  if (resolved) return true;
  for (Chain* writer : writers) {
    // A writer on the current path cannot be entered again, or the recursion would not end. It is
    // accepted when the other writers are resolved: a chain that both reads and writes a joint
    // passes if it is the sole writer, but has to wait while a second writer is still unresolved.
    if (visiting.contains(writer)) {
      const bool othersResolved = std::all_of(writers.begin(), writers.end(), [&](const Chain* other) {
        return other == writer || other->resolved;
      });
      if (!othersResolved) return false;
    } else if (!writer->resolve(compiler, visiting)) {
      return false;
    }
  }
  resolved = true;
  return true;
}

bool DependencyTree::Chain::resolve(Compiler& compiler, OrderedSet<Chain>& visiting) {
  if (resolved) return true;
  visiting.insert(this);
  for (Dependency* dependency : reads) {
    if (!dependency->resolve(compiler, visiting)) {
      visiting.erase(this);
      return false;
    }
  }
  // The results are ignored on purpose of order, not success: this chain is still in visiting, so
  // a dependency it alone writes becomes resolved here, while one with another unresolved writer
  // may stay open without stopping this chain.
  for (Dependency* dependency : writes) dependency->resolve(compiler, visiting);
  // Has to be set before execute(), which only ever combines its results into this flag; starting
  // from false, it could never report success.
  resolved = true;
  execute(compiler);
  visiting.erase(this);
  return resolved;
}

bool DependencyTree::Chain::execute(Compiler& compiler) {
  // compile() stands on the left of the && so that later ends are still compiled after one has
  // failed.
  for (Node* end : ends) resolved = end->compile(compiler) && resolved;
  return resolved;
}

bool DependencyTree::ImplicitJointConstraintChain::execute(Compiler& compiler) {
  // Relies on addImplicitJointChains() giving the chain one read, the parent, and one write, the
  // joint. Without either, nothing is emitted.
  if (reads.empty() || writes.empty()) return resolved;
  const Dependency& parent = **reads.begin();
  const Dependency& joint = **writes.begin();
  RigGraphRetargeter& retargeter = compiler.retargeter();
  IndexedValueRef<math::Transform> destination = retargeter.getPoseOutput(joint.name);
  IndexedValueRef<math::Transform> source = retargeter.getPoseOutput(parent.name);
  IndexedValueRef<const math::Transform> from;
  from.value = source.value;
  from.index = source.index;
  // The driven flags are read at this point, so they must be final before the chains are
  // assembled. They select the part to take from the parent: with neither set the whole transform,
  // with only rotation driven the translation, with only position driven the orientation. With
  // both set nothing is emitted.
  if (!joint.positionDriven && !joint.rotationDriven) {
    retargeter.addParentConstraint(std::move(destination), std::move(from), true);
    RIG_COMPILER_LOG(logger::Level::Info, "Added an implicit parent contraint from %s to %s", parent.name.c_str(),
                     joint.name.c_str());
  } else if (joint.rotationDriven && !joint.positionDriven) {
    retargeter.addPointParentConstraint(&destination.value->translation, std::move(from));
    RIG_COMPILER_LOG(logger::Level::Info, "Added an implicit point parented contraint from %s to %s",
                     parent.name.c_str(), joint.name.c_str());
  } else if (joint.positionDriven && !joint.rotationDriven) {
    retargeter.addOrientConstraint(std::move(destination), std::move(from));
    RIG_COMPILER_LOG(logger::Level::Info, "Added an implicit orient contraint from %s to %s", parent.name.c_str(),
                     joint.name.c_str());
  }
  return resolved;
}

bool DependencyTree::findCircularDependency(Dependency& start, std::vector<Dependency*>& visited,
                                            std::vector<Chain*>& seen, const Compiler& compiler) const {
  // The start is not in visited when the walk begins with empty lists. If joint J is written by a
  // chain that reads J, the first step pushes J (count 1), the second pushes it again (count 2),
  // and the third call reports it.
  if (std::count(visited.begin(), visited.end(), &start) > 1) {
    reportCircularDependency(visited, seen, compiler);
    return true;
  }
  for (Chain* writer : start.writers) {
    seen.push_back(writer);
    for (Dependency* read : writer->reads) {
      visited.push_back(read);
      if (findCircularDependency(*read, visited, seen, compiler)) return true;
    }
  }
  return false;
}

void DependencyTree::reportCircularDependency(const std::vector<Dependency*>& visited, const std::vector<Chain*>& seen,
                                              const Compiler& compiler) const {
  RIG_COMPILER_LOG(logger::Level::Critical, "Detected a circular dependency: ");
  RIG_COMPILER_LOG(logger::Level::Critical, "Dependency chain:");
  for (std::size_t i = 0; i < visited.size(); ++i)
    RIG_COMPILER_LOG(logger::Level::Critical, "%d: %s", static_cast<int>(i), visited[i]->toString().c_str());
  RIG_COMPILER_LOG(logger::Level::Critical, "Node chains:");
  for (std::size_t i = 0; i < seen.size(); ++i)
    RIG_COMPILER_LOG(logger::Level::Critical, "%d: %s", static_cast<int>(i), seen[i]->toString(compiler).c_str());
}

bool DependencyTree::assembleChains(Compiler& compiler) {
  // Resolved flags are cleared for a fresh pass, but the nodes' compiled state is not, so nodes
  // compiled earlier do not emit again unless that is cleared too.
  for (Dependency& joint : joints_) joint.resolved = false;
  for (Dependency& channel : channels_) channel.resolved = false;
  for (auto& [name, variable] : variables_) variable.resolved = false;
  for (const auto& chain : chains_) chain->resolved = false;
  std::deque<Chain*> jointChains;
  std::deque<Chain*> faceChains;
  // The split sets the order in which chains are started. A joint chain that reads something a
  // face chain writes still pulls that face chain in early through the recursion.
  for (const auto& chain : chains_) (chain->face ? faceChains : jointChains).push_back(chain.get());
  RIG_COMPILER_LOG(logger::Level::Info, "Assembling joint chains");
  if (!resolveChains(compiler, std::move(jointChains))) return false;
  RIG_COMPILER_LOG(logger::Level::Info, "Assembling face chains");
  return resolveChains(compiler, std::move(faceChains));
}

bool DependencyTree::resolveChains(Compiler& compiler, std::deque<Chain*> queue) {
  OrderedSet<Chain> visiting;
  std::size_t counter = 0;
  while (!queue.empty()) {
    Chain* chain = queue.front();
    queue.pop_front();
    if (chain->resolve(compiler, visiting)) {
      counter = 0;
    } else {
      queue.push_back(chain);
    }
    // The counter holds the tries since the last success. With two chains that both keep failing
    // from the start, it is 0, 1, 2 and then 3 at the fourth try, which exceeds the queue size and
    // ends the loop. The reset on success must come before this test, or emptying the queue could
    // count as a failure.
    if (counter > queue.size()) {
      reportUnresolved(queue, compiler);
      return false;
    }
    ++counter;
  }
  return true;
}

void DependencyTree::reportUnresolved(const std::deque<Chain*>& queue, const Compiler& compiler) const {
  RIG_COMPILER_LOG(logger::Level::Critical,
                   "Failed to assemble graph because not all dependencies were resolved, usually this means a "
                   "circular dependency of some sort");
  RIG_COMPILER_LOG(logger::Level::Critical, "Unresolved chains:");
  for (const Chain* chain : queue) {
    RIG_COMPILER_LOG(logger::Level::Critical, "Chain [%p]", static_cast<const void*>(chain));
    for (const Node* end : chain->ends) end->dump(compiler, 0);
    for (const Dependency* read : chain->reads)
      RIG_COMPILER_LOG(logger::Level::Critical, "The chain reads from: %s, is resolved = %d", read->name.c_str(),
                       read->resolved ? 1 : 0);
    for (const Dependency* write : chain->writes)
      RIG_COMPILER_LOG(logger::Level::Critical, "The chain writes to: %s, is resolved = %d", write->name.c_str(),
                       write->resolved ? 1 : 0);
  }
  RIG_COMPILER_LOG(logger::Level::Critical, "Total unresolved joints in the output skeleton:");
  // Joints that no chain reads or writes are listed too, since only a chain's resolve sets their
  // flag.
  for (const Dependency& joint : joints_)
    if (!joint.resolved) RIG_COMPILER_LOG(logger::Level::Critical, "Unresolved joint: %s", joint.name.c_str());
  for (const auto& [name, variable] : variables_)
    if (!variable.resolved) RIG_COMPILER_LOG(logger::Level::Critical, "Unresolved var: %s", name.c_str());
}

}  // namespace runtime_rig::compiler
