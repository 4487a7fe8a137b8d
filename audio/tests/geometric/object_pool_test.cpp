#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "geometric/geometric_audio_context.h"
#include "geometric/object_pool.h"

namespace {

using kyxa::GeometricAudioContext;
using kyxa::Material;

// A record of a 16-byte-aligned pool.
struct alignas(16) Vector4Record {
  explicit Vector4Record(GeometricAudioContext* owner) : context(owner) {}
  float values[4] = {1, 2, 3, 4};
  GeometricAudioContext* context;
  std::uint32_t poolIndex = 0;
};

TEST(ObjectPool, ReusesTheNewestFreedSlotAndOpensBlocksAsNeeded) {
  GeometricAudioContext context(nullptr);
  kyxa::ObjectPool<Vector4Record, 8, 16> pool;
  std::vector<std::uint32_t> slots;
  for (int i = 0; i < 9; ++i) slots.push_back(pool.acquire(&context));
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(slots[i], std::uint32_t(i));
    EXPECT_EQ(pool.slot(slots[i])->poolIndex, std::uint32_t(i));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pool.slot(slots[i])) % 16, 0u);
  }
  EXPECT_EQ(pool.slotCount(), 16u);  // the ninth record opened a second block
  EXPECT_EQ(pool.liveCount(), 9u);
  Vector4Record* third = pool.slot(2);
  pool.release(2);
  pool.release(5);
  EXPECT_EQ(pool.liveCount(), 7u);
  EXPECT_FALSE(pool.recognise(third, &context));
  EXPECT_EQ(pool.acquire(&context), 5u);  // newest freed first
  EXPECT_EQ(pool.acquire(&context), 2u);
  EXPECT_EQ(pool.slot(2), third);  // same address
  EXPECT_EQ(pool.acquire(&context), 9u);  // then the next fresh slot
  EXPECT_EQ(pool.liveCount(), 10u);
}

TEST(ObjectPool, RecognisesOnlyLiveRecordsOfItsContext) {
  GeometricAudioContext context(nullptr), other(nullptr);
  kyxa::ObjectPool<Vector4Record, 2, 16> pool;
  Vector4Record* mine = pool.slot(pool.acquire(&context));
  Vector4Record* theirs = pool.slot(pool.acquire(&other));
  EXPECT_TRUE(pool.recognise(mine, &context));
  EXPECT_FALSE(pool.recognise(mine, &other));
  EXPECT_FALSE(pool.recognise(theirs, &context));
  EXPECT_FALSE(pool.recognise(nullptr, &context));
  Vector4Record forged(&context);  // right context and index, wrong address
  EXPECT_FALSE(pool.recognise(&forged, &context));
  forged.poolIndex = 1000;  // beyond the slots
  EXPECT_FALSE(pool.recognise(&forged, &context));
}

TEST(ObjectPool, RefusesWhenMemoryIsShortAndStaysUsable) {
  GeometricAudioContext context(nullptr);
  kyxa::ObjectPool<Vector4Record, 8, 16> pool;
  const kyxa::AllocateHook saved = kyxa::allocate;
  kyxa::allocate = [](std::uint64_t) -> void* { return nullptr; };
  EXPECT_EQ(pool.acquire(&context), pool.kNone);
  kyxa::allocate = saved;
  EXPECT_EQ(pool.liveCount(), 0u);
  EXPECT_EQ(pool.acquire(&context), 0u);
}

TEST(Material, NewMaterialsHaveTheDefaultsAndSixChanges) {
  GeometricAudioContext context(nullptr);
  const std::uint32_t index = context.materials().acquire(&context);
  ASSERT_NE(index, context.materials().kNone);
  const Material& material = *context.materials().slot(index);
  EXPECT_EQ(material.context, &context);
  EXPECT_EQ(material.changes, 6u);
  struct Curve {
    const kyxa::FrequencyResponse& curve;
    float value;
  };
  for (const Curve& c : {Curve{material.absorption, 0.1f}, Curve{material.scattering, 0.5f},
                         Curve{material.transmission, 0.0f}}) {
    ASSERT_EQ(c.curve.points().size(), 1u);
    EXPECT_EQ(c.curve.points()[0].frequency, 1000.0f);
    EXPECT_EQ(c.curve.points()[0].value, c.value);
  }
  kyxa::Medium water;
  ASSERT_TRUE(kyxa::computeWaterMedium(20, 0, 1, 7, 20, 20000, 31, water));
  EXPECT_EQ(material.medium.speedOfSound, water.speedOfSound);
  EXPECT_EQ(material.medium.attenuation.points().size(), 31u);
  EXPECT_TRUE(material.sampled.empty());
  // Setting the defaults again counts six more edits.
  EXPECT_TRUE(Material::setDefaults(*context.materials().slot(index)));
  EXPECT_EQ(material.changes, 12u);
}

}  // namespace
