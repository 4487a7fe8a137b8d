/*
 * Flattens the separate part meshes of one avatar into a single set of vertex, index, blend shape
 * and joint buffers. A first pass over the parts adds up sizes and gathers shape names and joints;
 * the buffers are then sized once, and a second pass copies the parts in behind one another. The
 * layout relies on slot order with the body in front, because clothing is skinned to joints
 * starting at 0 and a beard writes into the first blend shape rows, both of which must be the
 * body's.
 */
#include "components/combined_mesh_build.h"

#include <algorithm>
#include <cstring>

#include "core/log_message.h"

namespace kyxavatar {
namespace {


const AvatarMeshData& dataOf(const CombinePart& part) { return part.mesh->data(); }

const CombinePart* findSlot(const CombineInput& input, int slot) {
  for (const CombinePart& part : input.parts)
    if (part.slot == slot) return &part;
  return nullptr;
}

// The part and alpha values of a part's vertices.
void partValues(const CombineInput& input, const CombinePart& part, CombinedMeshBuild& build, float& partValue,
                float& alphaValue) {
  partValue = 0, alphaValue = 0;
  if (input.mode == CombineMode::kPBSV2) {
    // Slots 0 to 4 give 0, 0.25, 0.5, 0.75 and 1, so each part keeps a distinct value. The slot
    // also indexes partMaterials and must stay below kBodyPartSlots.
    partValue = static_cast<float>(part.slot) * 0.25f;
    build.partMaterials[static_cast<std::size_t>(part.slot)] = part.pbsMaterial;
  } else if (input.mode == CombineMode::kClassic) {
    // In classic mode partValue separates the body (0) from everything worn on it (1). alphaValue
    // is 0 without a mask, 0.5 for a masked body and 1 for another masked part.
    const bool masked = part.material.alphaMaskTextureID != 0;
    if (part.slot == kBodySlot) {
      alphaValue = masked ? 0.5f : 0.0f;
    } else {
      alphaValue = masked ? 1.0f : 0.0f;
      partValue = 1.0f;
    }
    // The combined mesh carries one mask texture, the clothing's; without a clothing part the id
    // keeps its default 0.
    if (part.slot == kClothingSlot) {
      build.alphaMaskTextureId = part.material.alphaMaskTextureID;
      build.alphaMaskScaleOffset = part.material.alphaMaskScaleOffset;
    }
  }
}

}  // namespace

std::uint64_t combinedJointCount(const CombineInput& input) {
  std::uint64_t joints = 0;
  for (const CombinePart& part : input.parts)
    if (part.slot != kClothingSlot) joints += dataOf(part).bindPose.jointCount;
  return joints;
}

std::uint64_t combinedVertexCount(const CombineInput& input) {
  std::uint64_t vertices = 0;
  for (const CombinePart& part : input.parts) vertices += dataOf(part).vertexCount;
  return vertices;
}

CombinedMeshBuild* BuildCombinedMesh(const CombineInput& input) {
  auto* build = new CombinedMeshBuild;
  CombinedMeshParts& mesh = build->mesh;
  mesh.jointNames.reserve(kMaxCombinedJoints);

  // First pass: sizes, blend shape names, submeshes and the skeleton.
  std::size_t vertexCount = 0, indexCount = 0, shapeCount = 0;
  std::uint32_t submeshCount = 0, bodyFirstEnd = 0, bodyShapes = 0, joint = 0;
  for (const CombinePart& part : input.parts) {
    const AvatarMeshData& data = dataOf(part);
    vertexCount += data.vertexCount;
    indexCount += data.indexCount;
    // A beard adds no shape rows or names of its own, as its deltas go into the body's rows. Names
    // are appended in part order, which is also the row order of the second pass, so name n
    // describes row n.
    if (part.slot != kBeardSlot) {
      shapeCount += part.mesh->blendShapeCount();
      for (std::uint32_t s = 0; s < part.mesh->blendShapeCount(); ++s)
        mesh.blendShapeNames.emplace_back(part.mesh->blendShapeName(s));
    }
    if (part.slot == kBodySlot) {
      submeshCount = part.mesh->submeshCount();
      // The clamp keeps the remainder computed after the second pass from going below zero.
      bodyFirstEnd = std::min(part.mesh->submeshLastIndex(0), data.indexCount);
      bodyShapes = part.mesh->blendShapeCount();
    }
    if (part.slot == kClothingSlot) continue;
    // The joint bound protects the fixed-size arrays of the bind pose. A joint without a name
    // still gets an entry, so jointNames stays parallel to jointTransform.
    for (std::uint32_t j = 0; j < data.bindPose.jointCount && joint < kMaxCombinedJoints; ++j, ++joint) {
      mesh.bindPose.jointTransform[joint] = data.bindPose.jointTransform[j];
      mesh.bindPose.jointParents[joint] = data.bindPose.jointParents[j];
      const char* name = data.bindPose.jointNames[j];
      mesh.jointNames.emplace_back(name != nullptr ? name : "");
    }
  }
  mesh.bindPose.jointCount = joint;
  // Each shape owns a row as long as the whole combined mesh, left at zero wherever a part does
  // not have that shape. With 1000 vertices in all, row 3 of a part whose vertices begin at 600
  // starts at 3 * 1000 + 600 = 3600.
  mesh.blendShapeVertices.assign(shapeCount * vertexCount, AvatarBlendShapeVertex{});
  mesh.vertices.assign(vertexCount, AvatarCombinedMeshVertex{});
  mesh.indices.assign(indexCount, 0);
  mesh.submeshCount = submeshCount;
  const bool splitBody = submeshCount > 1;

  // Second pass: shapes, indices and vertices at their bases.
  std::size_t v = 0, k = 0, m = 0;
  // First combined joint of the current part, advanced at the end of each round together with v
  // (vertices), k (indices) and m (shape rows).
  std::int32_t b = 0;
  for (const CombinePart& part : input.parts) {
    const AvatarMeshData& data = dataOf(part);
    const std::uint32_t shapes = part.mesh->blendShapeCount();
    const AvatarBlendShapeVertex* deltas = part.mesh->blendShapeVertices();
    auto copyShape = [&](std::uint32_t from, std::size_t to) {
      std::copy_n(deltas + std::size_t{from} * data.vertexCount, data.vertexCount,
                  mesh.blendShapeVertices.begin() + static_cast<std::ptrdiff_t>(to * vertexCount + v));
    };
    if (part.slot == kBeardSlot) {
      // Rows are matched by number alone, so equal counts are required. On a mismatch the beard's
      // deltas stay zero and the beard does not follow the body's shapes.
      if (shapes != 0 && shapes == bodyShapes) {
        for (std::uint32_t s = 0; s < shapes; ++s) copyShape(s, s);
      } else if (bodyShapes != 0) {
        LogMessage(kLogWarning, kUnitBodyComponent,
                   "Combined Meshes: Mismatch in blendshape count between body [%u] and beard [%u]", bodyShapes, shapes);
      }
    } else {
      for (std::uint32_t s = 0; s < shapes; ++s) copyShape(s, m + s);
      m += shapes;
    }

    // A split body first contributes only its first submesh; the rest is appended after all parts.
    // The other parts thereby fall into the first combined submesh.
    const std::uint32_t copied = part.slot == kBodySlot && splitBody ? bodyFirstEnd : data.indexCount;
    for (std::uint32_t i = 0; i < copied; ++i)
      mesh.indices[k + i] = static_cast<std::uint16_t>(data.indexBuffer[i] + (part.slot > 0 ? v : 0));

    float partValue, alphaValue;
    partValues(input, part, *build, partValue, alphaValue);
    const std::int32_t jointBase = part.slot == kClothingSlot ? 0 : b;
    for (std::uint32_t i = 0; i < data.vertexCount; ++i) {
      const AvatarMeshVertex& source = data.vertexBuffer[i];
      AvatarCombinedMeshVertex& target = mesh.vertices[v + i];
      // Copies twelve consecutive floats in one go, which holds only while both vertex types have
      // the same layout from x onwards.
      std::memcpy(&target.x, &source.x, 12 * sizeof(float));
      target.partValue = partValue;
      target.alphaValue = alphaValue;
      for (int w = 0; w < 4; ++w) {
        target.blendIndices[w] = static_cast<std::uint8_t>(source.blendIndices[w] + jointBase);
        target.blendWeights[w] = source.blendWeights[w];
      }
    }
    if (part.slot != kBodySlot && part.slot != kClothingSlot)
      for (std::uint32_t j = 0; j < data.bindPose.jointCount && b + j < kMaxCombinedJoints; ++j) {
        std::int32_t& parent = mesh.bindPose.jointParents[static_cast<std::uint32_t>(b) + j];
        // Parents are still numbered within their own part here. With b = 20, parent 3 becomes 23,
        // while a negative parent marks a root and must stay negative.
        if (parent >= 0) parent += b;
      }

    v += data.vertexCount;
    k += copied;
    if (part.slot != kClothingSlot) b += static_cast<std::int32_t>(data.bindPose.jointCount);
  }

  if (splitBody) {
    // Cannot be null: splitBody is true only if the first pass met a body.
    const CombinePart* body = findSlot(input, kBodySlot);
    const AvatarMeshData& data = dataOf(*body);
    const std::size_t remainder = data.indexCount - bodyFirstEnd;
    std::copy_n(data.indexBuffer + bodyFirstEnd, remainder, mesh.indices.begin() + static_cast<std::ptrdiff_t>(k));
    // With 300 body indices split at 200 and 90 clothing indices, the remainder of 100 is written
    // from 290 on and the ends are 290 and 390.
    mesh.submeshLastIndices = {static_cast<std::uint32_t>(indexCount - remainder),
                               static_cast<std::uint32_t>(indexCount)};
  } else {
    mesh.submeshLastIndices = {static_cast<std::uint32_t>(indexCount)};
  }
  return build;
}

}  // namespace kyxavatar
