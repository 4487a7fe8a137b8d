/*
 * Declares what code can ask of an interactor without knowing its kind. An IInteractor can be
 * updated and driven through two small base interfaces, and it reports its state, payload and
 * current interactables. Changes reach listeners through handlers, which are added and removed by
 * matching pairs of calls.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/payload.h"
#include "interaction/interactable.h"
#include "interaction/pointer_event.h"

namespace tacx::core {

class IUpdate {
 public:
  virtual ~IUpdate() = default;
  virtual void update() = 0;
};

}  // namespace tacx::core

namespace tacx::interaction {

class IUpdateDriver {
 public:
  virtual ~IUpdateDriver() = default;
  virtual bool isRootDriver() const = 0;
  virtual void setRootDriver(bool root) = 0;
  virtual void drive() = 0;
};

// What every interactor offers, whatever its kind.
class IInteractor : public core::IUpdate, public IUpdateDriver {
 public:
  virtual std::int32_t identifier() const = 0;
  virtual core::IPayload* payload() const = 0;
  virtual std::shared_ptr<core::IPayload> sharedPayload() const = 0;
  virtual void setPayload(std::shared_ptr<core::IPayload> payload) = 0;
  virtual bool hasCandidate() const = 0;
  virtual bool hasInteractable() const = 0;
  virtual bool hasSelectedInteractable() const = 0;
  virtual InteractorState state() const = 0;
  // Returns the id that removeStateChangedHandler takes, because two std::function objects cannot
  // be compared to find the handler again.
  virtual std::uint32_t addStateChangedHandler(std::function<void(InteractorStateChangeArgs)> handler) = 0;
  virtual void removeStateChangedHandler(std::uint32_t id) = 0;
  virtual std::uint32_t addPreprocessedHandler(std::function<void()> handler) = 0;
  virtual void removePreprocessedHandler(std::uint32_t id) = 0;
  virtual std::uint32_t addProcessedHandler(std::function<void()> handler) = 0;
  virtual void removeProcessedHandler(std::uint32_t id) = 0;
  // The id must not be 0: PokeButtonVisual keeps 0 for having no handler and would then not remove
  // it.
  virtual std::uint32_t addPostprocessedHandler(std::function<void()> handler) = 0;
  virtual void removePostprocessedHandler(std::uint32_t id) = 0;
  // The hovered and the selected interactable, or null.
  virtual IInteractable* interactable() const = 0;
  virtual IInteractable* selectedInteractable() const = 0;
};

}  // namespace tacx::interaction
