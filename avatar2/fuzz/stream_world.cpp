/*
 * Starts the avatar runtime once per process with two entities whose skeletons share joints A and
 * B and parameter p but differ in the rest, and hands out the receiving entity, the streaming
 * service and both packings. The append functions encode the step format that the pose-stream
 * target decodes, so a change to either side must be made in the other.
 */
#include "stream_world.h"

#include <cstdlib>

#include "support/initialize_info.h"
#include "system/system_lifecycle.h"
#include "logger/logger.h"
#include "streaming/skeleton_packing.h"
#include "streaming/streaming.h"
#include "streaming_runtime.h"

namespace fuzz {

namespace {

using streaming_test::JointEntry;
using streaming_test::ParamEntry;

// Every mode of each kind at some level, projected translations against a reference.
std::vector<std::uint8_t> ownEncoding() {
  return streaming_test::buildEncoding(
      {{{"A"}, {0, 1, 0}, {1, 0, 0}, {{0, 2, 4, 2}, {1, 1, 3, 1}, {2, 3, 5, 0}, {3, 4, 7, 0}}},
       {{"B"}, {0, 0.5f, 0}, {0, 1, 0}, {{0, 1, 2, 0}, {1, 4, 1, 0}, {2, 3, 6, 0}, {3, 0, 0, 0}}},
       {{"C"}, {0, 0, 0}, {0, 0, 1}, {{0, 3, 1, 4}, {2, 2, 7, 3}}}},
      {{{"p"}, {{0, 3}, {1, 1}, {2, 4}, {3, 2}}}, {{"q"}, {{0, 2}, {1, 2}, {2, 0}, {3, 4}}}});
}

std::vector<std::uint8_t> otherEncoding() {
  return streaming_test::buildEncoding(
      {{{"A", "B", "X"}, {0, 0.2f, 0}, {1, 0, 0}, {{0, 2, 2, 1}, {1, 1, 1, 0}, {2, 4, 6, 0}, {3, 3, 7, 0}}}},
      {{{"p", "r"}, {{0, 1}, {1, 4}, {2, 3}, {3, 0}}}});
}

StreamWorld makeWorld() {
  logger::start();
  logger::setSink([](logger::Level, const char*, const char*, std::int32_t) {});
  kyxAvatar2InitializeInfo info = test_support::initializeInfo(6);
  info.flags = kyxAvatar2InitializeFlags_NoMainThreadCheck;
  if (avatarSystem::initialize(info) != kyxAvatar2Result_Success) std::abort();
  static asset::AssetIdCounter ids;
  const auto own =
      streaming_test::package(ids, streaming_test::buildHierarchy({"A", "B", "C"}, {"p", "q"}), ownEncoding());
  const auto other =
      streaming_test::package(ids, streaming_test::buildHierarchy({"A", "B", "X"}, {"p", "r"}, 2), otherEncoding());
  avatar::Entity& receiver = streaming_test::entityWith(0, own);
  (void)streaming_test::entityWith(0, other);
  avatar::streaming::Streaming& streaming = streaming_test::runningStreaming();
  StreamWorld world{streaming, receiver, streaming.findEncoderByAssetId(own->assetId()),
                    streaming.findEncoderByAssetId(other->assetId())};
  // Aborting here lets callers dereference both packings without a check.
  if (!world.own || !world.other) std::abort();
  // The runtime stops before the static objects that its start and the entities made
  // go, as a host stops it before the library is unloaded.
  std::atexit([] { (void)avatarSystem::shutdown(); });
  return world;
}

}  // namespace

const StreamWorld& streamWorld() {
  // Built on the first call and shared by later ones, so runtime state such as the service clock
  // carries over from one input to the next.
  static const StreamWorld world = makeWorld();
  return world;
}

// Three bytes, operand low byte first: a Delay of 0x8000 ends in 00 80. The reader stops when
// fewer than three bytes remain.
void appendStep(std::vector<std::uint8_t>& input, StreamStep step, std::uint16_t operand) {
  input.push_back(static_cast<std::uint8_t>(step));
  input.push_back(static_cast<std::uint8_t>(operand & 0xFF));
  input.push_back(static_cast<std::uint8_t>(operand >> 8));
}

// The operand is the payload length, which lets the reader find the next step: 300 bytes (0x012C)
// give 2C 01, then the payload. The length must fit 16 bits, at most 65535.
void appendFeed(std::vector<std::uint8_t>& input, const std::vector<std::uint8_t>& bytes) {
  appendStep(input, StreamStep::Feed, static_cast<std::uint16_t>(bytes.size()));
  input.insert(input.end(), bytes.begin(), bytes.end());
}

}  // namespace fuzz
