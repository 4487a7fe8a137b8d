#include <cmath>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <vector>

#include "QuenbyXRAudioObjects.h"
#include "dsp/hrtf/builtin_hrtf.h"
#include "dsp/hrtf/hrtf.h"
#include "platform/memory.h"
#include "propagation/propagation_snapshot.h"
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

// Binaural listeners and directive sources in the scene, prepared by its updates.
struct PreparedRecords : RenderFixture {
  kyxa::HRTF builtin;
  void SetUp() override { ASSERT_TRUE(kyxa::readBuiltinHRTF(builtin)); }

  kyxAudioListener_* addBinauralListener(kyxa::HRTF* hrtf) {
    const kyxAudioListenerConfiguration configuration{0x3F, {3, 2}};
    kyxAudioListener_* listener = context.createListener(&configuration);
    listener->radius = 0.0f;
    listener->hrtf = hrtf;
    scene->listeners.push_back(listener);
    return listener;
  }
  kyxAudioSource2_* addDirectiveSource(kyxa::HRTF* directivity) {
    kyxAudioSource2_* source = addSource();
    source->flags |= 0x80u;
    source->directivityTransfer = directivity;
    source->transform.columns[3][0] = 5.0f;
    scene->sources.push_back(source);
    return source;
  }
  const kyxa::PropagationSnapshot& snapshot() { return scene->update.propagation.publish; }
};

TEST_F(PreparedRecords, BinauralListenersOfOneHRTFShareOneRecordPreparedOnce) {
  kyxAudioListener_* first = addBinauralListener(&builtin);
  kyxAudioListener_* second = addBinauralListener(&builtin);
  EXPECT_EQ(first->sharedHRTF, nullptr);  // only the bookkeeping of a full update points them
  update();
  kyxa::InternalHRTF* shared = first->sharedHRTF;
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(second->sharedHRTF, shared);
  EXPECT_EQ(shared->references, 2u);
  EXPECT_EQ(context.internalHRTFs().size(), 1u);
  ASSERT_TRUE(shared->prepared());
  EXPECT_EQ(shared->object, &builtin);
  EXPECT_EQ(shared->taps.count, 2u);
  EXPECT_EQ(shared->responseLength, shared->taps.length);
  // A later full update leaves a prepared record as it is.
  shared->filters.data()[0] = 12345.0f;
  update();
  EXPECT_EQ(first->sharedHRTF, shared);
  EXPECT_EQ(shared->filters.data()[0], 12345.0f);
  // Switched to the default, the record of the other object is freed with its last user.
  first->hrtf = second->hrtf = nullptr;
  update();
  ASSERT_NE(first->sharedHRTF, nullptr);
  EXPECT_EQ(first->sharedHRTF->key, keyOf(&context.internalHRTF()));
  EXPECT_EQ(context.internalHRTFs().find(keyOf(&builtin)), nullptr);
}

TEST_F(PreparedRecords, AFailedHRTFPreparationFallsBackToTheDefault) {
  kyxa::HRTF empty;
  kyxAudioListener_* listener = addBinauralListener(&empty);
  update();
  kyxa::InternalHRTF* shared = listener->sharedHRTF;
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->key, keyOf(&empty));
  EXPECT_TRUE(shared->prepared());
  EXPECT_EQ(shared->object, &context.internalHRTF());
  EXPECT_EQ(context.internalHRTF().channelCount, 2u);
  EXPECT_GE(state(listener).hrtfFilter, 0);  // heard through the default's responses
}

// The record's orientation is the HRTF's axes times the context's, and the record is
// made from the HRTF turned by it; two turns that do not commute tell the order.
TEST_F(PreparedRecords, TurnedAxesTurnTheHRTFTheObjectsAxesTimesTheContexts) {
  const float hrtfAxes[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};     // a quarter turn about z
  kyxAudioContextConfiguration configuration{};
  configuration.flags = context.currentParameters().flags;
  configuration.sampleRate = 48000;
  const float contextAxes[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};  // a quarter turn about x
  std::copy(&contextAxes[0][0], &contextAxes[0][0] + 9, &configuration.axes[0][0]);
  kyxa::GeometricAudioContext turned(&configuration);
  ASSERT_TRUE(turned.prepareSynthesis(0));
  std::copy(&hrtfAxes[0][0], &hrtfAxes[0][0] + 9, builtin.orientation.begin());
  kyxa::InternalHRTF record;
  ASSERT_TRUE(turned.prepareInternalHRTF(builtin, record));
  float product[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      product[3 * i + j] = 0.0f;
      for (int k = 0; k < 3; ++k) product[3 * i + j] += hrtfAxes[i][k] * contextAxes[k][j];
      EXPECT_EQ(record.orientation[i][j], product[3 * i + j]) << i << j;
    }
  kyxa::HRTF expected;
  ASSERT_TRUE(builtin.rotate(expected, product));
  kyxa::SHDataSet taps;
  const std::uint64_t length = turned.pairSynthesis().spectra().length;
  ASSERT_TRUE(taps.fromHRTFTimeDomain(expected, length, 48000.0f, 3));
  ASSERT_EQ(record.taps.size(), taps.size());
  float difference = 0.0f, largest = 0.0f;
  for (std::uint64_t i = 0; i < taps.size(); ++i) {
    difference = std::max(difference, std::fabs(record.taps.data()[i] - taps.data()[i]));
    largest = std::max(largest, std::fabs(taps.data()[i]));
  }
  EXPECT_LE(difference, 1e-6f * largest);
  // Without the HRTF's own turn the taps differ: both turns reach the record.
  kyxa::InternalHRTF plain;
  builtin.orientation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ASSERT_TRUE(turned.prepareInternalHRTF(builtin, plain));
  float change = 0.0f;
  for (std::uint64_t i = 0; i < taps.size(); ++i) change = std::max(change, std::fabs(plain.taps.data()[i] - taps.data()[i]));
  EXPECT_GT(change, 0.01f * largest);
}

TEST_F(PreparedRecords, ASourcesDirectivityIsPreparedAtTheNextFullUpdateAndFreedOnlyOnceNoSnapshotPointsAtIt) {
  addAmbisonicListener();
  kyxAudioSource2_* source = addDirectiveSource(&builtin);
  EXPECT_EQ(source->sharedDTF, nullptr);
  update();
  kyxa::InternalDTF* shared = source->sharedDTF;
  ASSERT_NE(shared, nullptr);
  ASSERT_TRUE(shared->prepared());
  EXPECT_EQ(shared->data.count, 4u);  // one value per band and coefficient
  EXPECT_GE(shared->data.order, 1u);
  ASSERT_EQ(snapshot().sources.size(), 1u);
  EXPECT_EQ(snapshot().sources[0].sharedDTF, shared);

  scene->sources.clear();
  ASSERT_TRUE(context.destroySource(source));
  context.updatePool().waitIdle();
  EXPECT_EQ(context.internalDTFs().size(), 0u);  // released at destroy
  // The snapshot of the last update still names it, so it stands (a freed record
  // would be read here).
  EXPECT_TRUE(snapshot().sources[0].sharedDTF->prepared());
  update();
  EXPECT_TRUE(snapshot().sources.empty());
}

TEST_F(PreparedRecords, ADirectivityThatCannotBePreparedIsLeftOutOfTheUpdate) {
  addAmbisonicListener();
  kyxa::HRTF empty;
  kyxAudioSource2_* source = addDirectiveSource(&empty);
  update();
  ASSERT_NE(source->sharedDTF, nullptr);
  EXPECT_FALSE(source->sharedDTF->prepared());
  ASSERT_EQ(snapshot().sources.size(), 1u);
  EXPECT_EQ(snapshot().sources[0].sharedDTF, nullptr);
  ASSERT_TRUE(empty.assign(builtin));
  update();  // tried again
  EXPECT_TRUE(source->sharedDTF->prepared());
  EXPECT_EQ(snapshot().sources[0].sharedDTF, source->sharedDTF);
}

// Keeps the blocks freed while it stands and hands the last one of a size out again
// at the next allocation of that size, so that an object made after another of its
// type is destroyed takes its address.
class ReusedAddresses {
 public:
  ReusedAddresses() {
    previousAllocate_ = kyxa::allocate;
    previousFree_ = kyxa::free;
    kyxa::allocate = [](std::uint64_t bytes) -> void* {
      const std::lock_guard lock(mutex_);  // workers allocate too
      for (auto kept = kept_.rbegin(); kept != kept_.rend(); ++kept)
        if (kept->bytes == bytes) {
          void* block = kept->block;
          made_.push_back(*kept);
          kept_.erase(std::next(kept).base());
          return block;
        }
      void* block = std::malloc(bytes);
      made_.push_back({block, bytes});
      return block;
    };
    kyxa::free = [](void* block) {
      const std::lock_guard lock(mutex_);
      for (auto made = made_.begin(); made != made_.end(); ++made)
        if (made->block == block) {
          kept_.push_back(*made);
          made_.erase(made);
          return;
        }
      previousFree_(block);  // made before this scope
    };
  }
  ~ReusedAddresses() {
    kyxa::allocate = previousAllocate_;
    kyxa::free = previousFree_;
    for (const Block& kept : kept_) std::free(kept.block);
    kept_.clear();
    made_.clear();  // still in use: freed later through free(), as malloc's blocks
  }
  ReusedAddresses(const ReusedAddresses&) = delete;
  ReusedAddresses& operator=(const ReusedAddresses&) = delete;

 private:
  struct Block {
    void* block;
    std::uint64_t bytes;
  };
  static inline std::mutex mutex_;
  static inline std::vector<Block> kept_, made_;
  static inline kyxa::AllocateHook previousAllocate_;
  static inline kyxa::FreeHook previousFree_;
};

kyxa::HRTF* createHRTF(kyxa::GeometricAudioContext& context) {
  kyxAudioHRTF_* made = nullptr;
  EXPECT_EQ(kyxa::kyxAudio_CreateHRTF(reinterpret_cast<kyxAudioContext_*>(&context), &made), 0);
  return reinterpret_cast<kyxa::HRTF*>(made);
}

void destroyHRTF(kyxa::HRTF* hrtf) { EXPECT_EQ(kyxa::kyxAudio_DestroyHRTF(reinterpret_cast<kyxAudioHRTF_*>(hrtf)), 0); }

std::vector<float> values(const kyxa::SHDataSet& set) { return {set.data(), set.data() + set.size()}; }

// A record is made for an object, not for an address: a new object at a destroyed
// one's address gets its own data, whether a listener later in the scene still holds
// the old record when the new object's listener comes first, or the same listener
// goes from the old object to the new one.
TEST_F(PreparedRecords, AnObjectAtADestroyedObjectsAddressGetsItsOwnRecord) {
  for (const bool sameListener : {false, true}) {
    SCOPED_TRACE(sameListener ? "the same listener" : "an earlier listener");
    ReusedAddresses reuse;
    kyxa::HRTF* old = createHRTF(context);
    ASSERT_TRUE(kyxa::readBuiltinHRTF(*old));
    kyxAudioListener_* earlier = addBinauralListener(&builtin);
    kyxAudioListener_* holder = addBinauralListener(old);
    kyxAudioSource2_* source = addDirectiveSource(old);
    update();
    ASSERT_TRUE(holder->sharedHRTF && holder->sharedHRTF->prepared());
    ASSERT_TRUE(source->sharedDTF && source->sharedDTF->prepared());
    const std::vector<float> oldTaps = values(holder->sharedHRTF->taps);
    const std::vector<float> oldDirectivity = values(source->sharedDTF->data);

    kyxAudioListener_* user = sameListener ? holder : earlier;
    if (!sameListener) holder->hrtf = &builtin;
    source->directivityTransfer = &builtin;
    destroyHRTF(old);
    kyxa::HRTF* made = createHRTF(context);
    ASSERT_EQ(made, old);  // the address came back
    ASSERT_TRUE(kyxa::readBuiltinHRTF(*made));
    for (auto& shell : made->shells)  // quieter by half: data of its own
      for (std::uint64_t i = 0; i < shell->responses.rows() * shell->responses.columns(); ++i)
        shell->responses.data()[i] *= 0.5f;
    user->hrtf = made;
    source->directivityTransfer = made;
    update();

    kyxa::InternalHRTF expected;
    ASSERT_TRUE(context.prepareInternalHRTF(*made, expected));
    ASSERT_NE(values(expected.taps), oldTaps);  // the two objects' data tell apart
    ASSERT_TRUE(user->sharedHRTF && user->sharedHRTF->prepared());
    EXPECT_EQ(values(user->sharedHRTF->taps), values(expected.taps));
    kyxa::InternalDTF expectedDirectivity;
    ASSERT_TRUE(context.prepareDTF(expectedDirectivity, *made));
    ASSERT_NE(values(expectedDirectivity.data), oldDirectivity);
    ASSERT_TRUE(source->sharedDTF && source->sharedDTF->prepared());
    EXPECT_EQ(values(source->sharedDTF->data), values(expectedDirectivity.data));

    for (kyxAudioListener_* listener : {earlier, holder}) ASSERT_TRUE(context.destroyListener(listener));
    ASSERT_TRUE(context.destroySource(source));
    scene->listeners.clear();
    scene->sources.clear();
    context.updatePool().waitIdle();
    update();
    destroyHRTF(made);
  }
}

}  // namespace
}  // namespace rendering_test
