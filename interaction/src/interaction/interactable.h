/*
 * Keeps the interactable's half of the hover and select links and derives its state from them.
 * Interactors add and remove themselves; each effective change updates a set, runs the handlers
 * and then recomputes the state. A removal also calls back into the interactor, so both halves of
 * a link end together whichever side starts. PointerInteractable adds a list of pointer event
 * handlers and can pass those events on to a target. The sets hold plain pointers and own nothing.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "core/assert_condition.h"
#include "core/handler_list.h"
#include "core/node_reusing_set.h"
#include "core/signal.h"
#include "interaction/pointer_event.h"

namespace tacx::interaction {

// What every interactable offers, whatever its kind.
class IInteractable {
 public:
  virtual ~IInteractable() = default;
  virtual void enable() = 0;
  virtual void disable() = 0;
  virtual InteractableState state() const = 0;
  virtual std::uint32_t addInteractorsChangedHandler(std::function<void()> handler) = 0;
  virtual void removeInteractorsChangedHandler(std::uint32_t id) = 0;
  virtual std::uint32_t addSelectingInteractorsChangedHandler(std::function<void()> handler) = 0;
  virtual void removeSelectingInteractorsChangedHandler(std::uint32_t id) = 0;
  virtual std::uint32_t addStateChangedHandler(std::function<void(InteractableStateChangeArgs)> handler) = 0;
  virtual void removeStateChangedHandler(std::uint32_t id) = 0;
  virtual std::uint32_t interactorCount() const = 0;
  virtual std::uint32_t selectingInteractorCount() const = 0;
  virtual core::IPayload* payload() const = 0;
  virtual std::shared_ptr<core::IPayload> sharedPayload() const = 0;
  virtual void setPayload(std::shared_ptr<core::IPayload> payload) = 0;
};

class IPointable {
 public:
  using PointerEventHandler = std::function<void(const PointerEvent&)>;
  virtual ~IPointable() = default;
  virtual std::uint32_t addPointerEventHandler(PointerEventHandler handler) = 0;
  virtual void removePointerEventHandler(std::uint32_t id) = 0;
};

// Where a pointer interactable forwards its events (no implementation here).
class IPointerEventTarget : public IPointable {
 public:
  virtual void processPointerEvent(const PointerEvent& event) = 0;
};

namespace filters {

// Interactors re-run their filters when filterChanged is raised.
class FilterableObject {
 public:
  core::Signal<> filterChanged;
  // A second name for the same signal; an interactor's candidate set subscribes through this one.
  core::Signal<>& filterChangedSource = filterChanged;
};

}  // namespace filters

// An interactable's sets of hovering and selecting interactors, its state derived
// from them, and the lists that announce every change.
template <class TInteractor, class TInteractable>
class Interactable : public IInteractable, public filters::FilterableObject {
 public:
  void enable() override {
    // Going to Normal does not look at the sets; the next add or effective removal recomputes the
    // state. A repeated enable announces nothing.
    if (state_ != InteractableState::Disabled) return;
    state_ = InteractableState::Normal;
    stateChangedHandlers.invoke({InteractableState::Disabled, InteractableState::Normal});
  }

  void disable() override {
    if (state_ == InteractableState::Disabled) return;
    // Selections go before hovers, so listeners see the state step down. With one interactor that
    // hovers and selects, it runs Select, Hover, Normal, Disabled.
    dropAll(selectingInteractors_, selectingInteractorsChangedHandlers_, selectingInteractorRemovedHandlers);
    dropAll(interactors_, interactorsChangedHandlers_, interactorRemovedHandlers);
    // A handler run by the drops may itself have called disable(), and then the change has already
    // been announced.
    if (state_ != InteractableState::Disabled) {
      InteractableState previous = std::exchange(state_, InteractableState::Disabled);
      stateChangedHandlers.invoke({previous, InteractableState::Disabled});
    }
  }

  InteractableState state() const override { return state_; }
  std::uint32_t addInteractorsChangedHandler(std::function<void()> handler) override {
    return interactorsChangedHandlers_.add(std::move(handler));
  }
  void removeInteractorsChangedHandler(std::uint32_t id) override { interactorsChangedHandlers_.remove(id); }
  std::uint32_t addSelectingInteractorsChangedHandler(std::function<void()> handler) override {
    return selectingInteractorsChangedHandlers_.add(std::move(handler));
  }
  void removeSelectingInteractorsChangedHandler(std::uint32_t id) override {
    selectingInteractorsChangedHandlers_.remove(id);
  }
  std::uint32_t addStateChangedHandler(std::function<void(InteractableStateChangeArgs)> handler) override {
    return stateChangedHandlers.add(std::move(handler));
  }
  void removeStateChangedHandler(std::uint32_t id) override { stateChangedHandlers.remove(id); }
  std::uint32_t interactorCount() const override { return static_cast<std::uint32_t>(interactors_.size()); }
  std::uint32_t selectingInteractorCount() const override {
    return static_cast<std::uint32_t>(selectingInteractors_.size());
  }
  core::IPayload* payload() const override { return payload_.get(); }
  std::shared_ptr<core::IPayload> sharedPayload() const override { return payload_; }
  void setPayload(std::shared_ptr<core::IPayload> payload) override { payload_ = std::move(payload); }

  // Called by interactors. Adding runs its announcements even for a member.
  void addInteractor(TInteractor* interactor) {
    interactors_.insert(interactor);
    interactorsChangedHandlers_.invoke();
    interactorAddedHandlers.invoke(interactor);
    // The state follows last, so on a first hover the handlers above run while state() is still
    // Normal.
    updateState();
  }
  void removeInteractor(TInteractor* interactor) {
    dropOne(interactor, interactors_, interactorsChangedHandlers_, interactorRemovedHandlers);
  }
  void addSelectingInteractor(TInteractor* interactor) {
    selectingInteractors_.insert(interactor);
    selectingInteractorsChangedHandlers_.invoke();
    selectingInteractorAddedHandlers.invoke(interactor);
    updateState();
  }
  void removeSelectingInteractor(TInteractor* interactor) {
    dropOne(interactor, selectingInteractors_, selectingInteractorsChangedHandlers_,
            selectingInteractorRemovedHandlers);
  }

  // Removing an interactor edits this set, so walk a copy when the loop can cause a removal.
  const std::unordered_set<TInteractor*>& interactors() const { return interactors_.members(); }
  const std::unordered_set<TInteractor*>& selectingInteractors() const { return selectingInteractors_.members(); }

  core::HandlerList<InteractableStateChangeArgs> stateChangedHandlers;
  core::HandlerList<TInteractor*> interactorAddedHandlers;
  core::HandlerList<TInteractor*> interactorRemovedHandlers;
  core::HandlerList<TInteractor*> selectingInteractorAddedHandlers;
  core::HandlerList<TInteractor*> selectingInteractorRemovedHandlers;

 protected:
  Interactable() = default;

 private:
  using Set = core::NodeReusingSet<TInteractor*>;

  void updateState() {
    // A disabled interactable stays Disabled whatever its sets hold; enable() is the way out.
    if (state_ == InteractableState::Disabled) return;
    // Selecting outranks hovering: with one interactor hovering and another selecting the state is
    // Select, and it falls back to Hover when the second one lets go.
    InteractableState next = !selectingInteractors_.empty() ? InteractableState::Select
                             : interactors_.empty()         ? InteractableState::Normal
                                                            : InteractableState::Hover;
    // A second hovering interactor changes the set but not the state, so it raises no state
    // change.
    if (next == state_) return;
    InteractableState previous = std::exchange(state_, next);
    stateChangedHandlers.invoke({previous, next});
  }

  // The interactor forgets an interactable that no longer lists it before anyone
  // hears of the removal.
  void dropOne(TInteractor* interactor, Set& set, core::HandlerList<>& changed,
               core::HandlerList<TInteractor*>& removed) {
    // Erasing first is what ends the mutual calls. syncWithInteractables below makes the
    // interactor clear its link and call the remove method again; that inner call finds nothing to
    // erase and returns, so the announcements run once per removal.
    if (set.erase(interactor) == 0) return;
    interactor->syncWithInteractables();
    changed.invoke();
    removed.invoke(interactor);
    updateState();
  }

  void dropAll(Set& set, core::HandlerList<>& changed, core::HandlerList<TInteractor*>& removed) {
    // dropOne edits the set and runs handlers that may edit it too, which would break a loop over
    // the set itself. An interactor that a handler has already removed is passed over by dropOne's
    // erase test.
    std::vector<TInteractor*> snapshot(set.members().begin(), set.members().end());
    for (TInteractor* interactor : snapshot) dropOne(interactor, set, changed, removed);
  }

  // Starts Disabled, so interactors do not count it among their candidates until enable() runs.
  InteractableState state_ = InteractableState::Disabled;
  Set selectingInteractors_;
  Set interactors_;
  core::HandlerList<> interactorsChangedHandlers_;
  core::HandlerList<> selectingInteractorsChangedHandlers_;
  std::shared_ptr<core::IPayload> payload_;
};

// An interactable that pointer interactors report their events to, optionally
// forwarding them to a target.
template <class TInteractor, class TInteractable>
class PointerInteractable : public IPointable, public Interactable<TInteractor, TInteractable> {
 public:
  // Marks that no forwarding handler is registered.
  static constexpr std::uint32_t kNoHandler = 0xFFFFFFFFu;

  std::uint32_t addPointerEventHandler(PointerEventHandler handler) override {
    return pointerEventHandlers.add(std::move(handler));
  }
  void removePointerEventHandler(std::uint32_t id) override { pointerEventHandlers.remove(id); }

  const std::shared_ptr<IPointerEventTarget>& pointerEventTarget() const { return pointerEventTarget_; }

  void setPointerEventTarget(std::shared_ptr<IPointerEventTarget> target) {
    pointerEventTarget_ = std::move(target);
    // A null target is stored but registers no handler, so nothing is forwarded.
    if (!pointerEventTarget_) return;
    forwardHandlerId_ = pointerEventHandlers.add([this](const PointerEvent& event) {
      PointerEvent copy = event;
      pointerEventTarget_->processPointerEvent(copy);
    });
  }

  // The enable view: enables, then re-attaches the target.
  void enableView() {
    this->enable();
    // The constructor only stores its target; this call is what starts the forwarding to it.
    setPointerEventTarget(pointerEventTarget_);
  }
  // The disable view: drops the target, then disables.
  void disableView() {
    // With the target dropped first, the Unselect and Unhover events raised while disabling still
    // reach the other pointer event handlers but are not forwarded.
    dropPointerEventTarget();
    this->disable();
  }

  std::uint32_t forwardHandlerId() const { return forwardHandlerId_; }

  core::HandlerList<const PointerEvent&> pointerEventHandlers;

 protected:
  explicit PointerInteractable(std::shared_ptr<IPointerEventTarget> target)
      : pointerEventTarget_(std::move(target)) {}

  // Ends the forwarding and gives up this object's share of the target. Without a target it does
  // nothing, so it can be repeated.
  void dropPointerEventTarget() {
    if (pointerEventTarget_) {
      // A stored target is expected to have been attached; one that was only passed to the
      // constructor has no handler id yet, and the condition does not hold.
      core::assertCondition(forwardHandlerId_ != kNoHandler);
      pointerEventHandlers.remove(forwardHandlerId_);
      forwardHandlerId_ = kNoHandler;
    }
    pointerEventTarget_.reset();
  }

 private:
  std::shared_ptr<IPointerEventTarget> pointerEventTarget_;
  std::uint32_t forwardHandlerId_ = kNoHandler;
};

}  // namespace tacx::interaction
