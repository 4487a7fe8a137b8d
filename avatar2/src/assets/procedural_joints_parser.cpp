/*
 * Turns a FlatBuffers buffer of procedural joints into definitions that own their data, wrapped in
 * a shared item. The bytes are copied and verified, and the union kinds are checked, before any
 * entry is converted. Each entry then becomes one of three definition types, or is skipped when it
 * has no usable kind. Names are copied out as strings, so the result does not depend on the local
 * byte copy, which dies on return.
 */
#include "assets/procedural_joints_parser.h"

#include <algorithm>
#include <string>
#include <vector>

#include "animation/procedural_joint.h"
#include "assets/procedural_joints_generated.h"
#include "assets/animation_items.h"

namespace asset {
namespace {

// Limits for the verifier on table nesting and on the number of tables; a buffer beyond either one
// fails verification and gives no item.
constexpr flatbuffers::uoffset_t kMaxDepth = 64;
constexpr flatbuffers::uoffset_t kMaxTables = 1000000;

// An absent string field reads as null in FlatBuffers; it becomes an empty name here, so a missing
// joint name does not reject the entry.
std::string text(const flatbuffers::String* value) { return value != nullptr ? value->str() : std::string(); }

glm::vec3 vector(const fb::Vec3* value) { return {value->x(), value->y(), value->z()}; }

// The union verifier lets kinds it does not know through; they fail the whole buffer.
bool kindsAreKnown(const fb::ProceduralJoints& root) {
  // A buffer without an entries vector has no kind to object to; it goes on to give an item with
  // an empty list, not null.
  if (root.entries() == nullptr) return true;
  return std::all_of(root.entries()->begin(), root.entries()->end(), [](const fb::ProceduralJointEntry* entry) {
    return entry->kind_type() <= fb::ProceduralJointKind_MAX;
  });
}

// Expects an entry that has passed the verifier and kindsAreKnown. An empty result drops only this
// entry, while an unknown kind has already failed the whole buffer.
std::optional<animation::ProceduralJointDef> convert(const fb::ProceduralJointEntry& entry) {
  switch (entry.kind_type()) {
    case fb::ProceduralJointKind_TwistTransfer:
      if (const auto* transfer = entry.kind_as_TwistTransfer())
        return animation::TwistTransferDef{text(transfer->sourceJoint()), text(transfer->targetJoint()),
                                           vector(transfer->axis())};
      break;
    case fb::ProceduralJointKind_TwistDistribution:
      if (const auto* distribution = entry.kind_as_TwistDistribution()) {
        animation::TwistDistributionDef definition{text(distribution->driverJoint()), vector(distribution->axis()), {}};
        // Without the vector the definition is still returned, with no twist joints.
        if (distribution->twistJoints() != nullptr) {
          for (const flatbuffers::String* joint : *distribution->twistJoints())
            definition.twistJoints.push_back(text(joint));
        }
        return definition;
      }
      break;
    case fb::ProceduralJointKind_RotationBlend:
      if (const auto* blend = entry.kind_as_RotationBlend())
        return animation::BlendJointDef{text(blend->firstJoint()), text(blend->drivenJoint()),
                                        text(blend->secondJoint()), blend->weight()};
      break;
    default:
      break;
  }
  // No kind, or a kind without its table.
  return std::nullopt;
}

}  // namespace

std::shared_ptr<ProceduralJointsItem> parseProceduralJoints(const std::uint8_t* data, std::size_t size,
                                                            std::uint32_t assetId) {
  if (data == nullptr) return nullptr;
  // A buffer may lie at any address; the copy gives its tables their alignment.
  const std::vector<std::uint8_t> bytes(data, data + size);
  flatbuffers::Verifier verifier(bytes.data(), bytes.size(), kMaxDepth, kMaxTables);
  // Nothing may be read through the generated accessors before this check, since they follow
  // offsets stored in the bytes.
  if (!fb::VerifyProceduralJointsBuffer(verifier)) return nullptr;
  const fb::ProceduralJoints& root = *fb::GetProceduralJoints(bytes.data());
  if (!kindsAreKnown(root)) return nullptr;
  auto definitions = std::make_shared<animation::ProceduralJointDefinitions>();
  if (root.entries() != nullptr) {
    for (const fb::ProceduralJointEntry* entry : *root.entries()) {
      // Skipped entries leave no gap: with kinds twist transfer, none, rotation blend, the list
      // holds two definitions, at 0 and 1.
      if (std::optional<animation::ProceduralJointDef> definition = convert(*entry))
        definitions->list.push_back(std::move(*definition));
    }
  }
  return std::make_shared<ProceduralJointsItem>(std::move(definitions), assetId, std::string_view{});
}

}  // namespace asset
