// Pose packets as another process sends them: read back, then played at its start, its
// middle and past its end, as kyxAvatarPose_ plays a received packet into an avatar.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "packets/pose_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > UINT32_MAX) return 0;
  const std::unique_ptr<kyxavatar::PosePacket> packet(kyxavatar::ReadPacket(std::uint32_t(size), data));
  if (!packet) return 0;
  const float duration = kyxavatar::PacketDuration(*packet);
  kyxavatar::PoseInputs inputs{};
  for (const float time : {0.0f, duration * 0.5f, duration + 1.0f}) kyxavatar::PlayPacket(*packet, time, inputs);
  return 0;
}
