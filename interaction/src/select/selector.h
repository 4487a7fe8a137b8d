/*
 * Passes select and unselect signals from the code that calls select or unselect to the handlers
 * registered for them. Each signal has a list of its own, so an id must go back to the remove
 * method that matches its add method. Objects that can be driven by a selector take it as a shared
 * pointer through IHasSelector.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/handler_list.h"

namespace tacx::select {

// A source of select and unselect signals.
class ISelector {
 public:
  using Handler = std::function<void()>;
  virtual ~ISelector() = default;
  virtual std::int32_t addSelectHandler(Handler handler) = 0;
  virtual void removeSelectHandler(std::int32_t id) = 0;
  virtual std::int32_t addUnselectHandler(Handler handler) = 0;
  virtual void removeUnselectHandler(std::int32_t id) = 0;
};

// The host-driven selector: two handler lists.
class Selector final : public ISelector {
 public:
  std::int32_t addSelectHandler(Handler handler) override {
    // The id leaves as a signed number and is cast back to unsigned on removal, which restores the
    // same 32 bits.
    return static_cast<std::int32_t>(selectHandlers_.add(std::move(handler)));
  }
  void removeSelectHandler(std::int32_t id) override { selectHandlers_.remove(static_cast<std::uint32_t>(id)); }
  std::int32_t addUnselectHandler(Handler handler) override {
    return static_cast<std::int32_t>(unselectHandlers_.add(std::move(handler)));
  }
  void removeUnselectHandler(std::int32_t id) override {
    unselectHandlers_.remove(static_cast<std::uint32_t>(id));
  }

  void select() const { selectHandlers_.invoke(); }
  void unselect() const { unselectHandlers_.invoke(); }

  std::size_t selectHandlerCount() const { return selectHandlers_.size(); }
  std::size_t unselectHandlerCount() const { return unselectHandlers_.size(); }

 private:
  core::HandlerList<> selectHandlers_;
  core::HandlerList<> unselectHandlers_;
};

// Objects a selector can be attached to.
class IHasSelector {
 public:
  virtual ~IHasSelector() = default;
  virtual std::shared_ptr<ISelector> selector() const = 0;
  // Ownership is shared: an implementation that stores the pointer keeps the selector alive after
  // its creator lets go.
  virtual void setSelector(std::shared_ptr<ISelector> selector) = 0;
};

}  // namespace tacx::select
