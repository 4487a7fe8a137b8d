#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Serialized animation assets for the parser tests.
namespace animation_fixtures {

using Bytes = std::vector<std::uint8_t>;

// A two-joint hierarchy in the current format and in the legacy one.
Bytes hierarchy();
Bytes legacyHierarchy();
// A clip asset with the asset header, made for a hierarchy of the given version.
Bytes clipAsset(const std::string& name, std::int32_t hierarchyVersion);
// An unversioned clip of the runtime rig.
Bytes legacyClip(bool additive);

}  // namespace animation_fixtures
