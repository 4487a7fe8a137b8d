/*
 * Moves points and directions between an entry's local space and the world, treating vectors as
 * rows. The to-local methods read an inverse that computeInverse derives from the rotation and
 * position, so it has to run again after either changes. Points receive the translation,
 * directions do not.
 */
#include "propagation/snapshot_entries.h"

#include "propagation/vector_math.h"

namespace kyxa {

// Each transform writes its result with one store: callers read it back as vectors.
void PointEntry::toWorld(const float p[4], float out[4]) const {
  // The aligned load needs position on a 16-byte boundary, while out may lie anywhere.
  _mm_storeu_ps(out, _mm_add_ps(prop::rowTimes(p, rotation), _mm_load_ps(position)));
}

void PointEntry::toWorldDirection(const float d[4], float out[4]) const {
  _mm_storeu_ps(out, prop::rowTimes(d, rotation));
}

void PointEntry::toLocal(const float p[4], float out[4]) const {
  _mm_storeu_ps(out, _mm_add_ps(prop::rowTimes(p, inverseRotation), _mm_load_ps(inverseTranslation)));
}

void PointEntry::toLocalDirection(const float d[4], float out[4]) const {
  _mm_storeu_ps(out, prop::rowTimes(d, inverseRotation));
}

void PointEntry::computeInverse() {
  const float(&r)[3][4] = rotation;
  // With row vectors, world = local x R; the inverse matrix is adj(R) / det(R).
  const float c00 = r[1][1] * r[2][2] - r[1][2] * r[2][1];
  const float c01 = r[1][2] * r[2][0] - r[1][0] * r[2][2];
  const float c02 = r[1][0] * r[2][1] - r[1][1] * r[2][0];
  const float det = r[0][0] * c00 + r[0][1] * c01 + r[0][2] * c02;
  // A singular matrix gets an all-zero inverse, so points map to the local origin instead of to
  // infinities.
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
    // Since local = (world - position) x inverse, the translation is the negated position times
    // the inverse. With a scale of 2 and position x = 4 it is -2, so world x = 6 becomes 3 - 2 =
    // 1.
    inverseTranslation[j] =
        -(position[0] * inverseRotation[0][j] + position[1] * inverseRotation[1][j] + position[2] * inverseRotation[2][j]);
  }
}

}  // namespace kyxa
