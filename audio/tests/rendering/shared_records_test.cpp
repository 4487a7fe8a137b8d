#include "render_fixture.h"

namespace rendering_test {
namespace {

using SharedRecords = RenderFixture;

std::uint64_t keyOf(const void* object) { return reinterpret_cast<std::uint64_t>(object); }

TEST_F(SharedRecords, ObjectsOfOneHRTFShareOneRecord) {
  kyxa::HRTF a, b;
  kyxAudioListener_* first = addListener();
  kyxAudioListener_* second = addListener();
  ASSERT_TRUE(context.updateSharedHRTFReference(keyOf(&a), first->sharedHRTF));
  ASSERT_TRUE(context.updateSharedHRTFReference(keyOf(&a), second->sharedHRTF));
  ASSERT_NE(first->sharedHRTF, nullptr);
  EXPECT_EQ(first->sharedHRTF, second->sharedHRTF);
  EXPECT_EQ(first->sharedHRTF->references, 2u);
  EXPECT_EQ(context.internalHRTFs().size(), 1u);
  ASSERT_TRUE(context.updateSharedHRTFReference(keyOf(&a), first->sharedHRTF));  // unchanged key
  EXPECT_EQ(first->sharedHRTF->references, 2u);

  kyxa::InternalHRTF* shared = second->sharedHRTF;
  ASSERT_TRUE(context.destroyListener(first));
  context.updatePool().waitIdle();
  EXPECT_EQ(shared->references, 1u);  // still there for the other listener
  EXPECT_EQ(context.internalHRTFs().find(keyOf(&a)), shared);

  ASSERT_TRUE(context.updateSharedHRTFReference(keyOf(&b), second->sharedHRTF));  // a's record is freed
  EXPECT_EQ(context.internalHRTFs().find(keyOf(&a)), nullptr);
  ASSERT_TRUE(context.updateSharedHRTFReference(keyOf(&a), second->sharedHRTF));  // made again
  EXPECT_EQ(second->sharedHRTF->key, keyOf(&a));
  EXPECT_EQ(second->sharedHRTF->references, 1u);
  EXPECT_EQ(context.internalHRTFs().find(keyOf(&b)), nullptr);
  ASSERT_TRUE(context.updateSharedHRTFReference(0, second->sharedHRTF));
  EXPECT_EQ(second->sharedHRTF, nullptr);
  EXPECT_EQ(context.internalHRTFs().size(), 0u);
}

TEST_F(SharedRecords, DestroyedSourcesReleaseTheirDirectivity) {
  kyxa::HRTF directivity;
  kyxAudioSource2_* source = addSource();
  kyxAudioListener_* listener = addListener();
  ASSERT_TRUE(context.updateSharedDataReference(keyOf(&directivity), source->sharedDTF));
  ASSERT_TRUE(context.updateSharedDataReference(keyOf(&directivity), listener->sharedDTF));
  EXPECT_EQ(source->sharedDTF->references, 2u);
  ASSERT_TRUE(context.destroySource(source));
  ASSERT_TRUE(context.destroyListener(listener));
  context.updatePool().waitIdle();
  EXPECT_EQ(context.internalDTFs().size(), 0u);
}

TEST_F(SharedRecords, TheTableGrowsAndKeepsEveryKey) {
  std::vector<kyxa::InternalDTF*> slots(200, nullptr);
  std::vector<std::uint64_t> keys;
  for (std::uint64_t i = 0; i < slots.size(); ++i) {
    keys.push_back(0x1000 + 16 * i);
    ASSERT_TRUE(context.updateSharedDataReference(keys.back(), slots[i]));
  }
  EXPECT_GT(context.internalDTFs().bucketCount(), 23u);
  for (std::uint64_t i = 0; i < slots.size(); ++i) EXPECT_EQ(context.internalDTFs().find(keys[i]), slots[i]);
  for (std::uint64_t i = 0; i < slots.size(); i += 2) context.releaseInternalDTF(slots[i]);
  EXPECT_EQ(context.internalDTFs().size(), 100u);
  for (std::uint64_t i = 1; i < slots.size(); i += 2) EXPECT_EQ(context.internalDTFs().find(keys[i]), slots[i]);
}

}  // namespace
}  // namespace rendering_test
