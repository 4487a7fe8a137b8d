/*
 * Connects named behaviours by links from graph outputs to graph inputs, and creates or releases
 * instances as those links need them. A link has an active end pair, joined in the target's graph,
 * and a pending pair that waits for its behaviours. Adding, removing or changing the main
 * behaviour refreshes the links around a node, which moves them between the two states. Each node
 * counts the active links that read it; when a count drops to zero, a node other than the main one
 * gives up its instance, which may free its own sources in turn. Links survive the loss of an item
 * and join again when it returns.
 */
#include "behavior/system/behavior_linker.h"

#include "behavior/link_string.h"
#include "core/profiling/source_log.h"
#include "platform/no_destructor.h"
#include "assets/animation_items.h"
#include "core/names/string_table.h"

namespace avatar::behavior::system {
namespace {

constexpr const char* kSource = "BehaviorLinker";
// The behaviour that counts as main until setMainBehavior names another.
constexpr const char* kDefaultMainName = "kyxAvatar2/default_root";

// A behaviour name and a port name of its main graph.
struct Expression {
  std::string behavior;
  std::string port;
};

bool parse(std::string_view text, Expression& expression) {
  return avatar::behavior::parseLinkString(text, expression.behavior, expression.port);
}

// The instance's own definition comes first, because port indices must fit the graph that is
// actually running.
std::shared_ptr<const avatar::behavior::BehaviorDef> definitionOf(const BehaviorLinker::Node& node) {
  if (node.behavior != nullptr) return node.behavior->definition();
  return node.item != nullptr ? node.item->getBehaviorDef() : nullptr;
}

// Indices belong to the definition they were found in, and a replacement may order its ports
// differently. Only the names are kept, and applyActiveLink looks the indices up again.
BehaviorLinker::LinkEnds unresolved(BehaviorLinker::LinkEnds ends) {
  ends.outputIndex = -1;
  ends.inputIndex = -1;
  return ends;
}

}  // namespace

BehaviorLinker::BehaviorLinker(StringTable* stringTable) : mainName_(kDefaultMainName), stringTable_(stringTable) {
  mainId_ = intern(mainName_);
}

BehaviorLinker::~BehaviorLinker() {
  // Unjoin every graph input; no instance is released or relinked on the way out.
  for (auto& [id, node] : nodes_)
    for (auto& [name, link] : node->inputLinks) {
      // The input index is needed here, so the join is undone before the link is emptied. Emptying
      // matters too: nodes hold links and links hold nodes by shared pointer, and that cycle would
      // keep both alive.
      if (link->active.complete() && link->active.target->behavior != nullptr)
        link->active.target->behavior->mainGraph()->unlinkInput(link->active.inputIndex);
      *link = {};
    }
}

// Keeps the text beside the id, so that nameOf can turn ids back into names. Id 0 stands for no
// name; without a string table every name gets it and no text is stored.
BehaviorLinker::Id BehaviorLinker::intern(std::string_view name) {
  const Id id = stringTable_ != nullptr ? stringTable_->getId(name) : 0;
  if (id != 0 && !names_.contains(id)) names_.emplace(id, std::string(name));
  return id;
}

const std::string& BehaviorLinker::nameOf(Id id) const {
  static const platform::NoDestructor<std::string> empty;
  auto found = names_.find(id);
  return found != names_.end() ? found->second : *empty;
}

std::string_view BehaviorLinker::nodeNameAt(std::size_t index) const {
  return index < nodeOrder_.size() ? std::string_view(nameOf(nodeOrder_[index])) : std::string_view();
}

std::shared_ptr<BehaviorLinker::Node> BehaviorLinker::findNode(Id name) const {
  auto found = nodes_.find(name);
  return found != nodes_.end() ? found->second : nullptr;
}

// Adds to nodes_ and nodeOrder_ together, so every id in the order list has a node and the list
// follows first mention.
std::shared_ptr<BehaviorLinker::Node> BehaviorLinker::findOrCreateNode(Id name) {
  std::shared_ptr<Node>& node = nodes_[name];
  if (node == nullptr) {
    node = std::make_shared<Node>();
    node->name = name;
    nodeOrder_.push_back(name);
  }
  return node;
}

// Visits instances in the order their names were first mentioned, skipping nodes without one. The
// visitor must not add nodes, since that would change the list being walked.
void BehaviorLinker::forEachBehavior(const Visitor& visit) const {
  for (Id id : nodeOrder_) {
    const std::shared_ptr<Node>& node = nodes_.at(id);
    if (node->behavior != nullptr) visit(*node->behavior, id == mainId_);
  }
}

// The two ends differ: a source needs only a definition, because applyActiveLink can instantiate
// it, but a target must already be running. Instances are thus made backwards from the main
// behaviour, and a behaviour that nothing reads stays uninstantiated.
bool BehaviorLinker::canApply(const LinkEnds& ends) {
  if (!ends.complete()) return false;
  const Node& source = *ends.source;
  const bool sourceReady =
      source.behavior != nullptr || (source.item != nullptr && source.item->getBehaviorDef() != nullptr);
  return sourceReady && ends.target->behavior != nullptr;
}

// True means joined or waiting, so a link may be set up before either behaviour is added. False
// means the text did not parse or the join failed.
bool BehaviorLinker::applyNewLink(std::string_view outputExpression, std::string_view inputExpression) {
  Expression output;
  Expression input;
  if (!parse(outputExpression, output) || !parse(inputExpression, input)) return false;
  const Id outputName = intern(output.port);
  const Id inputName = intern(input.port);
  std::shared_ptr<Node> source = findOrCreateNode(intern(output.behavior));
  std::shared_ptr<Node> target = findOrCreateNode(intern(input.behavior));
  // An input has one link entry, reused when it is linked again, while an output may feed many
  // links.
  std::shared_ptr<Link>& entry = target->inputLinks[inputName];
  if (entry == nullptr) entry = std::make_shared<Link>();
  std::shared_ptr<Link> link = entry;
  source->outputLinks[outputName].insert(link);

  const LinkEnds desired{source, outputName, -1, target, inputName, -1};
  if (canApply(desired)) {
    if (applyActiveLink(*link, desired)) {
      link->pending = {};
      return true;
    }
    KYX_LOG_AS(logger::Level::Error, kSource,
                 "BehaviorLinker::applyNewLink(): Cannot link due to type mismatch or invalid data");
    // The request is kept although the call fails, so a later refresh can try it again.
    link->pending = desired;
    return false;
  }
  link->pending = desired;
  return true;
}

// Finds both ports by name, instantiates the source if needed and joins the two graphs. For
// example, when the main behaviour reads B and B reads C, joining B creates it, and refreshing B's
// own inputs then creates C. The caller must have checked canApply.
bool BehaviorLinker::applyActiveLink(Link& link, const LinkEnds& desired) {
  Node& source = *desired.source;
  Node& target = *desired.target;
  const auto sourceDef = definitionOf(source);
  const auto targetDef = definitionOf(target);
  const std::string& outputName = nameOf(desired.outputName);
  const std::string& inputName = nameOf(desired.inputName);
  const std::int32_t outputIndex = sourceDef != nullptr ? sourceDef->findOutputIndex(outputName) : -1;
  const std::int32_t inputIndex = targetDef != nullptr ? targetDef->findInputIndex(inputName) : -1;
  // Both names are checked before the target's graph is touched, so an unknown port changes no
  // join.
  if (outputIndex == -1) {
    KYX_LOG_AS(logger::Level::Error, kSource,
                 "BehaviorLinker::applyActiveLink(): Failed to link, output %s does not exist on graph",
                 outputName.c_str());
    return false;
  }
  if (inputIndex == -1) {
    KYX_LOG_AS(logger::Level::Error, kSource,
                 "BehaviorLinker::applyActiveLink(): Failed to link, intput %s does not exist on graph",
                 inputName.c_str());
    return false;
  }
  const bool created = source.behavior == nullptr;
  if (created) instantiateBehavior(source);
  avatar::behavior::DataflowGraph& graph = *target.behavior->mainGraph();
  // The input gives up whatever it read before, so that the new source replaces the old one.
  graph.unlinkInput(inputIndex);
  if (!graph.linkInputTo(inputIndex, source.behavior, outputIndex)) {
    KYX_LOG_AS(logger::Level::Error, kSource, "Failed to link '%s:%s' to '%s:%s'", nameOf(source.name).c_str(),
                 outputName.c_str(), nameOf(target.name).c_str(), inputName.c_str());
    return false;
  }
  std::shared_ptr<Node> previous = link.active.complete() ? link.active.source : nullptr;
  link.active = desired;
  link.active.outputIndex = outputIndex;
  link.active.inputIndex = inputIndex;
  // The new source is counted before the old one is discounted. When both are the same node, its
  // count goes from 1 to 2 and back to 1 and never reaches 0, which would release the instance
  // just joined.
  ++source.appliedOutputLinks;
  if (previous != nullptr) {
    --previous->appliedOutputLinks;
    releaseIfIdle(*previous);
  }
  // A source made just now joins its own pending inputs.
  if (created) refreshNodeLinks(source);
  return true;
}

// The main behaviour keeps its instance even when nothing reads it; any other needs at least one
// active link.
void BehaviorLinker::releaseIfIdle(Node& node) {
  if (node.appliedOutputLinks != 0 || node.behavior == nullptr || node.name == mainId_) return;
  releaseAndRefresh(node);
}

void BehaviorLinker::releaseAndRefresh(Node& node) {
  // A reader's graph may keep the instance alive: it lets go of what it read now, so that
  // released instances that read each other do not hold each other.
  if (node.behavior != nullptr && node.behavior->mainGraph() != nullptr)
    for (auto& [name, link] : node.inputLinks)
      if (link->active.complete()) node.behavior->mainGraph()->unlinkInput(link->active.inputIndex);
  releaseBehavior(node);
  refreshNodeLinks(node);
}

// The link is emptied before the count falls, because the release that may follow refreshes
// further links. If main reads B and B reads C, unlinking main takes B from 1 to 0; releasing B
// drops its link to C, so C goes from 1 to 0 and is released as well.
void BehaviorLinker::dropActive(Link& link) {
  std::shared_ptr<Node> source = link.active.source;
  link.active = {};
  if (source == nullptr) return;
  --source->appliedOutputLinks;
  releaseIfIdle(*source);
}

// Clears both end pairs, so a later refresh finds nothing to join. The link object stays in its
// nodes' maps and can be used again.
void BehaviorLinker::unapplyLink(Link& link) {
  if (link.active.complete() && link.active.target->behavior != nullptr)
    link.active.target->behavior->mainGraph()->unlinkInput(link.active.inputIndex);
  link.pending = {};
  dropActive(link);
}

// A pending request is tried first and replaces the active link if it succeeds. Otherwise an
// active link is joined again, which picks up a new instance or definition. If its behaviours are
// no longer there, it is parked as pending with its indices cleared.
void BehaviorLinker::refreshLink(Link& link) {
  if (link.pending.complete() && canApply(link.pending)) {
    // A copy, because applyActiveLink changes the link while still reading the wanted ends; it
    // also keeps both nodes alive meanwhile.
    const LinkEnds pending = link.pending;
    if (applyActiveLink(link, pending)) {
      link.pending = {};
      return;
    }
  }
  if (!link.active.complete()) return;
  const LinkEnds active = link.active;
  if (canApply(active)) {
    if (applyActiveLink(link, active) || link.pending.complete()) return;
  } else if (active.target->behavior != nullptr) {
    active.target->behavior->mainGraph()->unlinkInput(active.inputIndex);
  }
  link.pending = unresolved(active);
  dropActive(link);
}

void BehaviorLinker::refreshNodeLinks(Node& node) {
  for (auto& [name, link] : node.inputLinks) refreshLink(*link);
}

void BehaviorLinker::refreshOutputLinks(Node& node) {
  for (auto& [name, links] : node.outputLinks)
    for (const std::shared_ptr<Link>& link : links) refreshLink(*link);
}

// The creation callback runs before the callers join the new instance's inputs, so it must not
// expect linked data. Without an item nothing is made.
void BehaviorLinker::instantiateBehavior(Node& node) {
  if (node.item == nullptr) return;
  node.behavior = avatar::behavior::Behavior::create(node.item->getBehaviorDef(), behaviorInitializer_);
  if (node.behavior != nullptr && onBehaviorCreated_) onBehaviorCreated_(node.behavior, node.item->name() == mainName_);
}

// A name not seen before gets a node here, so null means only that the expression did not parse.
std::shared_ptr<BehaviorLinker::Node> BehaviorLinker::nodeOf(std::string_view expression, Id& port,
                                                             const char* invalidMessage) {
  Expression parsed;
  if (!parse(expression, parsed)) {
    KYX_LOG_AS(logger::Level::Error, kSource, "%s", invalidMessage);
    return nullptr;
  }
  port = intern(parsed.port);
  return findOrCreateNode(intern(parsed.behavior));
}

bool BehaviorLinker::unlinkInput(std::string_view inputExpression) {
  Id port = 0;
  std::shared_ptr<Node> node =
      nodeOf(inputExpression, port, "BehaviorLinker::unlinkInput(): Input Link Expr(s) Invalid");
  if (node == nullptr) return false;
  auto found = node->inputLinks.find(port);
  // An entry left over from an earlier unlink has neither end pair filled and counts as no link.
  if (found == node->inputLinks.end() || (!found->second->active.complete() && !found->second->pending.complete())) {
    KYX_LOG_AS(logger::Level::Error, kSource, "BehaviorLinker::unlinkInput(): Cannot Find Link");
    return false;
  }
  unapplyLink(*found->second);
  return true;
}

bool BehaviorLinker::unlinkOutput(std::string_view outputExpression) {
  Id port = 0;
  std::shared_ptr<Node> node =
      nodeOf(outputExpression, port, "BehaviorLinker::unlinkOutput(): Output Link Expr(s) Invalid");
  if (node == nullptr) return false;
  auto found = node->outputLinks.find(port);
  // Copied first, since unapplying a link can release instances and refresh other links during the
  // walk.
  const std::vector<std::shared_ptr<Link>> links =
      found != node->outputLinks.end() ? std::vector(found->second.begin(), found->second.end())
                                       : std::vector<std::shared_ptr<Link>>();
  if (links.empty()) {
    KYX_LOG_AS(logger::Level::Error, kSource, "BehaviorLinker::unlinkOutput(): Nothing to Unlink");
    return false;
  }
  for (const std::shared_ptr<Link>& link : links) unapplyLink(*link);
  return true;
}

// Adds a behaviour, or replaces the one with the same name. Any but the main one is instantiated
// only when a link that can be applied reads it, so its outputs are refreshed before its inputs.
// The main one is instantiated at once, and its inputs then pull in the sources they need.
void BehaviorLinker::addBehavior(const std::shared_ptr<asset::BehaviorItem>& item) {
  if (item == nullptr) return;
  std::shared_ptr<Node> node = findOrCreateNode(intern(item->name()));
  const bool isMain = item->name() == mainName_;
  if (node->behavior != nullptr) {
    // The old item goes first, so that no refresh below makes its instance again.
    node->item.reset();
    releaseAndRefresh(*node);
    if (!isMain) refreshOutputLinks(*node);
  }
  node->item = item;
  if (const auto definition = item->getBehaviorDef()) {
    for (const avatar::behavior::GraphInput& input : definition->graphInputs()) {
      if (input.defaultLink.empty()) continue;
      std::shared_ptr<Link>& link = node->inputLinks[intern(input.name)];
      if (link == nullptr) link = std::make_shared<Link>();
      // A default gives way to a link that is already active. For item "walk" and input "speed"
      // the target expression is "walk:speed". The link normally waits as pending until the
      // refreshes below.
      if (!link->active.complete()) applyNewLink(input.defaultLink, item->name() + ":" + input.name);
    }
  }
  if (!isMain) {
    refreshOutputLinks(*node);
    refreshNodeLinks(*node);
    return;
  }
  instantiateBehavior(*node);
  refreshNodeLinks(*node);
  refreshOutputLinks(*node);
  mainBehavior_ = node->behavior;
  mainItem_ = node->item;
}

void BehaviorLinker::removeBehavior(const std::shared_ptr<asset::BehaviorItem>& item) {
  if (item == nullptr) return;
  std::shared_ptr<Node> node = findNode(stringTable_ != nullptr ? stringTable_->findId(item->name()) : 0);
  if (node == nullptr) return;
  // If another asset has since taken this name, removing the old item must leave the new one
  // alone.
  if (node->item != nullptr && node->item->assetId() != item->assetId()) return;
  // With item and instance both gone, the refreshes see a source that cannot be applied, so they
  // unjoin its readers and park the links until the name is added again.
  node->item.reset();
  releaseBehavior(*node);
  refreshOutputLinks(*node);
  refreshNodeLinks(*node);
  if (item->name() == mainName_) {
    mainBehavior_.reset();
    mainItem_.reset();
  }
}

void BehaviorLinker::setMainBehavior(std::string_view name) {
  if (name == mainName_) return;
  std::shared_ptr<Node> oldNode = findNode(mainId_);
  mainName_.assign(name);
  // Changed before the old main behaviour is released. If the old one was the only reader of the
  // new one, that release takes the new one's count to 0, and only its main id stops releaseIfIdle
  // from dropping it.
  mainId_ = intern(mainName_);
  std::shared_ptr<Node> newNode = findNode(mainId_);
  // The old main behaviour goes even while a target reads it: that target's graph holds
  // the instance by its own reference, so nothing it reads dangles.
  if (oldNode != nullptr && oldNode != newNode && oldNode->behavior != nullptr) releaseAndRefresh(*oldNode);
  if (newNode != nullptr && newNode != oldNode && newNode->item != nullptr && newNode->behavior == nullptr) {
    instantiateBehavior(*newNode);
    refreshNodeLinks(*newNode);
  }
  // Null when the new name has no node or no instance yet; addBehavior fills both fields once an
  // item with that name arrives.
  mainBehavior_ = newNode != nullptr ? newNode->behavior : nullptr;
  mainItem_ = newNode != nullptr ? newNode->item : nullptr;
}

}  // namespace avatar::behavior::system
