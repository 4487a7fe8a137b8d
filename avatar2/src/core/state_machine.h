#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/events/event.h"
#include "core/names/string_table.h"

namespace statemachine {

template <typename S, typename T, typename A>
class StateMachineInstance;
template <typename S, typename T, typename A>
class StateMachine;
template <typename S, typename T, typename A>
class State;

// One way out of a state: the state it enters (none for a transition that cannot fire)
// and the length of its blend in seconds (exactly 0: it completes as it starts).
template <typename S, typename T, typename A>
struct Transition {
  const State<S, T, A>* source = nullptr;
  const State<S, T, A>* target = nullptr;
  float duration = 0.0f;
};

// Whether a transition may lead back into its own state.
enum class SelfTarget : std::uint8_t { Drop, Keep };

// One state of a machine definition, owned by it: its name, its outgoing transitions
// (owned, in order of addition) and the strategy's definition of what the state does.
template <typename S, typename T, typename A>
class State {
 public:
  using Definition = typename S::Definition;
  using TransitionType = Transition<S, T, A>;

  State(StringTable::Id name, StateMachine<S, T, A>* machine, Definition definition)
      : name_(name), machine_(machine), definition_(std::move(definition)) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // Appends a transition on the event; the event's entry now names it (an earlier one
  // for the same event stays listed but no longer fires). With SelfTarget::Drop a
  // target equal to this state is stored as none.
  TransitionType* addTransition(::events::EventId eventId, const State* target, float duration,
                                SelfTarget self = SelfTarget::Drop) {
    if (target == this && self == SelfTarget::Drop) target = nullptr;
    transitions_.push_back(std::make_unique<TransitionType>(TransitionType{this, target, duration}));
    TransitionType* made = transitions_.back().get();
    byEvent_[eventId] = made;
    return made;
  }
  // The transition the event fires from this state, or null.
  const TransitionType* findTransition(::events::EventId eventId) const {
    auto found = byEvent_.find(eventId);
    return found != byEvent_.end() ? found->second : nullptr;
  }

  StringTable::Id name() const { return name_; }
  StateMachine<S, T, A>* machine() const { return machine_; }
  const std::vector<std::unique_ptr<TransitionType>>& transitions() const { return transitions_; }
  const Definition& definition() const { return definition_; }

  // A payload some strategies use; empty for the others.
  std::shared_ptr<void> payload;

 private:
  StringTable::Id name_;
  StateMachine<S, T, A>* machine_;
  std::vector<std::unique_ptr<TransitionType>> transitions_;
  std::unordered_map<::events::EventId, TransitionType*, ::events::EventIdHash> byEvent_;
  Definition definition_;
};

// The immutable definition of a machine, built once before any instance of it runs and
// shared by all of them. Always held shared.
template <typename S, typename T, typename A>
class StateMachine : public std::enable_shared_from_this<StateMachine<S, T, A>> {
 public:
  using Instance = StateMachineInstance<S, T, A>;
  using StateType = State<S, T, A>;
  using Callback = std::function<void(Instance& instance, const ::events::Event* event)>;

  // Empty callbacks become ones that do nothing.
  static std::shared_ptr<StateMachine> create(StringTable::Id name, Callback onStart = {}, Callback onStop = {}) {
    return std::shared_ptr<StateMachine>(new StateMachine(name, std::move(onStart), std::move(onStop)));
  }
  StateMachine(const StateMachine&) = delete;
  StateMachine& operator=(const StateMachine&) = delete;

  StateType* addState(StringTable::Id name, typename StateType::Definition definition) {
    states_.push_back(std::make_unique<StateType>(name, this, std::move(definition)));
    return states_.back().get();
  }
  StateType* addStartingState(StringTable::Id name, typename StateType::Definition definition) {
    StateType* made = addState(name, std::move(definition));
    startingStateIndex_ = states_.size() - 1;
    return made;
  }
  void setStartingStateIndex(std::size_t index) { startingStateIndex_ = index; }

  // The state at the starting index, or null when the index names none.
  const StateType* startingState() const {
    return startingStateIndex_ < states_.size() ? states_[startingStateIndex_].get() : nullptr;
  }
  const Callback& onStart() const { return onStart_; }
  const Callback& onStop() const { return onStop_; }
  StringTable::Id name() const { return name_; }
  std::size_t startingStateIndex() const { return startingStateIndex_; }
  const std::vector<std::unique_ptr<StateType>>& states() const { return states_; }

 private:
  StateMachine(StringTable::Id name, Callback onStart, Callback onStop)
      : onStart_(onStart ? std::move(onStart) : doNothing()),
        onStop_(onStop ? std::move(onStop) : doNothing()),
        name_(name) {}
  static Callback doNothing() {
    return [](Instance&, const ::events::Event*) {};
  }

  Callback onStart_;
  Callback onStop_;
  StringTable::Id name_;
  std::size_t startingStateIndex_ = 0;
  std::vector<std::unique_ptr<StateType>> states_;
};

}  // namespace statemachine
