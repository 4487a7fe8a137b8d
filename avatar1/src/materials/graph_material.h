#pragma once

#include <cstdint>
#include <span>

typedef struct json_t json_t;

namespace kyxavatar {

class AvatarMaterial;
class AvatarPBRMaterial;

// A layered material answer of the web service, read at the member of the requested
// level of detail; null without that member or without a "layers" object holding a
// "data" array. Texture references record where their files lie.
AvatarMaterial* ParseGraphMaterial(const json_t* answer, std::int32_t levelOfDetail);
AvatarMaterial* ParseGraphMaterial(std::span<const std::uint8_t> bytes, std::int32_t levelOfDetail);

// A PBS material answer: the member of the requested level when there is one, else the
// answer itself; null when that is not an object.
AvatarPBRMaterial* ParsePBSMaterial(const json_t* answer, std::int32_t levelOfDetail);
AvatarPBRMaterial* ParsePBSMaterial(std::span<const std::uint8_t> bytes, std::int32_t levelOfDetail);

}  // namespace kyxavatar
