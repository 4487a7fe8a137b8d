#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace avatar {
class Entity;
namespace streaming {
class Streaming;
struct SkeletonPacking;
}  // namespace streaming
}  // namespace avatar

namespace fuzz {

// A running runtime, made once per process: a receiving entity of its own skeleton
// (chain A, B, C; channels p, q) and a sender of another skeleton (chain A, B, X;
// channels p, r; another hierarchy version), both packings registered, as two entities
// of one process would have them. Frames of the other skeleton reach the receiver
// through the joint-by-joint retarget of the joints and channel both share.
struct StreamWorld {
  avatar::streaming::Streaming& streaming;
  avatar::Entity& receiver;
  std::shared_ptr<const avatar::streaming::SkeletonPacking> own;
  std::shared_ptr<const avatar::streaming::SkeletonPacking> other;
};
const StreamWorld& streamWorld();

// The stream target's input: records of an operation byte and its operands.
enum class StreamStep : std::uint8_t {
  Feed = 0,     // u16 count (little-endian), then that many bytes fed at once
  Advance = 1,  // u16: the service clock moves on by 16 times that many microseconds
  Delay = 2,    // i16 milliseconds set as the playback delay; -32768 returns to the automatic one
};
inline constexpr std::uint8_t kStreamSteps = 3;

void appendStep(std::vector<std::uint8_t>& input, StreamStep step, std::uint16_t operand);
void appendFeed(std::vector<std::uint8_t>& input, const std::vector<std::uint8_t>& bytes);

}  // namespace fuzz
