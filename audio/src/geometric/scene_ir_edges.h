#pragma once

#include "platform/thread_pool.h"

struct kyxAudioScene_;

namespace kyxa {

class GeometricAudioContext;
class SceneIR;

// The diffraction-edge graph of a placed set: the scene's mesh prepared and its
// candidate diffraction edges found, one point edge per set point ahead of them,
// all linked by rays. The scene is in the set's frame; the workers help when they
// have more than one thread. False when memory is short.
bool buildSceneIREdgeGraph(GeometricAudioContext& context, kyxAudioScene_& scene, SceneIR& set, ThreadPool& workers);

}  // namespace kyxa
