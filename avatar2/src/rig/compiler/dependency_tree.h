#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rig/compiler/ordered_set.h"

namespace animation {
class Hierarchy;
}

namespace runtime_rig::compiler {

class Compiler;
class Node;

// What the rig graph's nodes read and write: one dependency per target joint, target
// float channel and rig variable, each with the chains that write and read it. Chains
// group the nodes that feed one sink; they execute (emit their commands) once every
// chain that writes what they read has executed. Joint chains go first, face chains
// (chains that write channels) after them.
class DependencyTree {
 public:
  class Chain;

  struct Dependency {
    std::string toString() const;
    bool resolve(Compiler& compiler, OrderedSet<Chain>& visiting);

    std::string name;
    Dependency* parent = nullptr;
    bool resolved = false;
    bool positionDriven = false;
    bool rotationDriven = false;
    OrderedSet<Chain> writers;
    OrderedSet<Chain> readers;
  };

  class Chain {
   public:
    Chain() = default;
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;
    virtual bool execute(Compiler& compiler);
    virtual ~Chain() = default;

    bool resolve(Compiler& compiler, OrderedSet<Chain>& visiting);
    // Takes over the other chain's ends, dependencies and nodes.
    void merge(Chain& other);
    std::string toString(const Compiler& compiler) const;
    void addWrite(Dependency& dependency);
    void addRead(Dependency& dependency);

    OrderedSet<Node> ends;
    bool resolved = false;
    bool face = false;
    OrderedSet<Dependency> writes;
    OrderedSet<Dependency> reads;
    OrderedSet<Node> nodes;
  };

  // Completes a joint that is read but not fully written from its parent.
  class ImplicitJointConstraintChain final : public Chain {
   public:
    bool execute(Compiler& compiler) override;
  };

  void initFromHierarchy(const animation::Hierarchy& target);
  Dependency& addVariable(std::string_view name);
  Dependency* findJoint(std::string_view name);
  Dependency* findChannel(std::string_view name);
  Dependency* findVariable(std::string_view name);

  // Declarations on the current chain.
  void setJointWriter(std::string_view name);
  void setJointReader(std::string_view name);
  void setChannelWriter(std::string_view name);
  void setChannelReader(std::string_view name);
  void setVariableWriter(std::string_view name);
  void setVariableReader(std::string_view name);
  void setFaceChain(bool face);

  // Chain bookkeeping of the node push.
  void startChain(Node& sink, const Compiler& compiler);
  bool mergeChainOf(Node& node, bool addToEnds, const Compiler& compiler);
  void clearCurrentChain() { current_ = nullptr; }
  Chain* currentChain() const { return current_; }
  void addNodeToCurrentChain(Node& node);
  Chain* chainOf(const Node& node) const;

  // Gives each joint that is read but not fully written an implicit chain, last joint first.
  void addImplicitJointChains();
  bool findCircularDependency(Dependency& start, std::vector<Dependency*>& visited, std::vector<Chain*>& seen,
                              const Compiler& compiler) const;
  bool assembleChains(Compiler& compiler);
  bool resolveChains(Compiler& compiler, std::deque<Chain*> queue);
  void dump(const Compiler& compiler) const;

  std::vector<Dependency>& joints() { return joints_; }
  std::vector<Dependency>& channels() { return channels_; }
  const std::vector<std::unique_ptr<Chain>>& chains() const { return chains_; }

 private:
  using Lookup = Dependency* (DependencyTree::*)(std::string_view);
  void declare(Dependency* dependency, std::string_view name, bool writer);
  Dependency& variable(std::string_view name);
  void reportCircularDependency(const std::vector<Dependency*>& visited, const std::vector<Chain*>& seen,
                                const Compiler& compiler) const;
  void reportUnresolved(const std::deque<Chain*>& queue, const Compiler& compiler) const;

  std::unordered_map<std::string, Dependency*> jointsByName_;
  std::unordered_map<std::string, Dependency*> channelsByName_;
  std::vector<Dependency> joints_;
  std::vector<Dependency> channels_;
  std::map<std::string, Dependency, std::less<>> variables_;
  std::vector<std::unique_ptr<Chain>> chains_;
  Chain* current_ = nullptr;
  std::unordered_map<const Node*, Chain*> chainOfNode_;
};

}  // namespace runtime_rig::compiler
