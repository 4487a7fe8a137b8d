#pragma once

#include <any>
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "logger/logger.h"
#include "core/events/event_sink.h"

namespace events {

// Handles events whose payload holds a P; any other payload is refused with a message.
template <typename P>
class EventSinkWithPayload : public EventSink {
 public:
  bool handle(const Event& event) override {
    if (const P* payload = std::any_cast<P>(&event.payload)) return handlePayload(event.id, *payload);
    KYX_LOG(logger::Level::Error, "Unexpected payload type for eventId %s", eventName(event.id).c_str());
    return false;
  }
  virtual bool handlePayload(EventId id, const P& payload) = 0;
};

// Calls a function with the event id and the payload.
template <typename P>
class EventPayloadFunctionSink : public EventSinkWithPayload<P> {
 public:
  using Function = std::function<bool(EventId, const P&)>;

  explicit EventPayloadFunctionSink(Function function) : function_(std::move(function)) {
    if (!function_) KYX_FATAL("EventPayloadFunctionSink does not support empty std::function instances");
  }
  bool handlePayload(EventId id, const P& payload) override { return function_(id, payload); }

 private:
  Function function_;
};

// Wraps a callable into a payload sink; one that answers nothing counts as handled.
template <typename P, typename F>
std::shared_ptr<EventPayloadFunctionSink<P>> makePayloadFunctionSink(F&& function) {
  using Function = typename EventPayloadFunctionSink<P>::Function;
  if constexpr (std::is_void_v<std::invoke_result_t<F&, EventId, const P&>>) {
    if constexpr (std::is_constructible_v<bool, const F&>) {
      if (!static_cast<bool>(function)) return std::make_shared<EventPayloadFunctionSink<P>>(Function());
    }
    return std::make_shared<EventPayloadFunctionSink<P>>(
        Function([inner = std::forward<F>(function)](EventId id, const P& payload) {
          inner(id, payload);
          return true;
        }));
  } else {
    return std::make_shared<EventPayloadFunctionSink<P>>(Function(std::forward<F>(function)));
  }
}

}  // namespace events
