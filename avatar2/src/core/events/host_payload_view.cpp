/*
 * The constructor picks one of two sources for the bytes: a gathered copy that the object owns, or
 * a view into the event's holder. view() then tells them apart by whether gathered_ is set.
 */
#include "core/events/host_payload_view.h"

#include "core/dyno/type_table.h"
#include "core/events/payload_ids.h"

namespace events {

kyxAvatar2EventPayloadView dynoPayloadView(const events::Event& event) {
  if (event.payloadTypeId.systemId != dyno::SystemId::Dyno) return {};
  const dyno::Type* type = dyno::tryGetType(event.payloadTypeId.typeId);
  if (type == nullptr) return {};
  const auto [size, data] = type->fromAny(event.payload);
  return {data, size};
}

HostPayload::HostPayload(const events::Event& event) : payloadId_(toPayloadId(event.payloadTypeId)) {
  if (event.payloadTypeId.systemId == dyno::SystemId::SdkCpp) gathered_ = events::gatherCppPayload(event.payload);
  // An sdk_cpp payload without a gatherer lands in the else branch too; its system is not Dyno, so
  // the view stays empty.
  if (gathered_)
    payloadId_ = toPayloadId({gathered_->typeNumber, dyno::SystemId::SdkCpp});
  else
    dynoView_ = dynoPayloadView(event);
}

kyxAvatar2EventPayloadView HostPayload::view() const {
  if (gathered_) return {gathered_->bytes.data(), gathered_->size};
  return dynoView_;
}

}  // namespace events
