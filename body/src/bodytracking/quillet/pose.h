// A hand system pose: rotation quaternion x, y, z, w, then position x, y, z.
#pragma once

namespace quillet {

struct Pose {
  float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float position[3] = {0.0f, 0.0f, 0.0f};
};

}  // namespace quillet
