#pragma once

#include "kinetra/character.h"

#include <cstdint>
#include <filesystem>

namespace tinygltf {
class Model;
}

namespace kinetra {

// Reads a glTF 2.0 character (JSON or GLB) with the "QVX_kinetra" extension.
// Failures are thrown: runtime errors as "Unable to load gltf : <reason>".
Character loadGltfCharacter(const std::filesystem::path& path);
// The bytes are read as GLB; they are not referred to after the call.
Character loadCharacterFromGlbBytes(const uint8_t* bytes, size_t length);
Character loadCharacterFromDocument(const tinygltf::Model& document);

}  // namespace kinetra
