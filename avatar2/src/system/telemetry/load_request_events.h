#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

// What the telemetry monitors read of the two load-request events. The event
// subscriptions fill these from the events' payloads.
namespace avatar::telemetry {

enum RequestKind : std::int32_t { GraphUser = 0, Memory = 1, Uri = 2 };

// Whether the kind is one of the three above.
constexpr bool isAvatarLoad(std::int32_t kind) { return kind == GraphUser || kind == Memory || kind == Uri; }

enum RequestState : std::int32_t {
  None = 0,
  PendingSpecification = 1,
  CdnLoad = 2,
  LoadFromUri = 3,
  LoadFromMemory = 4,
  ParseAsset = 5,
  ClientLoad = 6,
  Success = 7,
  Failed = 8,
  Cancelled = 9,
};

struct LoadRequestInfo {
  std::int32_t entityId = 0;
  std::int32_t state = None;
  std::int32_t failureReason = 0;
  std::int32_t kind = GraphUser;
};

struct LoadRequestStarted {
  std::int32_t requestId = 0;
  LoadRequestInfo info;
  std::uint64_t userId = 0;            // graph-user requests
  std::string_view sourceName;         // memory requests
  std::array<std::uint32_t, 12> loadSettings{};  // the load settings' fields, in order
  std::string_view creationContext;
  std::string_view profileName;        // the asset profile for the settings' quality
};

// The value of a state update: nothing, an HTTP response code or an asset size.
struct ResponseCode {
  std::int64_t code;
};
struct AssetSize {
  std::uint64_t bytes;
};

struct LoadRequestStateUpdated {
  std::int32_t requestId = 0;
  LoadRequestInfo info;
  std::variant<std::monostate, ResponseCode, AssetSize> value;
  std::string_view details;
};

}  // namespace avatar::telemetry
