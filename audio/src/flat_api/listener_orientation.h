#pragma once

namespace KyxHQ {

struct RendererState;

// Points the renderer's listener along the renderer-axes forward and up vectors (unit
// length): the rotation's columns are right = up x forward, up and -forward, so that
// a source ahead of the listener lies on its local -z axis.
void orientListener(RendererState& renderer, const float forward[3], const float up[3]);
// The renderer-axes forward and up vectors of the listener.
void listenerForward(const RendererState& renderer, float forward[3]);
void listenerUp(const RendererState& renderer, float up[3]);

}  // namespace KyxHQ
