#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "core/type_traits.h"
#include "logger/logger.h"
#include "core/events/event.h"
#include "core/events/event_sink.h"
#include "core/state_machine.h"

namespace statemachine {

inline constexpr const char* kInstanceSource = "Libraries/statemachine/include/statemachine/StateMachineInstance";
inline constexpr const char* kStrategySource = "Libraries/statemachine/include/statemachine/Strategy";

inline void logError(const char* source, const char* text) {
  if (::logger::isLevelEnabled(::logger::Level::Error)) ::logger::report(::logger::Level::Error, source, 0, "%s", text);
}

class IStateMachineLogger {};

// A running machine as the event system sees it: every event it receives goes to onEvent.
class IStateMachineInstance : public ::events::EventSink {
 public:
  // True when the event started a transition.
  virtual bool onEvent(const ::events::Event& event) = 0;
  bool handle(const ::events::Event& event) final { return onEvent(event); }
};

// Starts, blends and finishes transitions of one instance; every operation runs with the
// instance's mutex held. While a transition runs the next strategy receives the incoming
// weight; a transition of a state to itself blends a fresh strategy of that state in.
template <typename S, typename T, int Variant>
class DefaultTransitionAlgorithm {
 public:
  using StateType = State<S, T, DefaultTransitionAlgorithm>;
  using TransitionType = Transition<S, T, DefaultTransitionAlgorithm>;

  template <typename Instance>
  bool startTransition(Instance& instance, const ::events::Event& event);
  template <typename Instance>
  void finishTransition(Instance& instance, const ::events::Event* event);
  // Moves a running transition on by dt seconds and hands both states their weights.
  template <typename Instance>
  void advance(Instance& instance, float dt);

  const StateType* currentState() const { return currentState_; }
  S* currentStrategy() const { return current_; }
  const StateType* nextState() const { return next_; }
  S* nextStrategy() const { return nextStrategy_; }
  bool isTransitioning() const { return nextStrategy_ != nullptr; }
  float duration() const { return duration_; }
  float elapsed() const { return elapsed_; }

  // The starting state becomes current (Instance::start).
  void enterStartingState(const StateType* state, S* strategy) {
    currentState_ = state;
    current_ = strategy;
  }

 private:
  const StateType* currentState_ = nullptr;
  S* current_ = nullptr;
  const StateType* next_ = nullptr;
  S* nextStrategy_ = nullptr;
  T* transitionStrategy_ = nullptr;
  std::optional<S> selfTransition_;
  float duration_ = 0.0f;
  float elapsed_ = 0.0f;
};

// One running copy of a shared machine definition: the current state, the transition in
// progress and one strategy object per state and per transition, made on first use.
template <typename S, typename T, typename A>
class StateMachineInstance : public IStateMachineLogger,
                             public IStateMachineInstance,
                             type_traits::NonCopyable,
                             type_traits::NonMovable {
 public:
  using Machine = StateMachine<S, T, A>;
  using StateType = State<S, T, A>;
  using TransitionType = Transition<S, T, A>;

  explicit StateMachineInstance(std::shared_ptr<const Machine> machine) : machine_(std::move(machine)) {}

  // Enters the starting state; without one the instance stays without a current state.
  void start() {
    std::lock_guard guard(mutex_);
    started_ = true;
    const StateType* starting = machine_->startingState();
    if (starting == nullptr) {
      logError(kInstanceSource, "startingState is nullptr");
      return;
    }
    machine_->onStart()(*this, nullptr);
    S& strategy = getStateStrategy(*starting);
    algorithm_.enterStartingState(starting, &strategy);
    strategy.enter(*this, nullptr);
  }
  // Runs the machine's stop callback.
  void stop() {
    std::lock_guard guard(mutex_);
    machine_->onStop()(*this, nullptr);
  }
  bool onEvent(const ::events::Event& event) override {
    std::lock_guard guard(mutex_);
    return algorithm_.startTransition(*this, event);
  }
  // False (after logging) when there is no current state.
  bool update(float dt) {
    std::lock_guard guard(mutex_);
    algorithm_.advance(*this, dt);
    return algorithm_.currentState() != nullptr;
  }

  S& getStateStrategy(const StateType& state) {
    auto found = stateStrategies_.find(&state);
    if (found == stateStrategies_.end()) found = stateStrategies_.emplace(&state, S(state.definition())).first;
    return found->second;
  }
  T& getTransitionStrategy(const TransitionType& transition) { return transitionStrategies_[&transition]; }

  const std::shared_ptr<const Machine>& machine() const { return machine_; }
  const A& algorithm() const { return algorithm_; }
  bool started() const { return started_; }

 private:
  std::shared_ptr<const Machine> machine_;
  std::unique_ptr<StateMachineInstance> nested_;
  std::unordered_map<const StateType*, S> stateStrategies_;
  std::unordered_map<const TransitionType*, T> transitionStrategies_;
  A algorithm_;
  bool started_ = false;
  std::mutex mutex_;
};

template <typename S, typename T, int Variant>
template <typename Instance>
bool DefaultTransitionAlgorithm<S, T, Variant>::startTransition(Instance& instance, const ::events::Event& event) {
  if (currentState_ == nullptr) {
    logError(kStrategySource, "currentState_ is nullptr");
    return false;
  }
  const TransitionType* transition = currentState_->findTransition(event.id);
  if (transition == nullptr || transition->target == nullptr) return false;
  T& allowance = instance.getTransitionStrategy(*transition);
  if (!allowance.allows(*transition)) return false;
  const StateType* target = transition->target;
  next_ = target;
  transitionStrategy_ = &allowance;
  S fresh(target->definition());
  if (target == currentState_) {
    selfTransition_.emplace(std::move(fresh));
    nextStrategy_ = &*selfTransition_;
  } else {
    S& entry = instance.getStateStrategy(*target);
    entry = std::move(fresh);
    nextStrategy_ = &entry;
  }
  nextStrategy_->enter(instance, &event);
  if (transition->duration == 0.0f) {
    finishTransition(instance, &event);
  } else {
    duration_ = transition->duration;
    elapsed_ = 0.0f;
  }
  return true;
}

template <typename S, typename T, int Variant>
template <typename Instance>
void DefaultTransitionAlgorithm<S, T, Variant>::finishTransition(Instance& instance, const ::events::Event* event) {
  current_->exit(instance, event);
  if (selfTransition_) {
    current_->continueAfterSelfTransition(std::move(*selfTransition_));
  } else {
    currentState_ = next_;
    current_ = nextStrategy_;
  }
  next_ = nullptr;
  nextStrategy_ = nullptr;
  transitionStrategy_ = nullptr;
  selfTransition_.reset();
  duration_ = 0.0f;
  elapsed_ = 0.0f;
}

template <typename S, typename T, int Variant>
template <typename Instance>
void DefaultTransitionAlgorithm<S, T, Variant>::advance(Instance& instance, float dt) {
  if (currentState_ == nullptr) {
    logError(kStrategySource, "currentState_ is nullptr");
    return;
  }
  float weight = 1.0f;
  if (nextStrategy_ != nullptr) {
    elapsed_ += dt;
    const float progress = elapsed_ / duration_;
    if (progress > 1.0f || progress != progress) {
      finishTransition(instance, nullptr);
    } else if (progress < 0.0f) {
      weight = 0.0f;
      nextStrategy_->update(instance, dt, 0.0f);
    } else if (progress == 1.0f) {
      finishTransition(instance, nullptr);
    } else {
      weight = progress;
      nextStrategy_->update(instance, dt, progress);
    }
  }
  const bool running = nextStrategy_ != nullptr;
  current_->update(instance, dt, running ? static_cast<float>(1.0 - static_cast<double>(weight)) : weight);
}

}  // namespace statemachine
