#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_Types.h"

namespace loading::load_request {

enum LoadRequestState : std::int32_t {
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

enum class LoadRequestFailureReason : std::int32_t {
  None = 0,
  CdnLoadInProgress = 1,
  NoAssetProfile = 2,
  SpecRequestFailed = 3,
  SpecParseFailed = 4,
  SpecRequestCancelled = 5,
  MissingAvatar = 6,
  SpecHadInvalidAnimSet = 7,
  SpecHadInvalidModel = 8,
  InvalidUri = 9,
  AssetNotFound = 10,
  MismatchedLoadFilters = 11,
  HttpLoadFailed = 12,
  CacheLoadFailed = 13,
  DiskLoadFailed = 14,
  ParseFailed = 15,
  Unknown = 16,
};

enum class LoadRequestType : std::int32_t {
  User = 0,
  Memory = 1,
  Uri = 2,
};

// One request as the host reads it (kyxAvatar2LoadRequestInfo, 32 bytes).
struct LoadRequestInfo {
  kyxAvatar2RequestId id = 0;
  std::int32_t entityId = 0;
  std::int32_t state = None;
  std::int32_t failureReason = 0;
  std::int32_t type = 0;
  std::int64_t httpResponseCode = 0;
};
static_assert(sizeof(LoadRequestInfo) == 32);
static_assert(offsetof(LoadRequestInfo, httpResponseCode) == 24);

// What a request loads.
struct UserSource {
  std::uint64_t userId = 0;
  kyxAvatar2EntityLoadSettings loadSettings{};
  std::uint32_t graph = 0;
};
struct UriSource {
  std::string uri;
  kyxAvatar2EntityLoadSettings loadSettings{};
};
struct MemorySource {
  std::string uri;  // names the buffer
  kyxAvatar2EntityLoadSettings loadSettings{};
};
using LoadRequestSource = std::variant<UserSource, UriSource, MemorySource>;

// What a state change carries: a failure's response code, the value a specification
// answer brings with CdnLoad, or nothing.
using ResponseCode = std::int64_t;
using SpecificationValue = std::uint64_t;
using StateDetail = std::variant<ResponseCode, SpecificationValue, std::monostate>;

namespace events {

// The entry pointers stay valid until the request is dropped from the table.
struct LoadRequestStartedPayload {
  kyxAvatar2RequestId requestId = 0;
  const LoadRequestInfo* info = nullptr;
  LoadRequestSource source;
  std::string creationContext;
};

struct LoadRequestStateUpdatedPayload {
  kyxAvatar2RequestId requestId = 0;
  const LoadRequestInfo* info = nullptr;
  StateDetail detail;
  std::string message;  // empty except on failure
};

}  // namespace events

// The names the log lines print; "invalid" for a number out of range.
const char* stateName(std::int32_t state);
const char* reasonName(std::int32_t reason);
inline const char* reasonName(LoadRequestFailureReason reason) { return reasonName(static_cast<std::int32_t>(reason)); }

}  // namespace loading::load_request
