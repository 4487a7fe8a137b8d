/*
 * Serialises a FlatBuffers asset that states, for each joint and float channel of a skeleton, how
 * its values are packed at four levels of detail. skeletonEncodingAsset walks the joints and then
 * the channels, has jointLods or channelLods write the level tables, and gathers the offsets until
 * the root table is finished. The helpers write into the one builder they are handed, and the
 * offsets they return have a meaning only within it. Children therefore go in before the tables
 * that refer to them.
 */
#include "skeleton_encoding_asset.h"

#include <flatbuffers/flatbuffers.h>

#include "streaming/skeleton_encoding.h"
#include "streaming/stream_encoding_generated.h"

namespace {

namespace fb = avatar::streaming::fb;
using avatar::streaming::PackFloat;
using avatar::streaming::PackQuat;
using avatar::streaming::PackVector;

constexpr std::int32_t kSchemaVersion = 1;

template <typename Mode>
std::int8_t code(Mode mode) {
  return static_cast<std::int8_t>(mode);
}

// Level 0 in floats; level 1 in halves; levels 2 and 3 send rotations only, with the
// root's translation, so the body keeps its place.
std::vector<flatbuffers::Offset<fb::JointLodEncoding>> jointLods(flatbuffers::FlatBufferBuilder& builder, bool root) {
  // Only the coarse levels depend on this choice: at levels 2 and 3 a root still sends its
  // translation in halves, while any other joint sends none.
  const PackVector coarseTranslation = root ? PackVector::Half3 : PackVector::None;
  return {
      fb::CreateJointLodEncoding(builder, 0, code(PackQuat::Float4), code(PackVector::Float3), code(PackVector::Float3)),
      fb::CreateJointLodEncoding(builder, 1, code(PackQuat::SmallestThree20), code(PackVector::Half3),
                                 code(PackVector::Half3)),
      fb::CreateJointLodEncoding(builder, 2, code(PackQuat::SmallestThree20), code(coarseTranslation),
                                 code(PackVector::None)),
      fb::CreateJointLodEncoding(builder, 3, code(PackQuat::SmallestThree9), code(coarseTranslation),
                                 code(PackVector::None)),
  };
}

// Unlike joint translations and scales, a channel is sent at every level and only loses precision
// as the level rises.
std::vector<flatbuffers::Offset<fb::ParamLodEncoding>> channelLods(flatbuffers::FlatBufferBuilder& builder) {
  return {fb::CreateParamLodEncoding(builder, 0, code(PackFloat::Float)),
          fb::CreateParamLodEncoding(builder, 1, code(PackFloat::Half)),
          fb::CreateParamLodEncoding(builder, 2, code(PackFloat::Linear7)),
          fb::CreateParamLodEncoding(builder, 3, code(PackFloat::SqrtCompanded4))};
}

}  // namespace

std::vector<std::uint8_t> skeletonEncodingAsset(const Skeleton& skeleton) {
  flatbuffers::FlatBufferBuilder builder;
  const fb::Vec3 zero(0.0f, 0.0f, 0.0f);
  const fb::Vec3 twistAxis(1.0f, 0.0f, 0.0f);
  std::vector<flatbuffers::Offset<fb::JointStreamEncoding>> joints;
  for (std::size_t joint = 0; joint < skeleton.jointNames.size(); ++joint) {
    const std::string& name = skeleton.jointNames[joint];
    // A negative parent index marks a root; a skeleton with several roots keeps the coarse
    // translation for each of them.
    const auto lods = jointLods(builder, skeleton.parents[joint] < 0);
    // FlatBuffers cannot build a string or vector while a table is open. Creating them as
    // arguments satisfies this, because arguments are evaluated before the call that starts the
    // table.
    joints.push_back(fb::CreateJointStreamEncoding(builder, builder.CreateString(name),
                                                   builder.CreateVectorOfStrings(std::vector<std::string>{name}),
                                                   &twistAxis, &zero, builder.CreateVector(lods)));
  }
  std::vector<flatbuffers::Offset<fb::ParamStreamEncoding>> channels;
  for (const std::string& name : skeleton.floatNames) {
    const auto lods = channelLods(builder);
    channels.push_back(fb::CreateParamStreamEncoding(
        builder, builder.CreateVectorOfStrings(std::vector<std::string>{name}), builder.CreateVector(lods)));
  }
  const auto version = fb::CreateSchemaVersion(builder, kSchemaVersion);
  builder.Finish(
      fb::CreateStreamEncoding(builder, version, builder.CreateVector(joints), builder.CreateVector(channels)));
  // The two pointers select the vector's range constructor, which copies the finished bytes before
  // the builder frees its buffer.
  return {builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize()};
}
