/*
 * Evaluates an entity's main behaviour on each active update and keeps the poses and events it
 * yields. The linker owns the set of behaviours and reports new ones through callbacks, which give
 * them an owner, a resolver and animation contexts. Output names are resolved to indices, with -1
 * for an unresolved slot, and a pass reads the poses through the links at those indices. Ordinary
 * passes reuse one evaluation context, while passes that record debug texts or a trace build their
 * own. Whatever changes the main behaviour must release the kept context and adopt the new
 * behaviour before the next pass.
 */
#include "behavior/system/behavior_component.h"

#include "animation/asset_resolver.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "behavior/animation_context.h"
#include "behavior/behavior_pose.h"
#include "behavior/data_type.h"
#include "core/profiling/source_log.h"
#include "behavior/node_eval_context.h"
#include "assets/animation_items.h"
#include "entities/entity.h"
#include "entities/events/event_component.h"
#include "core/events/event_registry.h"
#include "core/events/event_system.h"

namespace avatar::behavior::system {
namespace {

constexpr const char* kSource = "BehaviorSystem";
// Inactive time up to this much joins the next update; more is dropped.
constexpr float kMaxCarriedTime = 0.5f;

using avatar::behavior::BehaviorPose;
using PosePtr = std::shared_ptr<BehaviorPose>;

// The precision of "%.*s" must be an int, and a string_view need not end in a null character.
int length(std::string_view text) { return static_cast<int>(text.size()); }

// Slot by slot, with no call out (the arrays' own comparison calls memcmp every update).
template <std::size_t Slots>
bool sameIndices(const std::array<std::int32_t, Slots>& a, const std::array<std::int32_t, Slots>& b) {
  for (std::size_t slot = 0; slot < Slots; ++slot)
    if (a[slot] != b[slot]) return false;
  return true;
}

}  // namespace

BehaviorComponent::BehaviorComponent(avatar::Entity& entity, IBehaviorSystem& system)
    : entities::Component(entity), system_(static_cast<BehaviorSystem&>(system)), linker_(::events::getStringTable()) {
  // Both callbacks are installed before the loop below adds items, since adding one can already
  // create a behaviour. They capture this, so the component must stay at its address while the
  // linker can call them.
  linker_.setBehaviorInitializer([this](avatar::behavior::Behavior& behavior) { initializeBehavior(behavior); });
  linker_.setOnBehaviorCreated(
      [this](const BehaviorLinker::BehaviorPtr& behavior, bool isMain) { onBehaviorCreated(behavior, isMain); });
  system_.addComponent(this);
  refreshEventId_ = system_.refreshAnimAssetsEventId();
  // Picks up the items that were loaded before this component existed.
  for (const auto& [id, item] : system_.loadedItems()) addBehavior(item);
}

BehaviorComponent::~BehaviorComponent() { system_.removeComponent(this); }

// The resolver may still be empty here; setAnimationContext hands a later one to existing
// behaviours through refreshBehaviors.
void BehaviorComponent::initializeBehavior(avatar::behavior::Behavior& behavior) {
  behavior.setOwner(&entity());
  behavior.setAssetResolver(assetResolver_);
  behavior.behaviorContext() = avatar::behavior::AnimationBehaviorContext::makeShared(behavior);
}

void BehaviorComponent::onBehaviorCreated(const BehaviorLinker::BehaviorPtr& behavior, bool isMain) {
  if (!isMain) return;
  keptPass_.reset();  // it points at the animation context replaced here
  animEvalContext_ = avatar::behavior::AnimationEvalContext::makeShared(*behavior);
  // adoptMainBehavior compares this address with the main behaviour's to see whether the animation
  // context is still the right one.
  animEvalBehavior_ = behavior.get();
}

// Covers a behaviour that became main without the creation callback having reported it as main.
// When the context already matches, nothing is rebuilt.
void BehaviorComponent::adoptMainBehavior() {
  const BehaviorLinker::BehaviorPtr& main = linker_.mainBehavior();
  if (main != nullptr && main.get() != animEvalBehavior_) onBehaviorCreated(main, true);
}

void BehaviorComponent::update(float deltaTime) {
  if (!entity().isActive()) {
    accumulatedTime_ += deltaTime;
    return;
  }
  // Texts of the last recording pass stay readable until the next active update; an inactive one
  // returns above and leaves them alone.
  if (valueTextsRecorded_) {
    linker_.forEachBehavior([](avatar::behavior::Behavior& behavior, bool) { behavior.clearDebugValueStrings(); });
    valueTextsRecorded_ = false;
  }
  // With 0.3 s carried, a 0.02 s step becomes 0.32 s; with 0.5 s or more carried it stays 0.02 s,
  // so a long pause does not make the animation leap.
  if (accumulatedTime_ < kMaxCarriedTime) deltaTime += accumulatedTime_;
  accumulatedTime_ = 0.0f;
  // The carried time is already cleared here, so time does not pile up while the behaviour or
  // hierarchy is missing.
  if (linker_.mainBehavior() == nullptr || hierarchy_ == nullptr) return;
  evaluate(deltaTime);
}

// A trace request alone also turns on the value texts, because both share the recording path.
void BehaviorComponent::evaluate(float deltaTime) {
  if (!debugStringsEnabled_ && !traceRequested_) {
    avatar::behavior::NodeEvalContext& context = keptPass(deltaTime);
    runPass(context, keptLinks_);
    context.finish();
    return;
  }
  // A separate context keeps the recording settings out of the kept one, which goes on unchanged
  // once debugging ends.
  avatar::behavior::NodeEvalContext context(linker_.mainBehavior(), deltaTime);
  context.setDebugStringsEnabled(true);
  context.setEvaluationTraceRequested(traceRequested_);
  valueTextsRecorded_ = true;
  if (animEvalContext_ != nullptr)
    context.setEvalSubContext<avatar::behavior::EvalSubContexts::Animation>(animEvalContext_.get());
  runPass(context, outputLinks(context));
  // A request covers one pass: the trace is moved out before the context goes, and later passes
  // take none until asked again.
  if (traceRequested_) {
    trace_ = context.evaluationTrace().moveRootNode();
    traceRequested_ = false;
  }
}

// Reuses the context while the main behaviour is the same and otherwise builds a new one. A
// replaced animation context needs no check here, since onBehaviorCreated drops the kept pass with
// it.
avatar::behavior::NodeEvalContext& BehaviorComponent::keptPass(float deltaTime) {
  const bool kept = keptPass_ != nullptr && keptPass_->currentBehavior() == linker_.mainBehavior();
  if (kept) {
    keptPass_->restart(deltaTime);
  } else {
    keptPass_ = std::make_unique<avatar::behavior::NodeEvalContext>(linker_.mainBehavior(), deltaTime);
    if (animEvalContext_ != nullptr)
      keptPass_->setEvalSubContext<avatar::behavior::EvalSubContexts::Animation>(animEvalContext_.get());
  }
  // The links lie in the main behaviour's definition, which lasts while the context holds
  // the behaviour: a kept context needs other links only for other output indices.
  if (!kept || !sameIndices(keptLinkIndices_, outputIndices_)) {
    keptLinks_ = outputLinks(*keptPass_);
    keptLinkIndices_ = outputIndices_;
  }
  return *keptPass_;
}

// Also frees the context when no main behaviour is left; update then returns early and would not
// reach keptPass to replace it.
void BehaviorComponent::releaseStalePass() {
  if (keptPass_ != nullptr && keptPass_->currentBehavior() != linker_.mainBehavior()) keptPass_.reset();
}

BehaviorComponent::OutputLinks BehaviorComponent::outputLinks(const avatar::behavior::NodeEvalContext& context) const {
  // Value-initialised, so slots without an index stay null and runPass gives them no link to read.
  OutputLinks links{};
  for (int slot = 0; slot < kSlots; ++slot)
    if (outputIndices_[slot] != -1) links[slot] = context.graphOutputLink(outputIndices_[slot]);
  return links;
}

void BehaviorComponent::runPass(avatar::behavior::NodeEvalContext& context, const OutputLinks& links) {
  // The list lives as long as the animation context, so it is emptied first or the last pass's
  // events would be sent again.
  if (animEvalContext_ != nullptr) animEvalContext_->events().clear();
  auto* eventComponent = entity().getComponent<entities::events::EventComponent>();
  // Looked up on each pass, so the store follows an event component that is added or removed
  // between updates.
  context.dynamicStore = eventComponent != nullptr ? &eventComponent->store() : nullptr;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (outputIndices_[slot] == -1) continue;
    PosePtr& pose = outputPoses_[slot];
    const avatar::behavior::NodeInputLink* link = links[slot];
    // Read into a local so that a failed read leaves the slot's previous pose in place for the
    // fallback below.
    PosePtr read;
    if (link != nullptr && context.getInputValue(*link, &read) && read != nullptr && read->pose != nullptr) {
      pose = std::move(read);
      sendBehaviorEvents(pose->events);
      continue;
    }
    if (pose == nullptr && animEvalContext_ != nullptr) pose = animEvalContext_->allocBehaviorPose(false);
    // Resets the pose in place when the graph gave none, so the host sees the default pose instead
    // of the last frame frozen.
    if (pose != nullptr && pose->pose != nullptr) pose->pose->resetToDefault();
  }
  // Events carried by the poses go out in the loop, slot 0 first; those collected in the animation
  // context follow.
  if (animEvalContext_ != nullptr) sendBehaviorEvents(animEvalContext_->events());
}

// Swaps the resolver and brings the slots' poses in line with its hierarchy. Poses built for
// another hierarchy are dropped, and with a hierarchy present both slots end up holding a pose
// even before the first pass.
void BehaviorComponent::setAnimationContext(std::shared_ptr<animation::IAssetResolver> resolver) {
  assetResolver_ = std::move(resolver);
  hierarchy_ = assetResolver_ != nullptr ? assetResolver_->getHierarchy() : nullptr;
  for (PosePtr& pose : outputPoses_) {
    if (pose != nullptr && (pose->pose == nullptr || pose->pose->hierarchy.lock() != hierarchy_)) {
      pose.reset();
      // The evaluation context may still be over the previous hierarchy; its poses would not fit,
      // so the plain allocation below takes over.
      if (hierarchy_ != nullptr && animEvalContext_ != nullptr && animEvalContext_->hierarchy() == hierarchy_)
        pose = animEvalContext_->allocBehaviorPose(false);
    }
    if (hierarchy_ != nullptr && pose == nullptr) {
      pose = std::make_shared<BehaviorPose>();
      pose->pose = std::make_shared<animation::Pose>(hierarchy_);
    }
  }
  refreshBehaviors();
}

void BehaviorComponent::refreshBehaviors() {
  linker_.forEachBehavior([this](avatar::behavior::Behavior& behavior, bool) {
    behavior.setAssetResolver(assetResolver_);
    // An empty resolver is still set on the behaviour, but there is nothing to announce.
    if (assetResolver_ == nullptr) return;
    const ::events::EventRegistry* registry = ::events::getEventRegistry();
    const ::events::Event event =
        registry != nullptr ? registry->newEvent(refreshEventId_, ::events::kExperimentalPayload, assetResolver_)
                            : ::events::Event();
    // Id 0 marks an event that was not made, whether the registry is absent or refused it. A
    // failure is logged and the remaining behaviours are still refreshed.
    if (event.id == 0) {
      KYX_LOG_AS(logger::Level::Error, kSource, "Failed to create resolve assets event for behavior component");
    } else if (!behavior.handle(event)) {
      KYX_LOG_AS(logger::Level::Error, kSource, "Failed to broadcast resolve assets event in behavior");
    }
  });
}

// Puts the output names back to "pose" and an unused second slot, so custom names have to be set
// after this call.
bool BehaviorComponent::setMainBehavior(std::string_view name) {
  linker_.setMainBehavior(name);
  releaseStalePass();
  adoptMainBehavior();
  outputNames_ = {"pose", ""};
  return resolveMainOutputs();
}

bool BehaviorComponent::setOutputPoseNames(std::uint32_t slotMask, std::string_view name) {
  for (int slot = 0; slot < kSlots; ++slot)
    if ((slotMask & (1u << slot)) != 0) outputNames_[slot].assign(name);
  // An empty name leaves its slot unused: resolution skips it without counting it as a failure.
  return resolveMainOutputs();
}

// Returns false while the main behaviour's item or definition is absent. The names are kept, and
// addBehavior resolves them when the item arrives.
bool BehaviorComponent::resolveMainOutputs() {
  const auto& item = linker_.mainItem();
  const auto definition = item != nullptr ? item->getBehaviorDef() : nullptr;
  if (definition == nullptr) {
    outputIndices_ = {-1, -1};
    return false;
  }
  return resolveOutputPoses(definition.get());
}

// Resolves the named slots independently: if slot 0 is found and slot 1 is not, slot 0 keeps its
// index, slot 1 stays at -1 and the result is false. A null definition clears both indices and
// returns true.
bool BehaviorComponent::resolveOutputPoses(const avatar::behavior::BehaviorDef* definition) {
  outputIndices_ = {-1, -1};
  if (definition == nullptr) return true;
  const std::string_view mainName = linker_.mainName();
  const avatar::behavior::DataType* poseType = avatar::behavior::dataTypeOf<PosePtr>;
  bool resolved = true;
  for (int slot = 0; slot < kSlots; ++slot) {
    const std::string& name = outputNames_[slot];
    if (name.empty()) continue;
    const std::int32_t index = definition->findOutputIndex(name);
    if (index == -1) {
      KYX_LOG_AS(logger::Level::Critical, kSource, "Failed to find output '%s' on main behavior '%.*s' ",
                   name.c_str(), length(mainName), mainName.data());
      resolved = false;
      continue;
    }
    const avatar::behavior::DataType* type = definition->outputDefinition(index).dataType;
    // Types are compared by record address, so the output must use the very record registered for
    // the pose pointer.
    if (type != poseType) {
      KYX_LOG_AS(logger::Level::Critical, kSource,
                   "Found output '%s' on main behavior '%.*s', but it is of type '%s' rather than the expected "
                   "type 'pose'.",
                   name.c_str(), length(mainName), mainName.data(), type != nullptr ? type->name.c_str() : "");
      resolved = false;
      continue;
    }
    outputIndices_[slot] = index;
  }
  return resolved;
}

// The main behaviour can be named before its item is loaded, so adding an item repeats the
// adoption and, if it is the main one, resolves the outputs.
void BehaviorComponent::addBehavior(const std::shared_ptr<asset::BehaviorItem>& item) {
  if (item == nullptr) return;
  linker_.addBehavior(item);
  releaseStalePass();
  adoptMainBehavior();
  if (linker_.mainItem() == item) resolveOutputPoses(item->getBehaviorDef().get());
}

void BehaviorComponent::removeBehavior(const std::shared_ptr<asset::BehaviorItem>& item) {
  linker_.removeBehavior(item);
  releaseStalePass();
  if (linker_.mainItem() == item) outputIndices_ = {-1, -1};
}

void BehaviorComponent::onCollectionLoaded(std::shared_ptr<asset::ItemCollection> collection, kyxAvatar2RequestId) {
  // A null collection, or one without behaviour items, is not held.
  if (collection != nullptr && !collection->getItemsOfType<asset::BehaviorItem>().empty())
    system_.holdCollection(collection);
}

// Turns the records into registry events and sends them in order. A failure is logged and the loop
// goes on, so one bad record does not hold back the rest.
void BehaviorComponent::dispatchBehaviorEvents(const std::vector<avatar::behavior::BehaviorEvent>& events) {
  auto* eventComponent = entity().getComponent<entities::events::EventComponent>();
  if (eventComponent == nullptr) {
    KYX_LOG_AS(logger::Level::Error, kSource, "Failed to send behavior events as the entity has no event component");
    return;
  }
  const ::events::EventRegistry* registry = ::events::getEventRegistry();
  for (const avatar::behavior::BehaviorEvent& record : events) {
    ::events::Event event;
    // Without a registry the event keeps its default id of 0 and is reported below with an empty
    // name.
    if (registry != nullptr)
      event = record.hasPayload ? registry->newEvent(record.eventId, record.payloadTypeId, record.payload)
                                : registry->newEvent(record.eventId);
    const std::string_view name = registry != nullptr ? registry->nameOf(record.eventId) : std::string_view();
    if (event.id == 0) {
      KYX_LOG_AS(logger::Level::Error, kSource, "Failed to create a behavior event for '%.*s'", length(name),
                   name.data());
    } else if (!eventComponent->sendEvent(event)) {
      KYX_LOG_AS(logger::Level::Error, kSource, "Failed to send behavior event '%.*s'", length(name), name.data());
    }
  }
}

}  // namespace avatar::behavior::system
