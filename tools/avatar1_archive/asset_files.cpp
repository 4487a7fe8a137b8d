#include "asset_files.h"

#include <zstd.h>

#include <array>
#include <cstring>
#include <stdexcept>

namespace avatar1_files {
namespace {

class Writer {
 public:
  void field(const std::string& name) { file_.fields.push_back({name, file_.bytes.size()}); }
  void u32(std::uint32_t value) { raw(&value, sizeof value); }
  void i32(std::int32_t value) { raw(&value, sizeof value); }
  void text(const std::string& value) { raw(value.c_str(), value.size() + 1); }
  void raw(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    file_.bytes.insert(file_.bytes.end(), bytes, bytes + size);
  }
  template <class T>
  void array(const std::vector<T>& values) {
    if (!values.empty()) raw(values.data(), values.size() * sizeof(T));
  }
  WrittenFile finish() { return std::move(file_); }

 private:
  WrittenFile file_;
};

void writeSkeleton(Writer& writer, const Skeleton& skeleton) {
  writer.field("joint count");
  writer.u32(static_cast<std::uint32_t>(skeleton.joints.size()));
  writer.field("bind transforms");
  for (const Joint& joint : skeleton.joints) writer.raw(&joint.transform, sizeof joint.transform);
  writer.field("parents");
  for (const Joint& joint : skeleton.joints) writer.i32(joint.parent);
  writer.field("joint names");
  for (const Joint& joint : skeleton.joints) writer.text(joint.name);
}

}  // namespace

WrittenFile writeMesh(const MeshFile& mesh) {
  Writer writer;
  writer.field("version");
  writer.u32(mesh.version);
  writer.field("vertex count");
  writer.u32(static_cast<std::uint32_t>(mesh.vertices.size()));
  writer.field("vertices");
  writer.array(mesh.vertices);
  writer.field("index count");
  writer.u32(static_cast<std::uint32_t>(mesh.indices.size()));
  writer.field("indices");
  writer.array(mesh.indices);
  writeSkeleton(writer, mesh.skeleton);
  if (mesh.version == 2) {
    writer.field("blend shape count");
    writer.u32(mesh.blendShapeCountOverride >= 0 ? static_cast<std::uint32_t>(mesh.blendShapeCountOverride)
                                                 : static_cast<std::uint32_t>(mesh.blendShapeNames.size()));
    writer.field("blend shape vertices");
    writer.array(mesh.blendShapeVertices);
    writer.field("blend shape names");
    for (const std::string& name : mesh.blendShapeNames) writer.text(name);
    writer.field("submesh count");
    writer.u32(static_cast<std::uint32_t>(mesh.submeshLastIndices.size()));
    writer.field("submesh last indices");
    writer.array(mesh.submeshLastIndices);
  }
  return writer.finish();
}

WrittenFile writePose(const PoseFile& pose) {
  Writer writer;
  writer.field("version");
  writer.u32(pose.version);
  writeSkeleton(writer, pose.skeleton);
  return writer.finish();
}

Bytes writeTexture(const TextureFile& texture) {
  Writer writer;
  for (std::uint32_t value : {texture.version, texture.format, texture.width, texture.height, texture.mipCount})
    writer.u32(value);
  writer.array(texture.data);
  return writer.finish().bytes;
}

Bytes zstdFrame(const Bytes& content, bool withContentSize) {
  ZSTD_CCtx* context = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, withContentSize ? 1 : 0);
  Bytes frame(ZSTD_compressBound(content.size()));
  ZSTD_outBuffer out{frame.data(), frame.size(), 0};
  ZSTD_inBuffer in{content.data(), content.size(), 0};
  if (withContentSize) ZSTD_CCtx_setPledgedSrcSize(context, content.size());
  const std::size_t left = ZSTD_compressStream2(context, &out, &in, ZSTD_e_end);
  ZSTD_freeCCtx(context);
  if (left != 0) throw std::runtime_error("zstd frame not finished");
  frame.resize(out.pos);
  return frame;
}

void addBox(MeshFile& mesh, const float centre[3], const float halfSize[3], std::uint8_t joint) {
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {1.0f, -1.0f}) {
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      const auto first = static_cast<std::uint16_t>(mesh.vertices.size());
      const std::array<std::array<float, 2>, 4> corners = {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
      for (const auto& corner : corners) {
        AvatarMeshVertex vertex{};
        float position[3];
        position[axis] = centre[axis] + side * halfSize[axis];
        position[u] = centre[u] + corner[0] * halfSize[u];
        position[v] = centre[v] + corner[1] * side * halfSize[v];
        float normal[3] = {0, 0, 0};
        normal[axis] = side;
        float tangent[3] = {0, 0, 0};
        tangent[u] = 1;
        vertex.x = position[0], vertex.y = position[1], vertex.z = position[2];
        vertex.nx = normal[0], vertex.ny = normal[1], vertex.nz = normal[2];
        vertex.tx = tangent[0], vertex.ty = tangent[1], vertex.tz = tangent[2], vertex.tw = 1;
        vertex.u = 0.5f * (corner[0] + 1), vertex.v = 0.5f * (1 - corner[1]);
        vertex.blendIndices[0] = joint;
        vertex.blendWeights[0] = 1;
        mesh.vertices.push_back(vertex);
      }
      for (std::uint16_t corner : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(static_cast<std::uint16_t>(first + corner));
    }
}

}  // namespace avatar1_files
