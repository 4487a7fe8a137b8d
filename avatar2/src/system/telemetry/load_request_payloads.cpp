/*
 * Translates the asset loader's event payloads into the plain records that the telemetry monitors
 * handle. Both conversions share infoFrom for the common part, then pick out whichever variant
 * alternative the payload carries.
 */
#include "system/telemetry/load_request_payloads.h"

#include <variant>

#include "loading/specification/specification.h"

namespace avatar::telemetry {
namespace {

namespace load_request = loading::load_request;

// Without info the record keeps its defaults: entity 0, state None and kind GraphUser, which
// isAvatarLoad accepts.
LoadRequestInfo infoFrom(const load_request::LoadRequestInfo* info) {
  if (info == nullptr) return {};
  return {info->entityId, info->state, info->failureReason, info->type};
}

// In the order of the marker annotations.
std::array<std::uint32_t, 12> settingsFields(const kyxAvatar2EntityLoadSettings& s) {
  return {s.lodFlags,
          s.manifestationFlags,
          s.viewFlags,
          s.quality,
          s.assetTimeoutMs,
          s.assetLowSpeedTimeSeconds,
          s.assetLowSpeedLimitBytesPerSecond,
          s.specificationTimeoutMs,
          s.specificationLowSpeedTimeSeconds,
          s.specificationLowSpeedLimitBytesPerSecond,
          s.maxTextureMemoryBytes,
          s.numLodsWithMorphs};
}

}  // namespace

LoadRequestStarted startedFrom(const load_request::events::LoadRequestStartedPayload& payload) {
  LoadRequestStarted started;
  started.requestId = payload.requestId;
  // Has to precede the visit below, which reads the kind to decide on the profile name.
  started.info = infoFrom(payload.info);
  started.creationContext = payload.creationContext;
  std::visit(
      [&](const auto& source) {
        // The visitor is instantiated for every source alternative, so each of them must have a
        // loadSettings member.
        started.loadSettings = settingsFields(source.loadSettings);
        if (isAvatarLoad(started.info.kind))
          started.profileName = asset::specification::profileNameForQuality(source.loadSettings);
      },
      payload.source);
  // Chosen by the source alternative and not by info.kind; for other sources userId stays 0 and
  // sourceName stays empty.
  if (const auto* user = std::get_if<load_request::UserSource>(&payload.source)) started.userId = user->userId;
  if (const auto* memory = std::get_if<load_request::MemorySource>(&payload.source)) started.sourceName = memory->uri;
  return started;
}

LoadRequestStateUpdated updatedFrom(const load_request::events::LoadRequestStateUpdatedPayload& payload) {
  LoadRequestStateUpdated updated;
  updated.requestId = payload.requestId;
  updated.info = infoFrom(payload.info);
  updated.details = payload.message;
  // If the detail holds neither alternative, value stays monostate and the monitor adds no code or
  // size.
  if (const auto* code = std::get_if<load_request::ResponseCode>(&payload.detail))
    updated.value = ResponseCode{*code};
  else if (const auto* size = std::get_if<load_request::SpecificationValue>(&payload.detail))
    updated.value = AssetSize{*size};
  return updated;
}

}  // namespace avatar::telemetry
