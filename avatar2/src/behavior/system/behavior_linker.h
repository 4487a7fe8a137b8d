#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "behavior/behavior.h"
#include "behavior/string_ids.h"

namespace asset {
class BehaviorItem;
}

namespace avatar::behavior::system {

// The behaviours of one entity by name, one of them the main behaviour, and the links
// from outputs of one behaviour's main graph to inputs of another's. A link whose ends
// cannot be joined yet stays pending and is applied once they can. The main behaviour
// runs as soon as its item is known; any other runs only while it feeds an applied link.
class BehaviorLinker {
 public:
  using Id = StringTable::Id;
  using BehaviorPtr = std::shared_ptr<avatar::behavior::Behavior>;
  using Visitor = std::function<void(avatar::behavior::Behavior& behavior, bool isMain)>;
  using CreatedCallback = std::function<void(const BehaviorPtr& behavior, bool isMain)>;
  using Initializer = std::function<void(avatar::behavior::Behavior&)>;

  struct Node;
  // One end-to-end record of a link; complete when both source and target are set.
  struct LinkEnds {
    std::shared_ptr<Node> source;
    Id outputName = 0;
    std::int32_t outputIndex = -1;
    std::shared_ptr<Node> target;
    Id inputName = 0;
    std::int32_t inputIndex = -1;
    bool complete() const { return source != nullptr && target != nullptr; }
  };
  // What is joined in the graphs now (active) and what is wanted but not yet (pending).
  struct Link {
    LinkEnds active;
    LinkEnds pending;
  };
  struct Node {
    Id name = 0;
    std::shared_ptr<asset::BehaviorItem> item;
    BehaviorPtr behavior;
    std::unordered_map<Id, std::shared_ptr<Link>, avatar::behavior::IdHash> inputLinks;
    std::unordered_map<Id, std::unordered_set<std::shared_ptr<Link>>, avatar::behavior::IdHash> outputLinks;
    std::int32_t appliedOutputLinks = 0;
  };

  explicit BehaviorLinker(StringTable* stringTable);
  ~BehaviorLinker();
  BehaviorLinker(const BehaviorLinker&) = delete;
  BehaviorLinker& operator=(const BehaviorLinker&) = delete;

  // Expressions are "<behaviour>:<port>". True when applied or deferred.
  bool applyNewLink(std::string_view outputExpression, std::string_view inputExpression);
  bool unlinkInput(std::string_view inputExpression);
  bool unlinkOutput(std::string_view outputExpression);
  void addBehavior(const std::shared_ptr<asset::BehaviorItem>& item);
  void removeBehavior(const std::shared_ptr<asset::BehaviorItem>& item);
  void setMainBehavior(std::string_view name);

  std::string_view mainName() const { return mainName_; }
  const std::shared_ptr<asset::BehaviorItem>& mainItem() const { return mainItem_; }
  const BehaviorPtr& mainBehavior() const { return mainBehavior_; }
  StringTable* stringTable() const { return stringTable_; }
  // Every name the linker has seen, in the order it first saw them.
  std::size_t nodeCount() const { return nodeOrder_.size(); }
  // The name of the index-th node in that order; empty past the end.
  std::string_view nodeNameAt(std::size_t index) const;
  // The node of a name id, or null; never creates one.
  std::shared_ptr<Node> findNode(Id name) const;
  // Every node with an instance, in creation order; isMain for the main name's node.
  void forEachBehavior(const Visitor& visit) const;

  void setOnBehaviorCreated(CreatedCallback callback) { onBehaviorCreated_ = std::move(callback); }
  void setBehaviorInitializer(Initializer initializer) { behaviorInitializer_ = std::move(initializer); }

 private:
  Id intern(std::string_view name);
  const std::string& nameOf(Id id) const;
  std::shared_ptr<Node> findOrCreateNode(Id name);
  // The node an expression names (made when new) with its port's id; null, after the
  // message, for a malformed expression.
  std::shared_ptr<Node> nodeOf(std::string_view expression, Id& port, const char* invalidMessage);
  static bool canApply(const LinkEnds& ends);
  bool applyActiveLink(Link& link, const LinkEnds& desired);
  void unapplyLink(Link& link);
  // Empties the active record; the source loses its instance when nothing else draws from it.
  void dropActive(Link& link);
  // Releases a node's instance, unless it is the main one or still feeds an applied link.
  void releaseIfIdle(Node& node);
  void refreshLink(Link& link);
  void refreshNodeLinks(Node& node);
  void refreshOutputLinks(Node& node);
  void instantiateBehavior(Node& node);
  static void releaseBehavior(Node& node) { node.behavior.reset(); }
  // Releases the node's instance and re-checks the links into it.
  void releaseAndRefresh(Node& node);

  std::string mainName_;
  Id mainId_ = 0;
  std::unordered_map<Id, std::shared_ptr<Node>, avatar::behavior::IdHash> nodes_;
  std::vector<Id> nodeOrder_;
  std::shared_ptr<asset::BehaviorItem> mainItem_;
  BehaviorPtr mainBehavior_;
  StringTable* stringTable_;
  std::unordered_map<Id, std::string, avatar::behavior::IdHash> names_;
  CreatedCallback onBehaviorCreated_;
  Initializer behaviorInitializer_;
};

}  // namespace avatar::behavior::system
