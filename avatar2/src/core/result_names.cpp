#include "core/result_names.h"

#include <array>
#include <cstdint>

#include "logger/logger.h"

namespace avatarSystem {

namespace {

constexpr std::array<std::string_view, kyxAvatar2Result_Count> kNames = {
    "Success",          "Unknown",
    "OutOfMemory",      "NotInitialized",
    "AlreadyInitialized", "BadParameter",
    "Unsupported",      "NotFound",
    "AlreadyExists",    "IndexOutOfRange",
    "InvalidEntity",    "InvalidThread",
    "BufferTooSmall",   "DataNotAvailable",
    "InvalidData",      "SkeletonMismatch",
    "LibraryLoadFailed", "Pending",
    "MissingAccessToken", "MemoryLeak",
    "RequestCallbackNotSet", "UnmatchedLoadFilters",
    "DeserializationPending", "StaticJointTypeFallback",
    "UnableToConnectToDevTools", "RequestCancelled",
    "BufferLargerThanExpected", "BufferMisaligned",
    "TypeMismatch",
};

}  // namespace

std::string_view toString(kyxAvatar2Result result) {
  const auto index = static_cast<std::uint32_t>(result);
  if (index < kNames.size()) return kNames[index];
  KYX_LOG(logger::Level::Error,
          "Attempted string lookup for `kyxAvatar2Result` with value (%d) which is out of range [0, %d)",
          result, static_cast<int>(kNames.size()));
  return "<<unknown value>>";
}

}  // namespace avatarSystem
