#pragma once

struct kyxAudioScene_;

namespace kyxa {

class GeometricAudioContext;

// The update side of a full update, after its publish: the update-side snapshot
// (copied from the publish side), the tracer's settings from the update's settings
// copy, and the tracer's hierarchy over the snapshot's object entries, instance i
// placed by object reference i (with propagation and diffraction on, a mesh that
// carries diffraction edges has a second entry for its quads). With an outside
// caster the tracer casts through it and has no references.
void takeTracerScene(GeometricAudioContext& context, kyxAudioScene_& scene, float elapsed);

// Points the quads' object references at their meshes' current edge records; the
// update stage calls it under the geometry lock, which mesh uploads take to replace
// them.
void bindTracerEdges(kyxAudioScene_& scene);

}  // namespace kyxa
