#pragma once

#include "propagation/propagation_snapshot.h"

// An endless wall across x = position whose surface faces -x: a ray that crosses it
// within its distance range hits it.
struct Wall {
  static void cast(void* user, kyxa::RayQuery& ray, kyxa::SurfaceHit& surface) {
    const float x = static_cast<Wall*>(user)->position;
    if (ray.direction[0] == 0.0f) return;
    const float t = (x - ray.origin[0]) / ray.direction[0];
    if (t < ray.minimum || t > ray.maximum) return;
    ray.hitIndex = 0;
    ray.maximum = t;
    surface.normal[0] = 2.0f;  // not of unit length
  }
  float position;
};
