#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kyxAvatar.h"

// Writers of the first-generation runtime's asset files, for the built-in archive and
// for test fixtures (broken ones included: every field can be given any value).
namespace avatar1_files {

using Bytes = std::vector<std::uint8_t>;

struct Joint {
  std::string name;
  std::int32_t parent = -1;
  AvatarTransform transform{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};
};

struct Skeleton {
  std::vector<Joint> joints;
};

struct MeshFile {
  std::uint32_t version = 2;
  std::vector<AvatarMeshVertex> vertices;
  std::vector<std::uint16_t> indices;
  Skeleton skeleton;
  // Version 2 only: one block of vertices.size() entries per blend shape.
  std::vector<std::string> blendShapeNames;
  std::vector<AvatarBlendShapeVertex> blendShapeVertices;
  std::vector<std::uint32_t> submeshLastIndices;
  // Counts written in place of the true ones, for files that claim more than they hold.
  std::int64_t blendShapeCountOverride = -1;
};

// Where each field of a written file starts, in file order.
struct FieldOffset {
  std::string field;
  std::size_t offset;
};

struct WrittenFile {
  Bytes bytes;
  std::vector<FieldOffset> fields;
};

WrittenFile writeMesh(const MeshFile& mesh);

struct PoseFile {
  std::uint32_t version = 1;
  Skeleton skeleton;
};

WrittenFile writePose(const PoseFile& pose);

struct TextureFile {
  std::uint32_t version = 2;
  std::uint32_t format = 0;
  std::uint32_t width = 2;
  std::uint32_t height = 2;
  std::uint32_t mipCount = 1;
  Bytes data;
};

Bytes writeTexture(const TextureFile& texture);

// A zstd frame of content; without a content size in its header when asked.
Bytes zstdFrame(const Bytes& content, bool withContentSize = true);

// A box of the given half size around centre, every vertex bound wholly to joint.
void addBox(MeshFile& mesh, const float centre[3], const float halfSize[3], std::uint8_t joint);

}  // namespace avatar1_files
