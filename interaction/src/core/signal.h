/*
 * Implements a signal whose listeners live exactly as long as the tokens handed out for them. The
 * token's address is the key in the listener maps, and its destructor calls back into the signal
 * to remove the entry. While a raise is walking the map, additions and removals are parked in
 * pending containers, because changing the map then could invalidate the iteration.
 */
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "core/assert_condition.h"

namespace tacx::core {

class SignalSubscription;

// What a subscription token needs of its signal, whatever the argument types.
class SignalBase {
 public:
  virtual ~SignalBase() = default;
  virtual void release(const SignalSubscription* key) = 0;
};

// Owning token of one listener; dropping it unsubscribes.
class SignalSubscription {
 public:
  // Keeps a plain pointer that the destructor uses, so the signal must outlive its tokens.
  explicit SignalSubscription(SignalBase* signal) : signal_(signal) {}
  SignalSubscription(const SignalSubscription&) = delete;
  SignalSubscription& operator=(const SignalSubscription&) = delete;
  ~SignalSubscription() { signal_->release(this); }

 private:
  SignalBase* signal_;
};

using SignalSubscriptionPtr = std::unique_ptr<SignalSubscription>;

// Listeners keyed by their token. Subscribing or releasing while the signal is
// raised takes effect when the raise ends; a released listener is not called again.
template <class... Args>
class Signal final : public SignalBase {
 public:
  using Function = std::function<void(Args...)>;

  SignalSubscriptionPtr subscribe(Function function) {
    auto token = std::make_unique<SignalSubscription>(this);
    Listener listener{std::move(function), false};
    // An empty function is stored but marked inactive, so raise skips it.
    listener.active = static_cast<bool>(listener.function);
    (raising_ ? pendingAdditions_ : listeners_).try_emplace(token.get(), std::move(listener));
    return token;
  }

  // Listeners run in the unspecified order of the hash map. A listener must not raise the same
  // signal again.
  void raise(Args... args) {
    assertCondition(!raising_);
    raising_ = true;
    for (auto& [key, listener] : listeners_) {
      current_ = key;
      currentRemoved_ = false;
      if (listener.active) listener.function(args...);
      // A listener that drops its own token is cleared only after it returns, since clearing it
      // earlier would destroy the function while it runs.
      if (currentRemoved_ && listener.active) {
        listener.function = nullptr;
        listener.active = false;
        pendingRemovals_.insert(key);
      }
    }
    current_ = nullptr;
    // Removals go before additions: a new token may reuse the address of one freed during this
    // raise, and the old entry would otherwise block its try_emplace.
    for (auto* key : pendingRemovals_) {
      auto found = listeners_.find(key);
      if (found != listeners_.end()) {
        assertCondition(!found->second.active);
        listeners_.erase(found);
      }
    }
    pendingRemovals_.clear();
    if (!pendingAdditions_.empty()) {
      auto additions = std::move(pendingAdditions_);
      pendingAdditions_.clear();
      for (auto& [key, listener] : additions) listeners_.try_emplace(key, std::move(listener));
    }
    raising_ = false;
  }

  // Additions made during a raise are not counted until it ends.
  std::size_t listenerCount() const { return listeners_.size(); }

  void release(const SignalSubscription* key) override {
    if (!raising_) {
      listeners_.erase(key);
      return;
    }
    if (key == current_) {
      currentRemoved_ = true;
    } else if (auto found = listeners_.find(key); found != listeners_.end() && found->second.active) {
      found->second.function = nullptr;
      found->second.active = false;
    }
    pendingAdditions_.erase(key);
    pendingRemovals_.insert(key);
  }

 private:
  struct Listener {
    Function function;
    bool active;
  };
  std::unordered_map<const SignalSubscription*, Listener> listeners_;
  std::unordered_map<const SignalSubscription*, Listener> pendingAdditions_;
  std::unordered_set<const SignalSubscription*> pendingRemovals_;
  bool raising_ = false;
  const SignalSubscription* current_ = nullptr;
  bool currentRemoved_ = false;
};

}  // namespace tacx::core
