/*
 * Turns state and failure reason numbers into fixed text through one bounds-checked lookup in two
 * arrays.
 */
#include <array>

#include "loading/load_request_types.h"

namespace loading::load_request {

namespace {

// The position is the enum value, so ParseAsset, 5, is the sixth entry. A state added to the enum
// needs its name at the same place.
constexpr std::array<const char*, 10> kStateNames{
    "None", "PendingSpecification", "CdnLoad", "LoadFromUri", "LoadFromMemory",
    "ParseAsset", "ClientLoad", "Success", "Failed", "Cancelled",
};

// These follow LoadRequestFailureReason in the same way: HttpLoadFailed is 12 in both.
constexpr std::array<const char*, 17> kReasonNames{
    "None",           "CdnLoadInProgress",     "NoAssetProfile",      "SpecRequestFailed",
    "SpecParseFailed", "SpecRequestCancelled", "MissingAvatar",       "SpecHadInvalidAnimSet",
    "SpecHadInvalidModel", "InvalidUri",       "AssetNotFound",       "MismatchedLoadFilters",
    "HttpLoadFailed", "CacheLoadFailed",       "DiskLoadFailed",      "ParseFailed",
    "Unknown",
};

template <std::size_t N>
const char* nameAt(const std::array<const char*, N>& names, std::int32_t value) {
  // With ten state names, 9 gives "Cancelled", while 10 and -1 give "invalid".
  if (value < 0 || static_cast<std::size_t>(value) >= N) return "invalid";
  return names[static_cast<std::size_t>(value)];
}

}  // namespace

const char* stateName(std::int32_t state) { return nameAt(kStateNames, state); }
const char* reasonName(std::int32_t reason) { return nameAt(kReasonNames, reason); }

}  // namespace loading::load_request
