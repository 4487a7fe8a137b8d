/*
 * Brings a value of one dyno type into the holder an event requires. Equal types are held
 * directly; otherwise the required type is looked up, a default of it is made, and the source is
 * converted into that default.
 */
#include "core/events/required_payload.h"

#include "core/dyno/blob.h"
#include "core/dyno/type_table.h"
#include "core/dyno/value.h"
#include "logger/logger.h"

namespace events {

std::optional<ConvertedPayload> convertToRequiredPayload(const dyno::Type& sourceType,
                                                         dyno::SystemTypeId required, const std::byte* bytes) {
  const bool requiredIsDyno = required.systemId == dyno::SystemId::Dyno;
  // Type numbers count only within the dyno system: a source numbered 5 does not match a required
  // number 5 of another system, which ends in nullopt below.
  if (requiredIsDyno && required.typeId == sourceType.number()) return ConvertedPayload{sourceType.toAny(bytes), required};
  KYX_LOG(logger::Level::Warn, "Application/sdk event payload mismatch: \ncapiPayloadId(%d, %d)\nappPayloadId(%d, %d)",
          static_cast<int>(dyno::SystemId::Dyno), static_cast<int>(sourceType.number()),
          static_cast<int>(required.systemId), static_cast<int>(required.typeId));
  const dyno::Type* requiredType = requiredIsDyno ? dyno::tryGetType(required.typeId) : nullptr;
  if (requiredType == nullptr) {
    KYX_LOG(logger::Level::Error, "Attempting to send runtime payload event without dynamic type for appPayloadId(%d, %d)",
            static_cast<int>(required.systemId), static_cast<int>(required.typeId));
    return std::nullopt;
  }
  // The default is made before the conversion, so the holder has a complete value even when
  // nothing is written over it.
  const dyno::Blob value = dyno::Value::makeDefault(*requiredType);
  const dyno::RawBlob source{const_cast<std::byte*>(bytes), sourceType.size(), sourceType.number()};
  sourceType.convertValue(source, value.view(), requiredType->number());
  return ConvertedPayload{requiredType->toAny(value.data()), required};
}

}  // namespace events
