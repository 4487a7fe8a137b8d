#pragma once

struct kyxAudioScene_;

namespace kyxa {

class GeometricAudioContext;

// The update side of a full update, after its publish: the update-side snapshot
// (copied from the publish side), the tracer's settings from the update's settings
// copy, and the tracer's own copy of the scene's instances. With propagation and
// diffraction on (flags 0x2 and 0x1000) and a bounce limit, every mesh that carries
// diffraction edges adds its quads as one more instance. Each instance gets an
// object reference in the same order: the object's id and transforms, and for quads
// the mesh's edge records. With an outside caster the tracer casts through it and
// has no references.
void takeTracerScene(GeometricAudioContext& context, kyxAudioScene_& scene, float elapsed);

// Points the quads' object references at their meshes' current edge records; the
// update stage calls it under the geometry lock, which mesh uploads take to replace
// them.
void bindTracerEdges(kyxAudioScene_& scene);

}  // namespace kyxa
