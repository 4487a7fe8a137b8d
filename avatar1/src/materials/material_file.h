#pragma once

#include <cstdint>
#include <span>

namespace kyxavatar {

class AvatarMaterial;
class BuiltinAssetArchive;

// Parses a built-in layered material file (".mat.json"); its texture ids can only name
// textures of the archive. Null for invalid JSON or a missing "layers" array. The bytes
// stay the caller's.
AvatarMaterial* ParseMaterialFile(std::span<const std::uint8_t> bytes, const BuiltinAssetArchive& archive);

}  // namespace kyxavatar
