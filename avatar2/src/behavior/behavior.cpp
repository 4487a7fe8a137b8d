/*
 * Builds a behaviour from its definition and hands the current asset resolver to listeners that
 * join late. Creation stores the definition, runs the initializer, then makes the graph instances,
 * each given a plain pointer back to the behaviour. The resolver is held weakly, so a behaviour
 * does not keep it alive.
 */
#include "behavior/behavior.h"

#include "core/memory/allocator.h"
#include "core/events/event_declaration.h"

namespace avatar::behavior {

std::shared_ptr<Behavior> Behavior::makeShared() { return std::shared_ptr<Behavior>(new Behavior()); }

std::shared_ptr<Behavior> Behavior::create(std::shared_ptr<const BehaviorDef> definition,
                                           std::function<void(Behavior&)> initializer) {
  if (!definition || !definition->mainGraphDef()) return nullptr;
  std::shared_ptr<Behavior> behavior = makeShared();
  behavior->definition_ = std::move(definition);
  if (initializer) initializer(*behavior);
  // Drops whatever the callback captured before any graph is made.
  initializer = nullptr;
  const BehaviorDef& def = *behavior->definition_;
  behavior->mainGraphName_ = def.mainGraphName();
  behavior->mainGraph_ = std::make_shared<DataflowGraph>(def.mainGraphDef(), behavior.get());
  // The load factor is set first because reserve sizes the buckets by it.
  behavior->graphs_.max_load_factor(1.0f);
  behavior->graphs_.reserve(def.graphDefs().size());
  // Null definitions get no entry, so clearDebugValueStrings can call each graph without a test.
  for (const auto& [name, graphDef] : def.graphDefs())
    if (graphDef) behavior->graphs_.emplace(name, std::make_shared<DataflowGraph>(graphDef, behavior.get()));
  return behavior;
}

Behavior::~Behavior() {
  assetResolver_.reset();
  behaviorContext_.reset();
  graphs_.clear();
  mainGraph_.reset();
  definition_.reset();
}

::events::EventId Behavior::refreshAnimAssetsEventId() {
  // Never destroyed, and made from the default heap: it outlives the start-up that first asks.
  static ::events::EventDeclaration* const declaration = [] {
    const mem::UntrackedScope untracked;
    return new ::events::EventDeclaration("RefreshAnimAssets", ::events::kExperimentalPayload);
  }();
  return declaration->eventId();
}

std::unique_ptr<Behavior::RefreshSink> Behavior::addRefreshAnimAssetsListener(RefreshListener listener) {
  const ::events::EventId id = refreshAnimAssetsEventId();
  auto sink = std::make_unique<RefreshSink>(std::move(listener));
  // A resolver stored before this listener joined is delivered here; the lock keeps it alive for
  // the length of the call.
  if (ResolverPayload resolver = assetResolver_.lock()) sink->handlePayload(id, resolver);
  subscribe(id, sink.get());
  return sink;
}

void Behavior::clearDebugValueStrings() {
  if (mainGraph_) mainGraph_->clearDebugValueStrings();
  for (auto& [name, graph] : graphs_) graph->clearDebugValueStrings();
}

}  // namespace avatar::behavior
