#include "propagation/snapshot_entries.h"

namespace kyxa {

void PointEntry::toWorld(const float p[4], float out[4]) const {
  for (int i = 0; i < 4; ++i) out[i] = p[0] * rotation[0][i] + p[1] * rotation[1][i] + p[2] * rotation[2][i] + position[i];
}

void PointEntry::toWorldDirection(const float d[4], float out[4]) const {
  for (int i = 0; i < 4; ++i) out[i] = d[0] * rotation[0][i] + d[1] * rotation[1][i] + d[2] * rotation[2][i];
}

void PointEntry::toLocal(const float p[4], float out[4]) const {
  for (int i = 0; i < 4; ++i)
    out[i] = p[0] * inverseRotation[0][i] + p[1] * inverseRotation[1][i] + p[2] * inverseRotation[2][i] +
             inverseTranslation[i];
}

void PointEntry::toLocalDirection(const float d[4], float out[4]) const {
  for (int i = 0; i < 4; ++i)
    out[i] = d[0] * inverseRotation[0][i] + d[1] * inverseRotation[1][i] + d[2] * inverseRotation[2][i];
}

void PointEntry::computeInverse() {
  const float(&r)[3][4] = rotation;
  // With row vectors, world = local x R; the inverse matrix is adj(R) / det(R).
  const float c00 = r[1][1] * r[2][2] - r[1][2] * r[2][1];
  const float c01 = r[1][2] * r[2][0] - r[1][0] * r[2][2];
  const float c02 = r[1][0] * r[2][1] - r[1][1] * r[2][0];
  const float det = r[0][0] * c00 + r[0][1] * c01 + r[0][2] * c02;
  const float inv = det != 0.0f ? 1.0f / det : 0.0f;
  float m[3][3] = {
      {c00, r[0][2] * r[2][1] - r[0][1] * r[2][2], r[0][1] * r[1][2] - r[0][2] * r[1][1]},
      {c01, r[0][0] * r[2][2] - r[0][2] * r[2][0], r[0][2] * r[1][0] - r[0][0] * r[1][2]},
      {c02, r[0][1] * r[2][0] - r[0][0] * r[2][1], r[0][0] * r[1][1] - r[0][1] * r[1][0]},
  };
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) inverseRotation[i][j] = m[i][j] * inv;
    inverseRotation[i][3] = 0.0f;
  }
  for (int j = 0; j < 4; ++j) inverseTranslation[j] = 0.0f;
  for (int j = 0; j < 3; ++j) {
    inverseTranslation[j] =
        -(position[0] * inverseRotation[0][j] + position[1] * inverseRotation[1][j] + position[2] * inverseRotation[2][j]);
  }
}

}  // namespace kyxa
