#pragma once

#include <cstdint>

struct kyxAudioScene_;

namespace kyxa {

class GeometricAudioContext;
struct MaterialResponse;
struct PropagationSnapshot;
struct PropagationState;
struct SurfaceHit;

// Takes the scene's enabled objects of this context whose geometry is ready and
// enabled into the publish-side snapshot: an object reference (world transforms over
// the parent chain, carried ahead by `ahead` seconds of motion when non-zero) and an
// object entry per object, plus one for the diffraction quads of a mesh that carries
// edges when the context traces diffraction. Full snapshots first refresh the meshes'
// material copies (every one when `forceMaterials`); every snapshot copies their band
// values into its own list, so hits on the update side read neither the host's
// materials nor the live geometry's copies.
void snapshotObjects(GeometricAudioContext& context, const kyxAudioScene_& scene, PropagationState& state, bool full,
                     bool forceMaterials, float ahead);

// The band values of the material a ray meets on triangle `primitive` of the
// snapshot's object entry `entry`: its mesh group's, else the default material's.
const MaterialResponse& objectMaterial(const PropagationSnapshot& snapshot, std::uint32_t entry,
                                       std::int32_t primitive);

// The surface values a hit reports of a material.
void describeSurface(const MaterialResponse& material, SurfaceHit& surface);

}  // namespace kyxa
