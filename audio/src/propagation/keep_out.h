#pragma once

#include <cstdint>
#include <vector>

namespace kyxa {

class InstanceBVH;
struct SourceEntry;

// The summed normal length below which the triangles around a source are taken to
// cancel out, so that it is not moved.
inline constexpr float kKeepOutNormalThreshold = 0.001f;

// What the keep-out queries reuse: the instances near a source, a mesh's triangles.
struct KeepOutScratch {
  std::vector<std::uint32_t> instances, triangles;
};

// Moves each source entry that asks to be kept out of geometry (source flag 0x800,
// a keep-out radius r > 0 and a world box smaller than r on every axis) out of the
// mesh triangles of the scene's objects near it: along their summed normal, by the
// deepest penetration of the test distance into a triangle's plane.
void keepSourcesOutOfGeometry(std::vector<SourceEntry>& sources, const InstanceBVH& objects, float threshold,
                              KeepOutScratch& scratch);

}  // namespace kyxa
