#pragma once

struct kyxAudioScene_;

namespace kyxa {

class GeometricAudioContext;
struct PropagationState;

// Takes the scene's enabled listeners and sources of this context into the
// publish-side snapshot: transforms extrapolated over the expected latency, inverse
// transforms, world bounds, attached sphere shapes and directivity shapes, with the
// scene's air over the context's bands. Counts the update; a full snapshot also
// drops the states of listeners and sources it no longer saw.
void snapshotScene(GeometricAudioContext& context, const kyxAudioScene_& scene, PropagationState& state, bool full);

// The world box of a local box (centre and half extents) under an entry's transform.
struct PointEntry;
void worldBox(const PointEntry& entry, const float centre[4], const float halfExtents[4], float minimum[4],
              float maximum[4]);

}  // namespace kyxa
