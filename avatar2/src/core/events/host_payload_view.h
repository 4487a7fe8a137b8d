#pragma once

#include <optional>

#include "kyxAvatar2/kyxAvatar2_Event.h"
#include "core/events/cpp_payload_gatherers.h"
#include "core/events/event.h"

// An event's payload as host callbacks receive it: bytes and their payload id.
namespace events {

// The bytes of a payload whose id is a type of the dyno domain, viewed in the event's
// holder; empty for any other payload, or when the type has no holder adapter.
kyxAvatar2EventPayloadView dynoPayloadView(const events::Event& event);

// What entity subscribers receive: a payload of system sdk_cpp whose value has a
// gatherer is written out with the gatherer's type number; any other payload is
// viewed as a dyno value under the event's own payload id.
class HostPayload {
 public:
  explicit HostPayload(const events::Event& event);

  kyxAvatar2EventPayloadId payloadId() const { return payloadId_; }
  // Valid while this object and the event live.
  kyxAvatar2EventPayloadView view() const;

 private:
  kyxAvatar2EventPayloadId payloadId_;
  kyxAvatar2EventPayloadView dynoView_{};
  std::optional<events::GatheredPayload> gathered_;
};

}  // namespace events
