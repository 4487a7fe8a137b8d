#pragma once

#include "kinetra/types.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kinetra {

inline constexpr size_t kMaxSkinJoints = 8;

struct Mesh {
  std::vector<Vector3f> vertices;  // centimetres, model frame
  std::vector<Vector3f> normals;
  std::vector<Eigen::Vector3i> faces;
  std::vector<std::vector<int32_t>> lines;
  std::vector<Eigen::Matrix<uint8_t, 3, 1>> colors;
  std::vector<float> confidence;
  std::vector<Vector2f> texcoords;
  std::vector<Eigen::Vector3i> texcoordFaces;
  std::vector<std::vector<int32_t>> texcoordLines;
};

// One row per mesh vertex: eight (joint index, weight) slots; unused slots hold 0 and 0.0.
struct SkinWeights {
  Eigen::Matrix<uint32_t, Eigen::Dynamic, kMaxSkinJoints, Eigen::RowMajor> index;
  Eigen::Matrix<float, Eigen::Dynamic, kMaxSkinJoints, Eigen::RowMajor> weight;
};

// A named point fixed to a joint.
struct Locator {
  std::string name = "uninitialized";
  size_t parent = kInvalidIndex;
  Vector3f offset = Vector3f::Zero();
  Eigen::Vector3i locked = Eigen::Vector3i::Zero();
  float weight = 1.0f;
  Vector3f limitOrigin = Vector3f::Zero();
  Vector3f limitWeight = Vector3f::Zero();
};

using LocatorList = std::vector<Locator>;

}  // namespace kinetra
