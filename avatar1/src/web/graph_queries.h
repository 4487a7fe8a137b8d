#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kyxavatar {

struct SpecificationRequest;

// The specification query of a request, its field selections taken from caches that
// live until ClearSelectionCaches. Host thread only.
std::string BuildAvatarSpecificationUri(const SpecificationRequest& request);
void ClearSelectionCaches();

// The asset queries, formed on the worker without caches.
std::string TextureLocationQuery(std::uint64_t assetId);
std::string MeshLocationQuery(std::uint64_t assetId, std::int32_t levelOfDetail);
std::string MaterialV1Query(std::uint64_t assetId, std::int32_t levelOfDetail);
std::string MaterialV2Query(std::uint64_t assetId, std::int32_t levelOfDetail);

// The field selections themselves.
std::string VersionZeroSelection(std::int32_t levelOfDetail);
std::string VersionOneSelection(std::int32_t levelOfDetail, bool expressive);

struct LocationReply {
  std::string location;  // empty when the reply gives none
  std::uint64_t fileId = 0;
};

// A location answer: both keyed members must be strings, and the reply no error.
LocationReply ReadLocationReply(std::string_view reply, const char* fileIdKey, const char* locationKey);

}  // namespace kyxavatar
