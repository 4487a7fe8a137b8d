/*
 * Composes object transforms up the parent chain and applies the result to points.
 */
#include "geometric/object_placement.h"

#include <cstring>

#include "geometric/geometry.h"
#include "geometric/records.h"

namespace kyxa {
namespace {

void multiply(const Affine a, const Affine b, Affine out) {
  // Built in a local because worldPlacement passes the same array as a and out.
  Affine product{};
  // Only row 3 adds b's position: a child at (1, 0, 0) under an unrotated, unscaled parent at (5,
  // 0, 0) lands at (6, 0, 0).
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j)
      product[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + (i == 3 ? b[3][j] : 0.0f);
  std::memcpy(out, product, sizeof(Affine));
}

}  // namespace

void worldPlacement(const kyxAudioObject_& object, Affine out) {
  std::memcpy(out, object.transform.columns, sizeof(Affine));
  for (const kyxAudioObject_* parent = object.parent; parent; parent = parent->parent)
    multiply(out, parent->transform.columns, out);
}

// in and out must be different arrays, since out[0] is written before in[0] is read again.
void placePoint(const Affine placement, const float in[3], float out[3]) {
  for (int j = 0; j < 3; ++j)
    out[j] = in[0] * placement[0][j] + in[1] * placement[1][j] + in[2] * placement[2][j] + placement[3][j];
}

bool isEnabledMeshObject(const kyxAudioObject_* object) {
  return object && (object->flags & 1u) && object->geometry && (object->geometry->flags & 1u) &&
         object->geometry->type == KYX_AUDIO_GEOMETRY_MESH;
}

}  // namespace kyxa
