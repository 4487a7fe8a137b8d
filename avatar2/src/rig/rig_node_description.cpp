/*
 * Maps a raw operand pointer back to the joint it addresses, both for the debug command list and
 * for finding the target joint a command writes. The lookup is address arithmetic over the pose's
 * contiguous transforms; operandName tries the source pose, then the target, and falls back to
 * printing the address.
 */
#include <cinttypes>
#include <cstdio>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "rig/rig_node.h"

namespace runtime_rig {

std::optional<PoseLocation> locateInPose(const animation::Pose& pose, const void* pointer) {
  if (pose.jointTransforms.empty()) return std::nullopt;
  const auto* begin = reinterpret_cast<const std::byte*>(pose.jointTransforms.data());
  const auto* end = begin + pose.jointTransforms.size() * sizeof(math::Transform);
  const auto* at = static_cast<const std::byte*>(pointer);
  // Compared as integers: the pointer may belong to another object entirely.
  const auto address = reinterpret_cast<std::uintptr_t>(at);
  // The end is exclusive, so a pointer just past the last transform counts as outside.
  if (address < reinterpret_cast<std::uintptr_t>(begin) || address >= reinterpret_cast<std::uintptr_t>(end)) {
    return std::nullopt;
  }
  const std::size_t offset = address - reinterpret_cast<std::uintptr_t>(begin);
  const auto joint = static_cast<std::int32_t>(offset / sizeof(math::Transform));
  const std::size_t within = offset % sizeof(math::Transform);
  // Relies on math::Transform holding rotation, translation and scale in this order, 16 bytes
  // apart. With a 48-byte transform, offset 112 is joint 2 with 16 bytes left over, its
  // translation.
  const TransformPart part = within < 16 ? TransformPart::Rotation
                             : within < 32 ? TransformPart::Translation
                                           : TransformPart::Scale;
  return PoseLocation{joint, part};
}

namespace {

// Returns a copy, so the name stays usable after the locked hierarchy is released.
std::optional<std::string> jointName(const animation::Pose& pose, std::int32_t joint) {
  const auto hierarchy = pose.hierarchy.lock();
  if (!hierarchy) return std::nullopt;
  const auto& names = hierarchy->indexer.jointNames;
  if (joint < 0 || static_cast<std::size_t>(joint) >= names.size()) return std::nullopt;
  return names[static_cast<std::size_t>(joint)];
}

const char* partSuffix(TransformPart part) {
  switch (part) {
    case TransformPart::Rotation:
      return ".rot";
    case TransformPart::Translation:
      return ".pos";
    case TransformPart::Scale:
      return ".scale";
  }
  return "";
}

}  // namespace

std::string operandName(const void* pointer, std::size_t size, const animation::Pose& source,
                        const animation::Pose& target) {
  for (const auto& [pose, prefix] : {std::pair{&source, "in."}, std::pair{&target, "out."}}) {
    const auto location = locateInPose(*pose, pointer);
    if (!location) continue;
    const auto name = jointName(*pose, location->joint);
    // The pointer lies in this pose, so searching the other one is pointless; the address is
    // printed instead.
    if (!name) break;
    std::string text = prefix + *name;
    if (size == 16) text += partSuffix(location->part);
    return text;
  }
  // With 64-bit addresses the text takes at most 24 bytes, the terminator included.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "var(0x%08" PRIXPTR ")", reinterpret_cast<std::uintptr_t>(pointer));
  return buffer;
}

}  // namespace runtime_rig
