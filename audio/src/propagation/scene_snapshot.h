#pragma once

struct kyxAudioScene_;

namespace kyxa {

class GeometricAudioContext;
struct PropagationState;
struct PropagationSnapshot;

// Takes the scene's enabled listeners, sources and objects of this context into the
// publish-side snapshot: transforms extrapolated over the expected latency, inverse
// transforms, world bounds, attached sphere shapes and directivity shapes, the
// objects' references with their material bands, and the scene's air over the
// context's bands. Counts the update; a full snapshot also drops the states of
// listeners and sources it no longer saw. orientationChanged (the transmission flag
// changed since the last full update) recomputes every material copy.
void snapshotScene(GeometricAudioContext& context, const kyxAudioScene_& scene, PropagationState& state, bool full,
                   bool orientationChanged = false);

// Once a full update's shared directivity records are prepared: every directive
// entry's pattern from its record and its mode again (mode 1 needs the pattern), and
// the virtual sources' copies of their members' directivity.
void linkDirectivityPatterns(GeometricAudioContext& context, PropagationSnapshot& snapshot);

// Turns each of three axis rows r into r + (seconds x angularVelocity) x r: one
// first-order step, not orthonormalised again.
void turnRows(float rows[][4], const float angularVelocity[4], float seconds);

// The world box of a local box (centre and half extents) under an entry's transform.
struct PointEntry;
void worldBox(const PointEntry& entry, const float centre[4], const float halfExtents[4], float minimum[4],
              float maximum[4]);

}  // namespace kyxa
