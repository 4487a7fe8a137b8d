/*
 * Supplies strategies for the state machine templates. An instance builds a state strategy from
 * the state's definition, enters it, updates it with a blend weight and exits it when a transition
 * away finishes; the transition strategy is asked beforehand whether an event may start that
 * transition.
 */
#pragma once

#include <chrono>
#include <functional>
#include <utility>

#include "core/events/event.h"
#include "core/state_machine_instance.h"

namespace statemachine {

// A state made of three callbacks; empty ones do nothing.
class CallbackStateStrategy {
 public:
  using Seconds = std::chrono::duration<float>;
  using EnterExit = std::function<void(IStateMachineInstance& instance, const ::events::Event* event)>;
  using Update = std::function<void(IStateMachineInstance& instance, const Seconds& dt, float weight)>;
  struct Definition {
    EnterExit onEnter;
    Update onUpdate;
    EnterExit onExit;
  };

  explicit CallbackStateStrategy(const Definition& definition)
      : onEnter_(definition.onEnter ? definition.onEnter : EnterExit(doNothing)),
        onUpdate_(definition.onUpdate ? definition.onUpdate : Update(updateNothing)),
        onExit_(definition.onExit ? definition.onExit : EnterExit(doNothing)) {}

  // The instance holds its non-recursive mutex during these calls, so a callback must not send an
  // event to the same instance synchronously.
  void enter(IStateMachineInstance& instance, const ::events::Event* event) { onEnter_(instance, event); }
  // Half a second into a two-second transition, the incoming state gets weight 0.25 and the
  // outgoing one 0.75.
  void update(IStateMachineInstance& instance, float dt, float weight) { onUpdate_(instance, Seconds(dt), weight); }
  void exit(IStateMachineInstance& instance, const ::events::Event* event) { onExit_(instance, event); }
  // After a transition into its own state the blended-in callbacks go on.
  void continueAfterSelfTransition(CallbackStateStrategy&& fresh) { *this = std::move(fresh); }

 private:
  static void doNothing(IStateMachineInstance&, const ::events::Event*) {}
  static void updateNothing(IStateMachineInstance&, const Seconds&, float) {}

  EnterExit onEnter_;
  Update onUpdate_;
  EnterExit onExit_;
};

// Lets every transition fire.
struct AlwaysAllowTransitionStrategy {
  template <typename Transition>
  bool allows(const Transition&) const {
    return true;
  }
};

}  // namespace statemachine
