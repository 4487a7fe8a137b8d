#pragma once

#include <any>
#include <functional>
#include <memory>
#include <unordered_map>

#include "behavior/behavior_def.h"
#include "behavior/dataflow_graph.h"
#include "core/events/event_broadcaster.h"
#include "core/events/event_payload_sink.h"

namespace animation {
class IAssetResolver;
}

namespace avatar::behavior {

// One running instance of a behaviour definition for one entity: its graph instances,
// its context slot and owner, and a broadcaster whose subscribers (state machines,
// nodes, animation contexts) receive the events sent to the behaviour, among them
// "RefreshAnimAssets" with the entity's current asset resolver.
class Behavior : public ::events::EventBroadcaster {
 public:
  using ResolverPayload = std::shared_ptr<animation::IAssetResolver>;
  using RefreshListener = std::function<bool(const ::events::EventId&, const ResolverPayload&)>;
  using RefreshSink = ::events::EventPayloadFunctionSink<ResolverPayload>;

  // The instance of the definition, or null for a null definition or main graph; the
  // initializer runs before any graph instance is made.
  static std::shared_ptr<Behavior> create(std::shared_ptr<const BehaviorDef> definition,
                                          std::function<void(Behavior&)> initializer);
  ~Behavior() override;

  // The id of "RefreshAnimAssets" (registered on first use; 0 while the event system is down).
  static ::events::EventId refreshAnimAssetsEventId();

  // Subscribes the listener to "RefreshAnimAssets" and, when a live resolver is held,
  // calls it with that resolver at once. Releasing the sink ends the subscription.
  std::unique_ptr<RefreshSink> addRefreshAnimAssetsListener(RefreshListener listener);
  // Stores the resolver; raises nothing.
  void setAssetResolver(std::weak_ptr<animation::IAssetResolver> resolver) { assetResolver_ = std::move(resolver); }
  void clearDebugValueStrings();

  const std::shared_ptr<const BehaviorDef>& definition() const { return definition_; }
  StringTable::Id mainGraphName() const { return mainGraphName_; }
  const std::shared_ptr<DataflowGraph>& mainGraph() const { return mainGraph_; }
  const std::unordered_map<StringTable::Id, std::shared_ptr<DataflowGraph>, IdHash>& graphs() const { return graphs_; }
  std::any& behaviorContext() { return behaviorContext_; }
  void* owner() const { return owner_; }
  void setOwner(void* owner) { owner_ = owner; }

 private:
  Behavior() = default;
  static std::shared_ptr<Behavior> makeShared();

  std::shared_ptr<const BehaviorDef> definition_;
  StringTable::Id mainGraphName_ = 0;
  std::shared_ptr<DataflowGraph> mainGraph_;
  std::unordered_map<StringTable::Id, std::shared_ptr<DataflowGraph>, IdHash> graphs_;
  std::any behaviorContext_;
  void* owner_ = nullptr;
  std::weak_ptr<animation::IAssetResolver> assetResolver_;
};

}  // namespace avatar::behavior
