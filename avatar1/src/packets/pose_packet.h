#pragma once

#include <cstdint>
#include <vector>

#include "packets/pose_frame.h"

namespace kyxavatar {

inline constexpr std::uint32_t kPacketVersion = 97;
// The header carries the frame count in 24 bits and a frame its expressive count in 6.
inline constexpr std::uint32_t kMaxPacketFrames = 16777215;
inline constexpr std::uint32_t kMaxRecordedWeights = 63;

// A recording of pose frames: growing while recorded, encoded once finished, or read
// back from a buffer (frames only).
struct PosePacket {
  std::uint32_t flags = 0;
  std::vector<PoseFrame> frames;
  std::vector<std::uint32_t> words;
  bool finished = false;
};

// True while a recording of that many frames may grow by one.
inline bool PacketHasRoom(std::size_t frames) { return frames < kMaxPacketFrames; }

PosePacket* BeginPacket(std::uint32_t capabilities, const PoseInputs& inputs);
// No frame is added beyond the header's limit.
void AddPacketFrame(PosePacket& packet, float deltaTime, std::uint32_t pendingBits, const PoseInputs& inputs);
// Encodes the frames; a second call does nothing.
void FinishPacket(PosePacket& packet);
std::uint32_t PacketSize(const PosePacket& packet);
float PacketDuration(const PosePacket& packet);
bool WritePacket(const PosePacket& packet, std::uint32_t size, std::uint8_t* buffer);
// Null for a buffer that is not a whole packet; a damaged expressive section is dropped.
PosePacket* ReadPacket(std::uint32_t size, const std::uint8_t* buffer);
// Writes the inputs and update bits of the packet at the time.
void PlayPacket(const PosePacket& packet, float time, PoseInputs& inputs);

}  // namespace kyxavatar
