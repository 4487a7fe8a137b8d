// Voice restarts followed by blocking room updates: what the geometric engine made for
// the restarted voice is let go, whether or not the listener is read.
#include <malloc.h>

#include <vector>

#include "flat_fixture.h"
#include "support/test_geometry.h"

namespace {

constexpr int kRestartBlock = 256;

class VoiceRestarts : public FlatApi {
 protected:
  void TearDown() override {
    if (geometry) FLAT(kyxAudio_DestroyAudioGeometry)(geometry);
    FlatApi::TearDown();
  }

  kyxAudioFlatContext* roomContext(uint32_t model, bool withBox) {
    kyxAudioFlatContext* context = createContext(1, 48000, kRestartBlock);
    if (!context) return nullptr;
    EXPECT_EQ(FLAT(kyxAudio_SetReflectionModel)(context, model), 0);
    if (withBox) {
      const float lo[3] = {-3, -2, -1.5f}, hi[3] = {3, 2, 1.5f};
      const TestMesh room = shoebox(lo, hi);
      EXPECT_EQ(FLAT(kyxAudio_CreateAudioGeometry)(context, &geometry), 0);
      const kyxAudioMeshGroup group{0, room.triangleCount(), 0, nullptr};
      EXPECT_EQ(FLAT(kyxAudio_AudioGeometryUploadMeshArrays)(geometry, room.positions.data(), 0, room.vertexCount(),
                                                            4 * sizeof(float), KYX_AUDIO_SCALAR_FLOAT32,
                                                            room.triangles.data(), 0, room.triangles.size(),
                                                            KYX_AUDIO_SCALAR_UINT32, &group, 1),
                0);
    }
    EXPECT_EQ(FLAT(kyxAudio_SetAudioSourcePos)(context, 0, 1, 0, -1), 0);
    return context;
  }

  // One restart: the voice reset and placed again, a blocking update, then a few
  // blocks of the voice and the reverb mix-in.
  void restart(kyxAudioFlatContext* context) {
    auto spatialize = FLAT(kyxAudio_SpatializeMonoSourceLR);
    auto mixIn = FLAT(kyxAudio_MixInSharedReverbLR);
    EXPECT_EQ(FLAT(kyxAudio_ResetAudioSource)(context, 0), 0);
    EXPECT_EQ(FLAT(kyxAudio_SetAudioSourcePos)(context, 0, 1, 0, -1), 0);
    EXPECT_EQ(FLAT(kyxAudio_UpdateRoomModelBlockingNonRealTime)(context, 0.02f), 0);
    std::vector<float> input(kRestartBlock, 0.25f), left(kRestartBlock), right(kRestartBlock);
    for (int b = 0; b < 3; ++b) {
      uint32_t status = 0;
      EXPECT_EQ(spatialize(context, 0, &status, left.data(), right.data(), input.data()), 0);
      EXPECT_EQ(mixIn(context, &status, left.data(), right.data()), 0);
    }
  }

  kyxAudioFlatGeometry* geometry = nullptr;
};

// Each restarted voice used to keep a render pair of about 770 KiB where nothing reads
// the listener: the blocking update publishes a pair for the voice's new generation,
// and only a listener read released the old one.
TEST_F(VoiceRestarts, KeepTheHeapFlatInEveryModel) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' allocators keep their own books";
#else
  const auto heapMiB = [] {  // in use, mapped blocks included (a pair's large buffers are mapped)
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
  };
  struct Case {
    uint32_t model;
    bool withBox;
  };
  const Case cases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.model << (c.withBox ? " with a box" : ""));
    kyxAudioFlatContext* context = roomContext(c.model, c.withBox);
    ASSERT_NE(context, nullptr);
    for (int cycle = 0; cycle < 20; ++cycle) restart(context);  // warm-up
    const double before = heapMiB();
    for (int cycle = 0; cycle < 200; ++cycle) restart(context);
    EXPECT_LT(heapMiB() - before, 8.0);  // a pair a cycle would be about 150 MiB
    if (geometry) FLAT(kyxAudio_DestroyAudioGeometry)(geometry);
    geometry = nullptr;
    FLAT(kyxAudio_DestroyContext)(context);
    contexts.clear();
  }
#endif
}

}  // namespace
