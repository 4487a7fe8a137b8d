#pragma once

#include <array>
#include <cstddef>
#include <expected>

#include "kyxAvatar2/kyxAvatar2_Types.h"
#include "assets/asset_result.h"

// The fixed tables that turn an internal result (no value, or an error code of the
// calling area's own enumeration) into the answer of an entry point.
namespace avatarSystem {

// The answers for error codes 0 to 5; any other code answers Unknown.
using ErrorTable = std::array<kyxAvatar2Result, 6>;

template <class Error, std::size_t N>
kyxAvatar2Result mapResult(const std::expected<void, Error>& result, const std::array<kyxAvatar2Result, N>& table) {
  if (result.has_value()) return kyxAvatar2Result_Success;
  const auto code = static_cast<std::size_t>(result.error());
  return code < table.size() ? table[code] : kyxAvatar2Result_Unknown;
}

inline constexpr ErrorTable kTrackingErrors{kyxAvatar2Result_AlreadyExists, kyxAvatar2Result_LibraryLoadFailed,
                                            kyxAvatar2Result_OutOfMemory,   kyxAvatar2Result_BadParameter,
                                            kyxAvatar2Result_Unknown,       kyxAvatar2Result_Unknown};
inline constexpr ErrorTable kStreamingErrors{kyxAvatar2Result_DataNotAvailable, kyxAvatar2Result_BufferTooSmall,
                                             kyxAvatar2Result_Unknown,          kyxAvatar2Result_InvalidData,
                                             kyxAvatar2Result_SkeletonMismatch, kyxAvatar2Result_DeserializationPending};
inline constexpr ErrorTable kAssetManagerErrors{kyxAvatar2Result_NotFound,     kyxAvatar2Result_Unsupported,
                                                kyxAvatar2Result_UnmatchedLoadFilters, kyxAvatar2Result_BadParameter,
                                                kyxAvatar2Result_Unknown,      kyxAvatar2Result_AlreadyExists};
inline constexpr ErrorTable kEntityErrors{kyxAvatar2Result_NotFound, kyxAvatar2Result_Unknown, kyxAvatar2Result_Unknown,
                                          kyxAvatar2Result_Unknown,  kyxAvatar2Result_Unknown, kyxAvatar2Result_Unknown};
inline constexpr ErrorTable kInputErrors{kyxAvatar2Result_AlreadyExists, kyxAvatar2Result_LibraryLoadFailed,
                                         kyxAvatar2Result_OutOfMemory,   kyxAvatar2Result_Unknown,
                                         kyxAvatar2Result_DataNotAvailable, kyxAvatar2Result_Unknown};
inline constexpr ErrorTable kLegacyBehaviorErrors{kyxAvatar2Result_AlreadyExists, kyxAvatar2Result_NotInitialized,
                                                  kyxAvatar2Result_NotFound,      kyxAvatar2Result_BadParameter,
                                                  kyxAvatar2Result_Unknown,       kyxAvatar2Result_Unknown};

// The specification module's errors 0 to 8.
inline constexpr std::array<kyxAvatar2Result, 9> kSpecificationErrors{
    kyxAvatar2Result_NotInitialized, kyxAvatar2Result_BadParameter,          kyxAvatar2Result_Unknown,
    kyxAvatar2Result_RequestCallbackNotSet, kyxAvatar2Result_BadParameter, kyxAvatar2Result_Unknown,
    kyxAvatar2Result_InvalidData,    kyxAvatar2Result_DataNotAvailable,      kyxAvatar2Result_Pending};

}  // namespace avatarSystem

// Each area's mapper takes its own result type; the code is read as a number.
namespace tracking {
template <class Error>
kyxAvatar2Result toKyxAvatar2Result(std::expected<void, Error> result) {
  return avatarSystem::mapResult(result, avatarSystem::kTrackingErrors);
}
}  // namespace tracking

namespace avatar::streaming {
template <class Error>
kyxAvatar2Result toKyxAvatar2Result(std::expected<void, Error> result) {
  return avatarSystem::mapResult(result, avatarSystem::kStreamingErrors);
}
}  // namespace avatar::streaming

namespace asset {
template <class Error>
kyxAvatar2Result toKyxAvatar2Result(const std::expected<void, Error>& result) {
  return avatarSystem::mapResult(result, avatarSystem::kAssetManagerErrors);
}
}  // namespace asset

namespace asset::specification {
template <class Error>
kyxAvatar2Result toKyxAvatar2Result(const std::expected<void, Error>& result) {
  return avatarSystem::mapResult(result, avatarSystem::kSpecificationErrors);
}
}  // namespace asset::specification

namespace entities {
template <class Error>
kyxAvatar2Result toKyxAvatar2Result(std::expected<void, Error> result) {
  return avatarSystem::mapResult(result, avatarSystem::kEntityErrors);
}
}  // namespace entities

namespace input {
template <class Error>
kyxAvatar2Result toKyxAvatar2Result(std::expected<void, Error> result) {
  return avatarSystem::mapResult(result, avatarSystem::kInputErrors);
}
}  // namespace input

namespace behavior::legacy {
template <class Error>
kyxAvatar2Result toKyxAvatar2Result(std::expected<void, Error> result) {
  return avatarSystem::mapResult(result, avatarSystem::kLegacyBehaviorErrors);
}
}  // namespace behavior::legacy

// The answer of an asset item's data operation: Success, or by code IndexOutOfRange,
// BufferTooSmall, NotFound, BadParameter, DataNotAvailable, Unsupported, Unknown.
kyxAvatar2Result assetErrorToResult(const asset::AssetResult& result);
