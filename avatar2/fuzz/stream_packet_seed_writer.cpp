// stream_packet_seed_writer <folder>: writes inputs of the pose-stream target: packets
// of the receiver's skeleton and of the other one at every level, snapshots and
// recording frames, replacements of one time by more detail, unknown packings, and
// clock steps between them.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "system/system_lifecycle.h"
#include "streaming/bit_stream.h"
#include "streaming/packet.h"
#include "streaming/pose_frame.h"
#include "streaming/skeleton_packing.h"
#include "stream_world.h"

namespace {

using avatar::streaming::SkeletonPacking;

std::vector<std::uint8_t> packet(const SkeletonPacking& packing, bool snapshot, std::uint64_t timeUs,
                                 std::int32_t lod, float move) {
  auto pose = std::make_shared<animation::Pose>(packing.hierarchy);
  pose->resetToDefault();
  for (auto& transform : pose->jointTransforms) {
    transform.translation.x = move;
    transform.rotation = glm::normalize(glm::quat(1.0f, move * 0.1f, -move * 0.2f, move * 0.3f));
  }
  for (float& value : pose->floatValues) value = move * 0.25f;
  avatar::streaming::BitWriter writer;
  std::vector<std::uint8_t> bytes;
  if (!avatar::streaming::writePosePacket(writer, packing, {snapshot, timeUs, lod, pose}, bytes)) std::abort();
  return bytes;
}

bool save(const std::string& path, const std::vector<std::uint8_t>& input) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(input.data(), 1, input.size(), file) == input.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const fuzz::StreamWorld& world = fuzz::streamWorld();
  using fuzz::StreamStep;
  int failed = 0;
  int index = 0;
  auto write = [&](const std::vector<std::uint8_t>& input) {
    failed |= !save(std::string(argv[1]) + "/stream_" + std::to_string(index++) + ".bin", input);
  };
  for (const SkeletonPacking* packing : {world.own.get(), world.other.get()}) {
    for (std::int32_t lod = 0; lod < 4; ++lod) {
      for (const bool snapshot : {true, false}) {
        std::vector<std::uint8_t> input;
        for (std::uint64_t frame = 0; frame < 3; ++frame) {
          const float move = 0.5f * static_cast<float>(frame);
          fuzz::appendFeed(input, packet(*packing, snapshot, 1000 + frame * 33'000, lod, move));
          fuzz::appendStep(input, StreamStep::Advance, 2000);
        }
        write(input);
      }
    }
  }
  // Two packets in one feed, a replacement by more detail, the two skeletons mixed,
  // a fixed delay and the automatic one again.
  std::vector<std::uint8_t> mixed;
  auto both = packet(*world.own, true, 5000, 2, 1.0f);
  const auto detail = packet(*world.own, true, 5000, 0, 1.5f);
  both.insert(both.end(), detail.begin(), detail.end());
  fuzz::appendFeed(mixed, both);
  fuzz::appendStep(mixed, StreamStep::Delay, 40);
  fuzz::appendFeed(mixed, packet(*world.other, true, 40'000, 1, 2.0f));
  fuzz::appendStep(mixed, StreamStep::Advance, 3000);
  fuzz::appendStep(mixed, StreamStep::Delay, 0x8000);
  fuzz::appendFeed(mixed, packet(*world.own, true, 80'000, 3, 3.0f));
  fuzz::appendStep(mixed, StreamStep::Advance, 3000);
  write(mixed);
  // A packing nobody registered: its frames stay raw and pending.
  std::vector<std::uint8_t> unknown;
  auto raw = packet(*world.own, false, 1000, 0, 1.0f);
  raw[12] ^= 0x5A;  // the pose chunk's packing hash
  fuzz::appendFeed(unknown, raw);
  fuzz::appendStep(unknown, StreamStep::Advance, 100);
  fuzz::appendFeed(unknown, packet(*world.own, false, 2000, 0, 2.0f));
  fuzz::appendStep(unknown, StreamStep::Advance, 100);
  write(unknown);
  avatarSystem::shutdown();
  return failed;
}
