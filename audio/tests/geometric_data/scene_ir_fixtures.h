#pragma once

#include <cstdint>
#include <vector>

#include "QuenbyXRAudioRecords.h"
#include "geometric/scene_ir.h"

// A computed set of `points` points in a row along x (unit region boxes, probes
// at their centres), each linked to the next `links` points, with one point node
// per point and `edges` line edges linked in a ring, `bands` bands, the direction
// set of `order`, one reflection for every third pair and recognisable data bytes.
kyxa::SceneIR* makeSet(kyxa::SceneIR& set, std::uint32_t points, std::uint32_t links, std::uint32_t edges = 2,
                       std::uint32_t bands = 4, std::uint64_t order = 1);

// A stream that keeps what is written and the size of every call.
struct ByteSink {
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint64_t> calls;
  std::uint64_t limit = ~std::uint64_t(0);  // bytes accepted before writes come up short
  kyxAudioSerializer serializer();
};

// Reads that record their sizes over a byte array.
struct ByteSource {
  explicit ByteSource(const std::vector<std::uint8_t>& data) : bytes(data) {}
  const std::vector<std::uint8_t>& bytes;
  std::uint64_t position = 0;
  std::vector<std::uint64_t> calls;
  kyxAudioSerializer serializer();
};

std::vector<std::uint8_t> writtenBytes(const kyxa::SceneIR& set);
void expectSameStoredFields(const kyxa::SceneIR& a, const kyxa::SceneIR& b);
void expectCleared(const kyxa::SceneIR& set);
