#pragma once

#include <cstdint>

typedef struct json_t json_t;

namespace kyxavatar {

// Reads the asset reference object[member] = {"id", fileIdKey, locationKey}, all three
// strings, records where the asset's file lies and answers its id; the default id when
// any part is missing or of another type.
std::uint64_t ReadAssetReference(const json_t* object, const char* member, const char* fileIdKey,
                                 const char* locationKey, std::int32_t levelOfDetail, std::uint64_t defaultId);

}  // namespace kyxavatar
