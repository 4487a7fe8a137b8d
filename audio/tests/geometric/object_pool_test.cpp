/*
 * Exercises the pool template that stores the audio context's records, first with a small aligned
 * record of its own and then through the pools that the context exposes. A slot number comes from
 * acquire, leads to the record through slot and goes back through release, while recognise ties a
 * bare pointer to a live slot and its owning context. The Records tests take records straight from
 * the context's pools instead of through its create calls, which shows the defaults before any
 * configuration is applied. The last test covers the matrix conversion of transforms.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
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
  // Starts at zero here, yet the tests read the slot number back after acquire, so the pool fills
  // it in after construction.
  std::uint32_t poolIndex = 0;
};

TEST(ObjectPool, ReusesTheNewestFreedSlotAndOpensBlocksAsNeeded) {
  GeometricAudioContext context(nullptr);
  kyxa::ObjectPool<Vector4Record, 8> pool;
  std::vector<std::uint32_t> slots;
  for (int i = 0; i < 9; ++i) slots.push_back(pool.acquire(&context));
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(slots[i], std::uint32_t(i));
    EXPECT_EQ(pool.slot(slots[i])->poolIndex, std::uint32_t(i));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pool.slot(slots[i])) % 16, 0u);
  }
  // slotCount counts whole blocks, 2 × 8 = 16, while liveCount counts the nine acquired records.
  EXPECT_EQ(pool.slotCount(), 16u);  // the ninth record opened a second block
  EXPECT_EQ(pool.liveCount(), 9u);
  // Slot 2 is the third record. Its address is kept across the release, as a pointer to compare:
  // recognise must refuse it while the slot is free, and reacquiring the slot must give the same
  // address again.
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
  kyxa::ObjectPool<Vector4Record, 2> pool;
  Vector4Record* mine = pool.slot(pool.acquire(&context));
  // Both records lie in the same block of two, so only the owning context separates an accepted
  // pointer from a refused one.
  Vector4Record* theirs = pool.slot(pool.acquire(&other));
  EXPECT_TRUE(pool.recognise(mine, &context));
  EXPECT_FALSE(pool.recognise(mine, &other));
  EXPECT_FALSE(pool.recognise(theirs, &context));
  EXPECT_FALSE(pool.recognise(nullptr, &context));
  // The forged record carries poolIndex 0, the slot that mine really occupies, so comparing index
  // and context alone would accept it.
  Vector4Record forged(&context);  // right context and index, wrong address
  EXPECT_FALSE(pool.recognise(&forged, &context));
  // The pool has one block of two slots, so index 1000 leads to no slot at all and the answer must
  // still be false.
  forged.poolIndex = 1000;  // beyond the slots
  EXPECT_FALSE(pool.recognise(&forged, &context));
}

TEST(ObjectPool, RefusesWhenMemoryIsShortAndStaysUsable) {
  GeometricAudioContext context(nullptr);
  kyxa::ObjectPool<Vector4Record, 8> pool;
  // The hook is shared by everything in the process, so it is put back before the pool is used
  // again. The check in between is an EXPECT, which carries on after a failure and so still
  // reaches the restore.
  const kyxa::AllocateHook saved = kyxa::allocate;
  kyxa::allocate = [](std::uint64_t) -> void* { return nullptr; };
  EXPECT_EQ(pool.acquire(&context), pool.kNone);
  kyxa::allocate = saved;
  EXPECT_EQ(pool.liveCount(), 0u);
  // The refused acquire must not use up a number: the first record that succeeds still gets slot
  // 0.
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
  // The expected medium comes from the library's own calculation, so the speed can be compared
  // exactly instead of within a tolerance.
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

namespace {

TEST(Records, NewRecordsHaveTheirDefaults) {
  GeometricAudioContext context(nullptr);
  kyxAudioSource2_& source = *context.sources().slot(context.sources().acquire(&context));
  EXPECT_EQ(source.context, &context);
  EXPECT_EQ(source.layout.type(), 1);
  EXPECT_EQ(source.layout.channelCount(), 0u);
  EXPECT_EQ(source.flags.load(), 0x1EFu);
  EXPECT_EQ(source.attenuationMode, 4);
  // A level of 65 dB over 1e-12 means a stored power of about 3.16e-6, since 10 · log10(3.16e6) is
  // 65.
  EXPECT_NEAR(10.0 * std::log10(source.soundPower / 1e-12), 65.0, 1e-4);
  EXPECT_EQ(source.farDistance, FLT_MAX);
  // A record taken straight from the pool has neither an id nor a render state; createSource
  // supplies both.
  EXPECT_EQ(source.id, -1);
  EXPECT_EQ(source.renderStateIndex, -1);

  kyxAudioListener_& listener = *context.listeners().slot(context.listeners().acquire(&context));
  EXPECT_EQ(listener.layout.type(), 3);
  EXPECT_EQ(listener.layout.channelCount(), 0u);
  EXPECT_EQ(listener.radius, 0.1f);
  EXPECT_EQ(listener.flags, 0x3Fu);
  EXPECT_EQ(listener.hrtf, nullptr);
  const auto& threshold = listener.hearingThreshold.points();
  ASSERT_EQ(threshold.size(), 32u);
  EXPECT_NEAR(threshold.front().frequency, 22.3f, 0.05f);
  EXPECT_NEAR(threshold.front().value, 76.3f, 0.1f);
  EXPECT_NEAR(threshold.back().frequency, 17954.0f, 2.0f);
  EXPECT_NEAR(threshold.back().value, 104.3f, 0.1f);

  kyxAudioObject_& object = *context.objects().slot(context.objects().acquire(&context));
  EXPECT_EQ(object.flags, 1u);
  EXPECT_EQ(object.parent, nullptr);

  kyxAudioControlVolume_& volume = *context.controlVolumes().slot(context.controlVolumes().acquire(&context));
  EXPECT_EQ(volume.minimum[0], -1.0f);
  EXPECT_EQ(volume.maximum[2], 1.0f);
  EXPECT_EQ(volume.flags, 1u);
  EXPECT_TRUE(volume.curves[0].points().empty());

  // Two listeners to a block: the third opens a second one.
  context.listeners().acquire(&context);
  context.listeners().acquire(&context);
  EXPECT_EQ(context.listeners().slotCount(), 4u);
  context.listeners().forEachLive([](kyxAudioListener_& record) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&record) % 16, 0u);
  });
}

TEST(Records, TransformsCrossAsColumnMajorMatrices) {
  kyxa::Transform transform;
  float matrix[16];
  transform.read(matrix);
  // Multiples of 5 are the diagonal elements 0, 5, 10 and 15, so a new transform reads as the
  // identity.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(matrix[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
  float written[16];
  for (int i = 0; i < 16; ++i) written[i] = float(i + 1);
  transform.write(written);
  transform.read(matrix);
  for (int i = 0; i < 16; ++i) {
    // Elements 3, 7, 11 and 15 form the bottom row, which reads back as 0, 0, 0, 1 whatever was
    // written. Element 7, for example, is written as 8 and read as 0.
    const float expected = i == 15 ? 1.0f : (i % 4 == 3 ? 0.0f : float(i + 1));
    EXPECT_EQ(matrix[i], expected) << i;
  }
  // The stored corner is 0 although read reports 1, so read supplies that element itself. Code
  // that uses columns directly must not expect a 1 there.
  EXPECT_EQ(transform.columns[3][3], 0.0f);
}

}  // namespace
