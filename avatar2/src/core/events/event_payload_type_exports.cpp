/*
 * Gives the host payload ids and the type names behind them. One entry builds an id from a
 * primitive kind, one reads a JSON type definition and returns the id of the type it defines, and
 * one goes from an id back to the name. Both makers put the Dyno system into the id, and the name
 * entry refuses ids of another system.
 */
#include <memory>
#include <string_view>
#include <vector>

#include "core/entry_frame.h"
#include "core/dyno/json_reader.h"
#include "core/dyno/type_table.h"
#include "kyxAvatar2/kyxAvatar2_Event.h"
#include "logger/logger.h"
#include "core/events/buffer_copy.h"
#include "core/events/payload_ids.h"

using avatarSystem::Frame;
using avatarSystem::runEntry;

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Event_PayloadIdForPrimitive(
    uint32_t primitiveKind, kyxAvatar2EventPayloadId* outPayloadId) {
  static constexpr const char* kName = "kyxAvatar2Event_PayloadIdForPrimitive";
  // Runs under Frame::Init where the two entries below use Frame::Full; the id is put together
  // from the argument without looking up a type.
  return runEntry(kName, Frame::Init, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, outPayloadId);
    // The kind becomes the type half of the id unchanged, so it has to be checked before it is
    // stored.
    if (!events::isPrimitiveKind(primitiveKind)) return kyxAvatar2Result_IndexOutOfRange;
    *outPayloadId = {primitiveKind, static_cast<uint32_t>(dyno::SystemId::Dyno)};
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Event_DefinePayloadType(
    const kyxAvatar2StringView* typeDefinition, kyxAvatar2EventPayloadId* payloadTypeId) {
  static constexpr const char* kName = "kyxAvatar2Event_DefinePayloadType";
  return runEntry(kName, Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, typeDefinition != nullptr && typeDefinition->size > 0);
    KYXA_REQUIRE(kName, payloadTypeId);
    // A null data reads as the empty text, which no reader parses.
    const std::string_view text = typeDefinition->data != nullptr
                                      ? std::string_view(typeDefinition->data, typeDefinition->size)
                                      : std::string_view();
    const std::unique_ptr<dyno::JsonReader> reader = dyno::createJsonReader(text.data(), text.size());
    // Must precede read(); on this failure and the next one payloadTypeId is left unwritten.
    if (!reader->isValid()) {
      KYX_LOG(logger::Level::Error,
              "Event: Could not make reader for type definition %.*s in kyxAvatar2Event_DefinePayloadType()",
              static_cast<int>(text.size()), text.data());
      return kyxAvatar2Result_InvalidData;
    }
    const std::vector<dyno::TypeID> defined = reader->read();
    // The caller receives a single id, so a text that yields no type, or two, is refused as a
    // whole.
    if (defined.size() != 1) {
      KYX_LOG(logger::Level::Error, "Event: Could not get define types in kyxAvatar2Event_DefinePayloadType()");
      return kyxAvatar2Result_InvalidData;
    }
    *payloadTypeId = events::toPayloadId({defined.front(), dyno::SystemId::Dyno});
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Event_GetPayloadTypeName(
    kyxAvatar2EventPayloadId payloadId, kyxAvatar2DataBuffer* typeNameBuffer) {
  static constexpr const char* kName = "kyxAvatar2Event_GetPayloadTypeName";
  return runEntry(kName, Frame::Full, [&]() -> kyxAvatar2Result {
    const dyno::SystemTypeId id = events::toSystemTypeId(payloadId);
    // The id is judged before the buffer, so a void or foreign id gives InvalidData even when
    // typeNameBuffer is null.
    if (id.typeId == dyno::TypeID::Void || id.systemId != dyno::SystemId::Dyno) return kyxAvatar2Result_InvalidData;
    // Unlike kyxAvatar2Event_GetName, this entry does not accept a buffer of capacity 0.
    KYXA_REQUIRE(kName, typeNameBuffer && typeNameBuffer->capacity > 0);
    KYXA_REQUIRE(kName, typeNameBuffer->data != nullptr);
    const dyno::Type* type = dyno::tryGetType(id.typeId);
    if (type == nullptr) return kyxAvatar2Result_NotFound;
    const std::string_view name = type->name();
    events::copyIntoBuffer(name, *typeNameBuffer);
    // The copy has been attempted by now: for a 12-character name a capacity of 8 reports
    // BufferTooSmall, and 12 is enough.
    return typeNameBuffer->capacity < name.size() ? kyxAvatar2Result_BufferTooSmall : kyxAvatar2Result_Success;
  });
}
