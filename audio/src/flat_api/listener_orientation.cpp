/*
 * Keeps the listener's orientation as three columns of a nine-element array stored row by row; the
 * two readers pick their column out again, and the forward one also undoes its sign.
 */
#include "flat_api/listener_orientation.h"

#include "direct_renderer/renderer_state.h"

namespace KyxHQ {

void orientListener(RendererState& renderer, const float f[3], const float u[3]) {
  const float r[3] = {u[1] * f[2] - u[2] * f[1], u[2] * f[0] - u[0] * f[2], u[0] * f[1] - u[1] * f[0]};
  float* m = renderer.listenerRotation;
  // Row j starts at 3 * j, so up's y component lands in m[4].
  for (int j = 0; j < 3; ++j) {
    m[3 * j] = r[j];
    m[3 * j + 1] = u[j];
    m[3 * j + 2] = -f[j];
  }
}

void listenerForward(const RendererState& renderer, float forward[3]) {
  for (int j = 0; j < 3; ++j) forward[j] = -renderer.listenerRotation[3 * j + 2];
}

void listenerUp(const RendererState& renderer, float up[3]) {
  for (int j = 0; j < 3; ++j) up[j] = renderer.listenerRotation[3 * j + 1];
}

}  // namespace KyxHQ
