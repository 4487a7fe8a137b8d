// packet_seed_writer <folder>: records pose packets as a live avatar does (a still one,
// one that moves every input each frame, one with expression weights only) and writes
// each as a seed of the packet fuzz target.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "packets/pose_packet.h"

namespace {

using kyxavatar::PoseInputs;

// Inputs depend only on the arguments, so each run records the same poses. The remainders wrap
// values that outgrow their range: at frame 79 the trigger is 1027 % 1024 = 3.
PoseInputs framed(unsigned frame, std::uint32_t bits, std::uint32_t weights) {
  PoseInputs inputs{};
  inputs.updateBits = bits;
  inputs.head.position[0] = frame * 977u;
  inputs.head.position[1] = frame * 31u;
  inputs.head.largest = frame % 4;
  inputs.head.components[0] = frame * 4099u;
  inputs.voice = frame % 64;
  inputs.left.stickX = frame % 128;
  inputs.right.indexTrigger = frame * 13u % 1024;
  inputs.left.active = inputs.right.active = 1;
  inputs.expressive.count = weights;
  // No bound is checked here, so the caller keeps the count within the weights array.
  for (std::uint32_t w = 0; w < weights; ++w) inputs.expressive.weights[w] = (frame + w) % 128;
  return inputs;
}

bool writeRecording(const std::string& path, std::uint32_t bits, unsigned frames, std::uint32_t weights) {
  std::unique_ptr<kyxavatar::PosePacket> packet(kyxavatar::BeginPacket(bits, framed(0, bits, weights)));
  // Frame 0 went in with BeginPacket, so 90 frames add 89 steps of 1/90 s, and a single frame adds
  // none.
  for (unsigned f = 1; f < frames; ++f) kyxavatar::AddPacketFrame(*packet, 1.0f / 90.0f, bits, framed(f, bits, weights));
  kyxavatar::FinishPacket(*packet);
  // The buffer is sized from the finished packet, so no frame may be added after this.
  std::vector<std::uint8_t> bytes(kyxavatar::PacketSize(*packet));
  if (!kyxavatar::WritePacket(*packet, std::uint32_t(bytes.size()), bytes.data())) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closing comes first so that a short write still closes the file; it also flushes, so a full
  // disk may show only here.
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  // The first failure skips the remaining seeds. The folder must already exist, as fopen creates
  // none.
  const bool written = writeRecording(folder + "/still.pkt", kyxavatar::kUpdateAll, 1, 0) &&
                       writeRecording(folder + "/moving.pkt", kyxavatar::kUpdateAll, 90, 8) &&
                       writeRecording(folder + "/expressive.pkt", kyxavatar::kUpdateExpressive, 12, 63);
  return written ? 0 : 1;
}
