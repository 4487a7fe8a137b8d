/*
 * Builds, in memory, the serialized skeleton encodings and the joint hierarchies that streaming
 * tests need, so no asset files are involved. A test describes joints and parameters with the
 * plain structs, buildEncoding turns them into FlatBuffers bytes, and loadEncoding passes those to
 * the real loader. buildHierarchy makes a skeleton whose joint and float names can be matched to
 * the entries.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "animation/hierarchy.h"
#include "streaming/skeleton_encoding.h"
#include "streaming/stream_encoding_generated.h"

// Skeleton encodings and hierarchies built in code for the streaming tests.
namespace streaming_test {

namespace fb = avatar::streaming::fb;

// The fields hold pack modes as raw numbers, so a test can also give values outside the enums.
// Translation comes before rotation here, whereas CreateJointLodEncoding takes rotation first;
// buildEncoding swaps them.
struct LodModes {
  std::int8_t lod, translation, rotation, scale;
};

// One entry can cover several joints by listing their names; they then share the reference
// translation, the twist axis and the modes of each level.
struct JointEntry {
  std::vector<std::string> names;
  fb::Vec3 referenceTranslation{0, 0, 0};
  fb::Vec3 twistAxis{1, 0, 0};
  std::vector<LodModes> lods;
};

struct ParamEntry {
  std::vector<std::string> names;
  std::vector<std::pair<std::int8_t, std::int8_t>> lods;  // level, PackFloat
};

// A version of -1 leaves the field out; noVersionTable leaves the table out.
inline std::vector<std::uint8_t> buildEncoding(const std::vector<JointEntry>& joints,
                                               const std::vector<ParamEntry>& params = {},
                                               std::int32_t version = 1, bool noVersionTable = false) {
  flatbuffers::FlatBufferBuilder builder;
  // FlatBuffers normally omits a scalar equal to its schema default. Forcing defaults writes it
  // anyway, so a field is absent only where the builder is never given it, as with a version of
  // -1.
  builder.ForceDefaults(true);
  std::vector<flatbuffers::Offset<fb::JointStreamEncoding>> jointOffsets;
  for (const auto& joint : joints) {
    std::vector<flatbuffers::Offset<fb::JointLodEncoding>> lods;
    for (const auto& lod : joint.lods)
      lods.push_back(fb::CreateJointLodEncoding(builder, lod.lod, lod.rotation, lod.translation, lod.scale));
    // FlatBuffers does not allow one object to be built inside another. The strings and vectors
    // are arguments here, so they are all finished before the joint's own table is started.
    jointOffsets.push_back(fb::CreateJointStreamEncoding(builder, builder.CreateString("entry"),
                                                         builder.CreateVectorOfStrings(joint.names), &joint.twistAxis,
                                                         &joint.referenceTranslation, builder.CreateVector(lods)));
  }
  std::vector<flatbuffers::Offset<fb::ParamStreamEncoding>> paramOffsets;
  for (const auto& param : params) {
    std::vector<flatbuffers::Offset<fb::ParamLodEncoding>> lods;
    for (const auto& [lod, pack] : param.lods) lods.push_back(fb::CreateParamLodEncoding(builder, lod, pack));
    paramOffsets.push_back(fb::CreateParamStreamEncoding(builder, builder.CreateVectorOfStrings(param.names),
                                                         builder.CreateVector(lods)));
  }
  // Stays a null offset when no table is wanted, and FlatBuffers then leaves the field out of the
  // root.
  flatbuffers::Offset<fb::SchemaVersion> versionTable;
  if (!noVersionTable) {
    // This starts a table at once, so nothing else may be created in the builder until Finish.
    fb::SchemaVersionBuilder versionBuilder(builder);
    if (version != -1) versionBuilder.add_version(version);
    versionTable = versionBuilder.Finish();
  }
  builder.Finish(fb::CreateStreamEncoding(builder, versionTable, builder.CreateVector(jointOffsets),
                                          builder.CreateVector(paramOffsets)));
  // The builder owns its buffer and frees it on return, so the bytes are copied out.
  return {builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize()};
}

inline std::unique_ptr<avatar::streaming::ISkeletonEncodingDef> loadEncoding(const std::vector<std::uint8_t>& bytes) {
  return avatar::streaming::loadSkeletonEncodingDef(bytes.data(), bytes.size());
}

// A chain of joints, each the parent of the next, at rest with the identity.
inline std::shared_ptr<animation::Hierarchy> buildHierarchy(std::vector<std::string> joints,
                                                            std::vector<std::string> floats = {},
                                                            std::uint16_t version = 1) {
  std::vector<std::int32_t> parents;
  // Three joints get the parents -1, 0 and 1, where -1 marks the root.
  for (std::size_t i = 0; i < joints.size(); ++i) parents.push_back(static_cast<std::int32_t>(i) - 1);
  // Sized from joints, so it must be made before joints is moved away below.
  std::vector<math::Transform> rest(joints.size(), math::Transform::identity());
  return animation::Hierarchy::create("test", version, std::move(joints), std::move(floats), std::move(parents),
                                      std::move(rest), animation::PoseSpace::Local);
}

}  // namespace streaming_test
