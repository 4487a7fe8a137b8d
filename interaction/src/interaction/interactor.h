/*
 * Runs the interactor's half of the hover and select links. drive() preprocesses, makes up to
 * three passes of finding a candidate, updating and taking one transition, then postprocesses.
 * Selector handlers queue requests that the transitions read, and what is left of the queue is
 * cleared at the end of the drive. Candidates come from the registry of live interactables through
 * CandidateSet, and PointerInteractor turns changes of the links into pointer events. Concrete
 * classes supply self() and computeCandidate(), and must call detachAndDisable() first in their
 * destructor.
 */
#pragma once

#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "active_state/active_state.h"
#include "core/handler_list.h"
#include "core/signal.h"
#include "interaction/interactable_registry.h"
#include "interaction/interactor_interface.h"
#include "select/selector.h"

namespace tacx::interaction {

namespace detail {
// Identifiers of every interactor type come from one counter: 0, 1, 2, ...
std::int32_t nextInteractorIdentifier();
}  // namespace detail

// The state machine every interactor runs once per frame (drive): candidate,
// hover, select, unselect, unhover, at most three transitions a frame, with
// selection requests queued by a selector. TInteractor supplies the hooks.
template <class TInteractor, class TInteractable>
class Interactor : public IInteractor, public select::IHasSelector {
 public:
  ~Interactor() override = default;

  std::int32_t identifier() const override { return identifier_; }
  core::IPayload* payload() const override { return payload_.get(); }
  std::shared_ptr<core::IPayload> sharedPayload() const override { return payload_; }
  void setPayload(std::shared_ptr<core::IPayload> payload) override { payload_ = std::move(payload); }
  bool hasCandidate() const override { return candidate_ != nullptr; }
  bool hasInteractable() const override { return interactable_ != nullptr; }
  bool hasSelectedInteractable() const override { return selectedInteractable_ != nullptr; }
  InteractorState state() const override { return state_; }

  std::uint32_t addStateChangedHandler(std::function<void(InteractorStateChangeArgs)> handler) override {
    return stateChangedHandlers_.add(std::move(handler));
  }
  void removeStateChangedHandler(std::uint32_t id) override { stateChangedHandlers_.remove(id); }
  std::uint32_t addPreprocessedHandler(std::function<void()> handler) override {
    return preprocessedHandlers_.add(std::move(handler));
  }
  void removePreprocessedHandler(std::uint32_t id) override { preprocessedHandlers_.remove(id); }
  std::uint32_t addProcessedHandler(std::function<void()> handler) override {
    return processedHandlers_.add(std::move(handler));
  }
  void removeProcessedHandler(std::uint32_t id) override { processedHandlers_.remove(id); }
  std::uint32_t addPostprocessedHandler(std::function<void()> handler) override {
    return postprocessedHandlers_.add(std::move(handler));
  }
  void removePostprocessedHandler(std::uint32_t id) override { postprocessedHandlers_.remove(id); }

  IInteractable* interactable() const override { return interactable_; }
  IInteractable* selectedInteractable() const override { return selectedInteractable_; }
  TInteractable* hovered() const { return interactable_; }
  TInteractable* selected() const { return selectedInteractable_; }
  TInteractable* candidate() const { return candidate_; }

  void update() override {
    // An interactor that is not a root driver does nothing here and depends on another caller for
    // drive().
    if (isRootDriver_) drive();
  }
  bool isRootDriver() const override { return isRootDriver_; }
  void setRootDriver(bool root) override { isRootDriver_ = root; }

  void drive() override {
    preprocess();
    if (inactive()) {
      // Even an inactive interactor is postprocessed, so requests queued meanwhile do not wait for
      // the day it becomes active again.
      disable();
      postprocess();
      return;
    }
    enable();
    InteractorState passStart = state_;
    // Three passes let a quick press finish in one frame: from Normal with a candidate and a
    // queued select and unselect, the passes hover, select and unselect.
    for (int pass = 0; pass < 3; ++pass) {
      // The candidate is looked up again in Hover, except in the pass right after hovering from
      // Normal. That pass keeps the candidate just hovered, so a queued select applies to the same
      // interactable.
      if (state_ == InteractorState::Normal ||
          (state_ == InteractorState::Hover && passStart != InteractorState::Normal)) {
        processCandidate();
      }
      passStart = state_;
      process();
      if (!step()) break;
    }
    postprocess();
  }

  void preprocess() {
    doPreprocess();
    // doPreprocess may affect the active state, so it is asked afterwards, and the handlers below
    // already see Disabled when it is off.
    if (inactive()) disable();
    preprocessedHandlers_.invoke();
  }

  void process() {
    switch (state_) {
      case InteractorState::Normal: doNormalUpdate(); break;
      case InteractorState::Hover: doHoverUpdate(); break;
      case InteractorState::Select: doSelectUpdate(); break;
      case InteractorState::Disabled: break;
    }
    processedHandlers_.invoke();
  }

  void postprocess() {
    // Requests live for one drive at most. An unselect queued while nothing is selected is dropped
    // here instead of blocking the front of the queue in the next frame.
    pendingSelections_.clear();
    doPostprocess();
    postprocessedHandlers_.invoke();
  }

  void processCandidate() {
    // Cleared before the activity check, so an inactive interactor keeps no old candidate.
    candidate_ = nullptr;
    if (inactive()) {
      disable();
      return;
    }
    // An override replaces the search entirely; if it returns null there is no candidate.
    candidate_ = computeCandidateOverride_ ? computeCandidateOverride_() : computeCandidate();
  }

  // The state machine's enable: leaves Disabled.
  void enable() {
    if (inactive()) {
      disable();
      return;
    }
    // doEnable runs only on the way out of Disabled, so calling this on every drive is cheap.
    if (state_ != InteractorState::Disabled) return;
    changeState(InteractorState::Normal);
    doEnable();
  }

  // The state machine's disable: unselects, unhovers, then Disabled.
  void disable() {
    if (state_ == InteractorState::Disabled) return;
    // The hook runs while the hover and the selection are still in place; they are undone below,
    // one announced state at a time.
    doDisable();
    if (state_ == InteractorState::Select) {
      unsetSelectedInteractable();
      changeState(InteractorState::Hover);
    }
    if (state_ == InteractorState::Hover) {
      unsetInteractable();
      changeState(InteractorState::Normal);
    }
    changeState(InteractorState::Disabled);
  }

  void hover() {
    if (state_ != InteractorState::Normal) return;
    if (candidate_ != interactable_) {
      if (TInteractable* old = std::exchange(interactable_, nullptr)) {
        old->removeInteractor(self());
        interactableUnset(old);
      }
      // The candidate may be null when a select request alone caused the hover; the state then
      // becomes Hover with nothing hovered.
      interactable_ = candidate_;
      if (interactable_) {
        interactable_->addInteractor(self());
        interactableSet(interactable_);
      }
    }
    if (state_ != InteractorState::Hover) changeState(InteractorState::Hover);
  }

  void unhover() {
    if (state_ != InteractorState::Hover) return;
    unsetInteractable();
    changeState(InteractorState::Normal);
  }

  // Uses up the leading select requests: [true, true, false] leaves [false], so the next pass of
  // the same drive can already unselect. Overrides set to clear on select end here as well.
  void select() {
    if (state_ != InteractorState::Hover) return;
    if (computeCandidateOverride_.clearOn) clearComputeCandidateOverride();
    if (computeShouldSelectOverride_.clearOn) clearComputeShouldSelectOverride();
    while (!pendingSelections_.empty() && pendingSelections_.front()) pendingSelections_.pop_front();
    if (interactable_) {
      // Set before the interactable announces the addition, so a handler that removes this
      // interactor again finds a link to undo.
      selectedInteractable_ = interactable_;
      selectedInteractable_->addSelectingInteractor(self());
      selectedInteractableSet(selectedInteractable_);
    }
    // The state becomes Select even with nothing hovered, which is an empty selection.
    changeState(InteractorState::Select);
  }

  // The mirror of select(): it uses up the leading unselect requests, so [false, true] leaves
  // [true] for a later pass of the same drive. The hovered interactable is kept.
  void unselect() {
    if (state_ != InteractorState::Select) return;
    if (computeShouldUnselectOverride_.clearOn) clearComputeShouldUnselectOverride();
    while (!pendingSelections_.empty() && !pendingSelections_.front()) pendingSelections_.pop_front();
    unsetSelectedInteractable();
    changeState(InteractorState::Hover);
  }

  bool shouldHover() {
    // A select request is enough to hover without a candidate. The next pass then finds candidate
    // and interactable both null, hence equal, and selects nothing.
    return state_ == InteractorState::Normal && (candidate_ != nullptr || computeShouldSelect());
  }
  bool shouldUnhover() const {
    // The null test is needed on its own: after an empty hover both pointers are null and would
    // compare equal, and the hover would never end.
    return state_ == InteractorState::Hover && (candidate_ == nullptr || candidate_ != interactable_);
  }
  bool shouldSelect() {
    if (state_ != InteractorState::Hover) return false;
    // An override decides alone; neither the queue nor a change of candidate is looked at.
    if (computeShouldSelectOverride_) return computeShouldSelectOverride_();
    // Requiring the hovered interactable to be the candidate sends a press to the right one.
    // Hovering A with candidate B and a queued select, the three passes unhover A, hover B and
    // select B.
    return candidate_ == interactable_ && computeShouldSelect();
  }
  bool shouldUnselect() {
    if (state_ != InteractorState::Select) return false;
    if (computeShouldUnselectOverride_) return computeShouldUnselectOverride_();
    return computeShouldUnselect();
  }

  void setComputeCandidateOverride(std::function<TInteractable*()> function, bool clearOnSelect) {
    computeCandidateOverride_ = {std::move(function), clearOnSelect};
  }
  void clearComputeCandidateOverride() { computeCandidateOverride_ = {}; }
  void setComputeShouldSelectOverride(std::function<bool()> function, bool clearOnSelect) {
    computeShouldSelectOverride_ = {std::move(function), clearOnSelect};
  }
  void clearComputeShouldSelectOverride() { computeShouldSelectOverride_ = {}; }
  void setComputeShouldUnselectOverride(std::function<bool()> function, bool clearOnUnselect) {
    computeShouldUnselectOverride_ = {std::move(function), clearOnUnselect};
  }
  void clearComputeShouldUnselectOverride() { computeShouldUnselectOverride_ = {}; }

  void queueSelect() { pendingSelections_.push_back(true); }
  void queueUnselect() { pendingSelections_.push_back(false); }
  const std::deque<bool>& pendingSelections() const { return pendingSelections_; }

  std::shared_ptr<select::ISelector> selector() const override { return selector_; }
  void setSelector(std::shared_ptr<select::ISelector> selector) override {
    if (selector == selector_) return;
    // The old handlers must go while selector_ still points to the selector that holds them.
    if (selector_) removeSelectorHandlers();
    selector_ = std::move(selector);
    if (selector_) addSelectorHandlers();
  }

  // The enable view: re-registers exactly one pair of selector handlers.
  void enableView() {
    if (!selector_) return;
    removeSelectorHandlers();
    // Requests that arrived before enabling do not count.
    pendingSelections_.clear();
    addSelectorHandlers();
  }
  // The disable view: drops the selector handlers, then disables.
  void disableView() {
    if (selector_) removeSelectorHandlers();
    disable();
  }

  // Called by interactables that no longer list this interactor.
  void unsetInteractable() {
    // The field is cleared before the interactable is told. Its removal calls
    // syncWithInteractables, which then finds no link and stops, so the unset hook runs once. If
    // the interactable started the removal, the call back to it finds no member and returns.
    if (TInteractable* old = std::exchange(interactable_, nullptr)) {
      old->removeInteractor(self());
      interactableUnset(old);
    }
  }
  void unsetSelectedInteractable() {
    if (TInteractable* old = std::exchange(selectedInteractable_, nullptr)) {
      old->removeSelectingInteractor(self());
      selectedInteractableUnset(old);
    }
  }
  void syncWithInteractables() {
    // Only the links are undone here; state_ waits for the next transition. A Hover left with
    // nothing hovered meets shouldUnhover for any candidate, null or not. The selection goes
    // first, so an Unselect event comes before the Unhover.
    if (selectedInteractable_ && !selectedInteractable_->selectingInteractors().contains(self())) {
      unsetSelectedInteractable();
    }
    if (interactable_ && !interactable_->interactors().contains(self())) unsetInteractable();
  }

  // The live interactables of this kind that are not disabled.
  const std::unordered_set<TInteractable*>& candidates() const { return candidateSet_.members; }

  // A copy of candidates() that handlers run meanwhile cannot invalidate; its
  // storage is reused, so a frame's searches do not allocate.
  const std::vector<TInteractable*>& candidateSnapshot() {
    // The next call overwrites the same vector, so a caller must be done with the returned
    // reference by then.
    snapshot_.assign(candidateSet_.members.begin(), candidateSet_.members.end());
    return snapshot_;
  }

  core::HandlerList<TInteractable*> interactableSetHandlers;
  core::HandlerList<TInteractable*> interactableUnsetHandlers;
  core::HandlerList<TInteractable*> selectedInteractableSetHandlers;
  core::HandlerList<TInteractable*> selectedInteractableUnsetHandlers;

 protected:
  Interactor(std::shared_ptr<active_state::IActiveState> activeState, std::shared_ptr<core::IPayload> payload)
      : candidateSet_(*this),
        activeState_(std::move(activeState)),
        identifier_(detail::nextInteractorIdentifier()),
        payload_(std::move(payload)) {
    // Calls none of the virtual hooks, which could not reach the concrete class during this
    // constructor.
    candidateSet_.trackAll();
  }

  virtual void doPreprocess() {}
  virtual void doNormalUpdate() {}
  virtual void doHoverUpdate() {}
  virtual void doSelectUpdate() {}
  // Only the oldest request counts: with [false, true] this is false until an unselect has used up
  // the front.
  virtual bool computeShouldSelect() { return !pendingSelections_.empty() && pendingSelections_.front(); }
  virtual bool computeShouldUnselect() { return !pendingSelections_.empty() && !pendingSelections_.front(); }
  virtual void interactableSet(TInteractable* i) { interactableSetHandlers.invoke(i); }
  virtual void interactableUnset(TInteractable* i) { interactableUnsetHandlers.invoke(i); }
  virtual void selectedInteractableSet(TInteractable* i) { selectedInteractableSetHandlers.invoke(i); }
  virtual void selectedInteractableUnset(TInteractable* i) { selectedInteractableUnsetHandlers.invoke(i); }
  virtual void interactableCanceled(TInteractable*) {}
  virtual void doPostprocess() {}
  virtual TInteractable* computeCandidate() = 0;
  virtual void doEnable() {}
  virtual void doDisable() {}
  // The pointer that interactables keep in their sets. It must stay the same for the object's
  // life, or the membership tests and removals fail.
  virtual TInteractor* self() = 0;
  // An interactable left the registry: forget whatever was kept about it.
  virtual void interactableUntracked(TInteractable*) {}

  // Destructors of concrete interactors call this first.
  void detachAndDisable() {
    // The selector's handlers capture this and must not outlive the object. disable() needs self()
    // and the unset hooks of the concrete class, which can no longer be reached once ~Interactor
    // runs; hence the call from the concrete destructor.
    if (selector_) removeSelectorHandlers();
    disable();
  }

 private:
  // An empty function means no override. clearOn makes it last for one use: select() or unselect()
  // then resets it.
  struct Override {
    std::function<TInteractable*()> function;
    bool clearOn = false;
    explicit operator bool() const { return static_cast<bool>(function); }
    TInteractable* operator()() const { return function(); }
  };
  struct BoolOverride {
    std::function<bool()> function;
    bool clearOn = false;
    explicit operator bool() const { return static_cast<bool>(function); }
    bool operator()() const { return function(); }
  };

  // The registry's live interactables, kept in step through its signals and each
  // interactable's state changes.
  struct CandidateSet {
    explicit CandidateSet(Interactor& owner) : owner(owner) {}

    void trackAll() {
      auto& registry = InteractableRegistry<TInteractable>::instance();
      addedSubscription = registry.added.subscribe([this](TInteractable& i) { track(&i); });
      removedSubscription = registry.removed.subscribe([this](TInteractable& i) { untrack(&i); });
      // The signals report only later changes, so interactables registered before this interactor
      // are picked up here.
      for (TInteractable* i : registry.all()) track(i);
    }

    void track(TInteractable* i) {
      // The checks keep one subscription per interactable even if it is tracked twice.
      if (!stateSubscriptions.contains(i)) {
        std::uint32_t id = i->stateChangedHandlers.add([this, i](InteractableStateChangeArgs args) {
          if (args.newState == InteractableState::Disabled) {
            members.erase(i);
          } else {
            members.insert(i);  // no filters exist, so every interactable is accepted
          }
        });
        // The registration keeps a pointer into the interactable, so this entry has to be erased
        // while the interactable is still alive; untrack does so on the registry's removed signal.
        stateSubscriptions.emplace(i, core::HandlerRegistration<InteractableStateChangeArgs>(
                                          &i->stateChangedHandlers, id));
      }
      if (!filterSubscriptions.contains(i)) {
        filterSubscriptions.emplace(i, i->filterChangedSource.subscribe([this, i] {
          if (i->state() != InteractableState::Disabled) {
            members.insert(i);
          } else {
            members.erase(i);
          }
        }));
      }
      // An interactable that is already enabled raises no state change now, so its state is read
      // once directly.
      if (i->state() != InteractableState::Disabled) members.insert(i);
    }

    void untrack(TInteractable* i) {
      filterSubscriptions.erase(i);
      stateSubscriptions.erase(i);
      members.erase(i);
      // Told last, when the interactable is no longer among the candidates, so the hook cannot
      // pick it up again from there.
      owner.interactableUntracked(i);
    }

    Interactor& owner;
    core::SignalSubscriptionPtr addedSubscription;
    core::SignalSubscriptionPtr removedSubscription;
    std::unordered_set<TInteractable*> members;
    std::unordered_map<TInteractable*, core::HandlerRegistration<InteractableStateChangeArgs>> stateSubscriptions;
    std::unordered_map<TInteractable*, core::SignalSubscriptionPtr> filterSubscriptions;
  };

  // Without an active state the interactor counts as active.
  bool inactive() const { return activeState_ && !activeState_->isActive(); }

  void changeState(InteractorState next) {
    // Stored before the handlers run, so a handler that asks state() gets the new value.
    InteractorState previous = std::exchange(state_, next);
    stateChangedHandlers_.invoke({previous, next});
  }

  // One transition; false when none applies (the passes stop).
  bool step() {
    switch (state_) {
      case InteractorState::Disabled: return false;
      case InteractorState::Normal:
        if (!shouldHover()) return false;
        hover();
        return true;
      case InteractorState::Hover:
        // Both tests can hold when nothing is hovered and a select is queued. Trying select first
        // lets the empty selection happen instead of an unhover.
        if (shouldSelect()) {
          select();
        } else if (shouldUnhover()) {
          unhover();
        } else {
          return false;
        }
        return true;
      case InteractorState::Select:
        if (!shouldUnselect()) return false;
        unselect();
        return true;
    }
    return false;
  }

  void addSelectorHandlers() {
    selectSubscription_ = selector_->addSelectHandler([this] { queueSelect(); });
    unselectSubscription_ = selector_->addUnselectHandler([this] { queueUnselect(); });
  }
  // Callers check selector_ for null first. The ids belong to the current selector, so this must
  // run before selector_ changes.
  void removeSelectorHandlers() {
    selector_->removeSelectHandler(selectSubscription_);
    selector_->removeUnselectHandler(unselectSubscription_);
  }

  CandidateSet candidateSet_;
  std::vector<TInteractable*> snapshot_;
  std::shared_ptr<active_state::IActiveState> activeState_;
  Override computeCandidateOverride_;
  BoolOverride computeShouldSelectOverride_;
  BoolOverride computeShouldUnselectOverride_;
  // Starts in Normal rather than Disabled, so the first enable() returns early without announcing
  // a change.
  InteractorState state_ = InteractorState::Normal;
  core::HandlerList<InteractorStateChangeArgs> stateChangedHandlers_;
  core::HandlerList<> preprocessedHandlers_;
  core::HandlerList<> processedHandlers_;
  core::HandlerList<> postprocessedHandlers_;
  std::shared_ptr<select::ISelector> selector_;
  std::int32_t selectSubscription_ = -1;
  std::int32_t unselectSubscription_ = -1;
  // True asks for a select and false for an unselect, oldest first.
  std::deque<bool> pendingSelections_;
  TInteractable* candidate_ = nullptr;
  TInteractable* interactable_ = nullptr;
  TInteractable* selectedInteractable_ = nullptr;
  std::int32_t identifier_;
  std::shared_ptr<core::IPayload> payload_;
  bool isRootDriver_ = true;
};

// An interactor that reports hover, unhover, select, unselect, move and cancel
// to the interactable as pointer events carrying its pointer pose.
template <class TInteractor, class TInteractable>
class PointerInteractor : public Interactor<TInteractor, TInteractable> {
  using Base = Interactor<TInteractor, TInteractable>;

 public:
  // A Cancel from the hovered interactable's target, naming this interactor,
  // makes it let go of that interactable.
  void handlePointerEvent(PointerEvent event) {
    // Kept in a local, because the removals below clear hovered() through syncWithInteractables.
    TInteractable* hovered = this->hovered();
    if (event.identifier != this->identifier() || event.type != PointerEventType::Cancel || !hovered) return;
    // Walks a copy, since the removal edits the set. The selection is removed before the hover, so
    // Unselect is reported before Unhover.
    for (TInteractor* i : std::vector(hovered->selectingInteractors().begin(), hovered->selectingInteractors().end())) {
      if (i->identifier() == this->identifier()) {
        hovered->removeSelectingInteractor(i);
        break;
      }
    }
    for (TInteractor* i : std::vector(hovered->interactors().begin(), hovered->interactors().end())) {
      if (i->identifier() == this->identifier()) {
        hovered->removeInteractor(i);
        break;
      }
    }
    if (const auto& target = hovered->pointerEventTarget()) {
      target->removePointerEventHandler(pointerEventTargetSubscription_);
    }
  }

  core::HandlerList<const PointerEvent&> pointerEventHandlers;

 protected:
  using Base::Base;

  virtual KYX::Pose pointerPose() = 0;

  void interactableSet(TInteractable* i) override {
    // Handlers hear of a new link before its pointer event and of an ended link after it, so the
    // pointer events fall between the set and unset announcements.
    this->interactableSetHandlers.invoke(i);
    emitPointerEvent(PointerEventType::Hover, i);
  }
  void interactableUnset(TInteractable* i) override {
    emitPointerEvent(PointerEventType::Unhover, i);
    this->interactableUnsetHandlers.invoke(i);
  }
  void selectedInteractableSet(TInteractable* i) override {
    this->selectedInteractableSetHandlers.invoke(i);
    emitPointerEvent(PointerEventType::Select, i);
  }
  void selectedInteractableUnset(TInteractable* i) override {
    emitPointerEvent(PointerEventType::Unselect, i);
    this->selectedInteractableUnsetHandlers.invoke(i);
  }
  void interactableCanceled(TInteractable* i) override { emitPointerEvent(PointerEventType::Cancel, i); }
  void doPostprocess() override {
    // Sent at the end of a drive, so a Hover or Select event of the same frame comes before its
    // Move. While selecting, Move still goes to the hovered interactable.
    if (TInteractable* hovered = this->hovered()) emitPointerEvent(PointerEventType::Move, hovered);
  }

  void emitPointerEvent(PointerEventType type, TInteractable* i) {
    KYX::Pose pose = pointerPose();
    if (!i) return;
    if (const auto& target = i->pointerEventTarget()) {
      // Subscribes before the Hover event is delivered, so a Cancel that the target raises in
      // answer to it is already heard. On Unhover the subscription ends before the event goes out.
      if (type == PointerEventType::Hover) {
        pointerEventTargetSubscription_ = target->addPointerEventHandler(
            [this](const PointerEvent& event) { handlePointerEvent(event); });
      } else if (type == PointerEventType::Unhover) {
        target->removePointerEventHandler(pointerEventTargetSubscription_);
      }
    }
    if (!i->pointerEventHandlers.empty()) {
      // Each side gets the other's payload: listeners of the interactable receive the
      // interactor's, and listeners of the interactor receive the interactable's.
      i->pointerEventHandlers.invoke({this->identifier(), type, pose, this->sharedPayload()});
    }
    if (!pointerEventHandlers.empty()) {
      pointerEventHandlers.invoke({this->identifier(), type, pose, i->sharedPayload()});
    }
  }

 private:
  // One id is enough, because an interactor hovers one interactable at a time.
  std::uint32_t pointerEventTargetSubscription_ = 0xFFFFFFFFu;
};

}  // namespace tacx::interaction
