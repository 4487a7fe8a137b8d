// Host threads beside a rendering thread, each in a pattern the header allows: room
// updates, scene edits, control volumes and voice reads from threads other than the
// audio thread. Under the thread sanitizer each pattern must run without a report; on
// any build without a crash and with every call answering 0.
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "flat_fixture.h"
#include "support/test_geometry.h"

namespace {

class HostThreads : public FlatApi {
 protected:
  void SetUp() override {
    FlatApi::SetUp();
    uploadArrays = FLAT(kyxAudio_AudioGeometryUploadMeshArrays);
    context = createContext(2);
    ASSERT_NE(context, nullptr);
    const float lo[3] = {-3, -1, -2}, hi[3] = {3, 2, 2};
    room = shoebox(lo, hi);
    ASSERT_EQ(FLAT(kyxAudio_CreateAudioGeometry)(context, &geometry), 0);  // propagation under model 2
    ASSERT_EQ(upload(geometry, nullptr), 0);
    ASSERT_EQ(FLAT(kyxAudio_SetAudioSourcePos)(context, 0, 1, 0, -1), 0);
    ASSERT_EQ(FLAT(kyxAudio_SetAudioSourcePos)(context, 1, -1, 0.5f, 1), 0);
  }

  void TearDown() override {
    if (geometry) FLAT(kyxAudio_DestroyAudioGeometry)(geometry);  // its handle is the host's
    FlatApi::TearDown();
  }

  int32_t upload(kyxAudioFlatGeometry* target, kyxAudioMaterial material) {
    const kyxAudioMeshGroup group{0, room.triangleCount(), 0, material};
    return uploadArrays(target, room.positions.data(), 0, room.vertexCount(), 4 * sizeof(float),
                        KYX_AUDIO_SCALAR_FLOAT32, room.triangles.data(), 0, room.triangles.size(),
                        KYX_AUDIO_SCALAR_UINT32, &group, 1);
  }

  // Runs the host's work while another thread renders blocks of both voices and the
  // reverb mix-in, as the engine's audio thread does; every block must answer 0. The
  // host sees the count of blocks rendered.
  void besideRendering(const std::function<void(const std::atomic<int>& blocks)>& host) {
    auto spatialize = FLAT(kyxAudio_SpatializeMonoSourceLR);
    auto mixIn = FLAT(kyxAudio_MixInSharedReverbLR);
    std::atomic<bool> done{false};
    std::atomic<int> blocks{0};
    int failed = 0;
    std::thread audio([&] {
      std::vector<float> left(256), right(256), mixLeft(256), mixRight(256), input(256, 0.25f);
      while (!done.load()) {
        uint32_t status = 0;
        for (int v = 0; v < 2; ++v)
          failed += spatialize(context, v, &status, left.data(), right.data(), input.data()) != 0;
        failed += mixIn(context, &status, mixLeft.data(), mixRight.data()) != 0;
        ++blocks;
      }
    });
    while (blocks.load() == 0) std::this_thread::yield();  // the host starts beside a running audio thread
    host(blocks);
    done = true;
    audio.join();
    EXPECT_EQ(failed, 0);
  }

  // Beside rendering, a host thread calls write(i) for i = 0, 1, ... while this one
  // reads, at least `reads` times and until `writes` writes were made: every call
  // answers 0 and no read is torn.
  struct Read {
    int failed, torn;
  };
  void readsBesideWriter(int reads, int writes, const std::function<bool(int)>& write,
                         const std::function<Read()>& read) {
    besideRendering([&](const std::atomic<int>&) {
      std::atomic<bool> done{false};
      std::atomic<int> written{0};
      int writesFailed = 0, failed = 0, torn = 0;
      std::thread writer([&] {
        for (int i = 0; !done.load() || i < writes; ++i) {
          writesFailed += !write(i);
          ++written;
        }
      });
      for (int r = 0; r < reads || written.load() < writes; ++r) {
        const Read got = read();
        failed += got.failed;
        torn += got.torn;
      }
      done = true;
      writer.join();
      EXPECT_EQ(writesFailed, 0);
      EXPECT_EQ(failed, 0);
      EXPECT_EQ(torn, 0);
    });
  }

  decltype(&::kyxAudio_AudioGeometryUploadMeshArrays) uploadArrays = nullptr;
  kyxAudioFlatContext* context = nullptr;
  kyxAudioFlatGeometry* geometry = nullptr;
  TestMesh room;
};

// The propagation hand-over from a host thread while another remakes the scene's
// geometry, materials and control volumes.
TEST_F(HostThreads, RoomHandOverBesideSceneChanges) {
  auto handOver = FLAT(kyxAudio_UpdateRoomModelAsync);
  auto createMaterial = FLAT(kyxAudio_CreateAudioMaterial);
  auto setMaterial = FLAT(kyxAudio_AudioMaterialSetFrequency);
  auto destroyMaterial = FLAT(kyxAudio_DestroyAudioMaterial);
  auto createGeometry = FLAT(kyxAudio_CreateAudioGeometry);
  auto destroyGeometry = FLAT(kyxAudio_DestroyAudioGeometry);
  auto createVolume = FLAT(kyxAudio_CreateControlVolume);
  auto setBox = FLAT(kyxAudio_ControlVolumeSetBox);
  auto destroyVolume = FLAT(kyxAudio_DestroyControlVolume);
  auto setPosition = FLAT(kyxAudio_SetAudioSourcePos);
  besideRendering([&](const std::atomic<int>&) {
    std::atomic<bool> remade{false};
    int editsFailed = 0;
    std::thread editor([&] {
      for (int round = 0; round < 12; ++round) {
        kyxAudioMaterial material = nullptr;
        kyxAudioFlatGeometry* extra = nullptr;
        kyxAudioFlatControlVolume* volume = nullptr;
        editsFailed += createMaterial(context, &material) != 0;
        editsFailed += setMaterial(material, KYX_AUDIO_MATERIAL_ABSORPTION, 1000, 0.1f * float(round % 10)) != 0;
        editsFailed += createGeometry(context, &extra) != 0;
        editsFailed += upload(extra, material) != 0;
        editsFailed += createVolume(context, &volume) != 0;
        editsFailed += setBox(volume, 2, 2, 2) != 0;
        editsFailed += destroyVolume(volume) != 0;
        editsFailed += destroyGeometry(extra) != 0;
        editsFailed += destroyMaterial(material) != 0;
      }
      remade = true;
    });
    int handOvers = 0, failed = 0;
    while (!remade.load() || handOvers < 50) {
      failed += setPosition(context, 0, 0.01f * float(handOvers % 100), 0, -1) != 0;
      failed += handOver(context, 0, 0) != 0;
      ++handOvers;
    }
    editor.join();
    EXPECT_EQ(editsFailed, 0);
    EXPECT_EQ(failed, 0);
  });
}

// The blocking update, which the host runs beside the setters that any thread may call.
TEST_F(HostThreads, BlockingUpdatesBesideSetters) {
  auto update = FLAT(kyxAudio_UpdateRoomModelBlockingNonRealTime);
  auto setPosition = FLAT(kyxAudio_SetAudioSourcePos);
  auto setListener = FLAT(kyxAudio_SetListenerVectors);
  auto setRange = FLAT(kyxAudio_SetAudioSourceRange);
  auto reset = FLAT(kyxAudio_ResetAudioSource);
  auto setClutter = FLAT(kyxAudio_SetRoomClutterFactor);
  auto setModel = FLAT(kyxAudio_SetReflectionModel);
  for (const uint32_t model : {1u, 2u}) {  // the dynamic room, and propagation in the room
    SCOPED_TRACE(model);
    ASSERT_EQ(setModel(context, model), 0);
    besideRendering([&](const std::atomic<int>&) {
      std::atomic<bool> updated{false};
      int setsFailed = 0;
      std::thread setter([&] {
        for (int i = 0; !updated.load() || i < 50; ++i) {
          const float x = 0.01f * float(i % 100), clutter[4] = {x, x, x, x};
          setsFailed += setPosition(context, 1, x, 0, 1) != 0;
          setsFailed += setListener(context, 0, x, 0, 0, 0, -1, 0, 1, 0) != 0;
          setsFailed += setRange(context, 1, 1 + x, 100) != 0;
          setsFailed += reset(context, 0) != 0;
          setsFailed += setClutter(context, clutter) != 0;
        }
      });
      int failed = 0;
      for (int u = 0; u < 30; ++u) failed += update(context, 0.02f) != 0;
      updated = true;
      setter.join();
      EXPECT_EQ(setsFailed, 0);
      EXPECT_EQ(failed, 0);
    });
  }
}

// Uploads from a host thread while the dynamic room's rays walk the geometry's mesh
// on the audio thread.
TEST_F(HostThreads, UploadsBesideTheDynamicRoom) {
  ASSERT_EQ(FLAT(kyxAudio_SetReflectionModel)(context, 1), 0);
  ASSERT_EQ(FLAT(kyxAudio_UpdateRoomModelBlockingNonRealTime)(context, 0.1f), 0);  // the scene its rays meet
  besideRendering([&](const std::atomic<int>& blocks) {
    int failed = 0;
    for (int round = 0; round < 20 || blocks.load() < 200; ++round) failed += upload(geometry, nullptr) != 0;
    EXPECT_EQ(failed, 0);
  });
}

// A host that makes and edits control volumes while the audio thread's updates read them.
TEST_F(HostThreads, ControlVolumesBesideRendering) {
  auto create = FLAT(kyxAudio_CreateControlVolume);
  auto setBox = FLAT(kyxAudio_ControlVolumeSetBox);
  auto setTransform = FLAT(kyxAudio_ControlVolumeSetTransform);
  auto setFade = FLAT(kyxAudio_ControlVolumeSetFadeDistance);
  auto setFrequency = FLAT(kyxAudio_ControlVolumeSetFrequency);
  auto setEnabled = FLAT(kyxAudio_ControlVolumeSetEnabled);
  auto getBox = FLAT(kyxAudio_ControlVolumeGetBox);
  auto destroy = FLAT(kyxAudio_DestroyControlVolume);
  besideRendering([&](const std::atomic<int>& blocks) {
    int failed = 0;
    for (int round = 0; round < 40 || blocks.load() < 400; ++round) {
      kyxAudioFlatControlVolume* volume = nullptr;
      const float size = 1 + 0.1f * float(round % 10);
      const float placed[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.1f * float(round % 10), 0, 0, 1};
      float x = 0, y = 0, z = 0;
      failed += create(context, &volume) != 0;
      failed += setBox(volume, size, size, size) != 0;
      failed += setTransform(volume, placed) != 0;
      failed += setFade(volume, 0.5f, 0.5f, 0.5f) != 0;
      failed += setFrequency(volume, 0, 1000, 0.5f) != 0;
      failed += setEnabled(volume, 1) != 0;
      failed += getBox(volume, &x, &y, &z) != 0;
      EXPECT_EQ(x, size);
      failed += destroy(volume) != 0;
    }
    EXPECT_EQ(failed, 0);
  });
}

// Positions read while two threads set them: every read is one that a writer set.
TEST_F(HostThreads, PositionReadsBesideTwoWriters) {
  auto setPosition = FLAT(kyxAudio_SetAudioSourcePos);
  auto getPosition = FLAT(kyxAudio_GetAudioSourcePos);
  besideRendering([&](const std::atomic<int>&) {
    std::atomic<bool> read{false};
    std::atomic<int> writing{0};
    std::vector<std::thread> writers;
    for (const float sign : {1.0f, -1.0f})
      writers.emplace_back([&, sign] {
        for (int i = 0; !read.load(); ++i) {
          const float v = sign * float(1 + i % 50);
          setPosition(context, 0, v, v, v);
          if (i == 0) ++writing;
        }
      });
    while (writing.load() < 2) std::this_thread::yield();
    int torn = 0, failed = 0;
    for (int r = 0; r < 20000; ++r) {
      float x = 0, y = 0, z = 0;
      failed += getPosition(context, 0, &x, &y, &z) != 0;
      torn += x != y || y != z;
    }
    read = true;
    for (std::thread& writer : writers) writer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(failed, 0);
  });
}

// What the audio thread writes each block, read beside it while a host thread moves
// the voice: no read races the block, and the diffracted position is one the voice had.
TEST_F(HostThreads, RendererStateReadsBesideRendering) {
  auto setPosition = FLAT(kyxAudio_SetAudioSourcePos);
  auto getGain = FLAT(kyxAudio_GetAudioSourceOverallGain);
  auto getDiffracted = FLAT(kyxAudio_GetAudioSourceDiffractedPosition);
  auto project = FLAT(kyxAudio_CalculateSphericalHarmonicProjection);
  ASSERT_EQ(setPosition(context, 0, 1, 1, -1), 0);
  const std::vector<float> ones(81, 1.0f);
  readsBesideWriter(
      2000, 50,
      [&](int i) {
        const float v = float(1 + i % 5);
        return setPosition(context, 0, v, v, -v) == 0;
      },
      [&] {
        float gain = 0, x = 0, y = 0, z = 0, value = 0;
        const int failed = (getGain(context, 0, &gain) != 0) + (getDiffracted(context, 0, &x, &y, &z) != 0) +
                           (project(context, 0, ones.data(), &value) != 0);
        return Read{failed, x != y || y != -z};
      });
}

// The unit scale flipped beside rendering and the position reads: each read converts
// all three coordinates with one scale.
TEST_F(HostThreads, UnitScaleBesideReads) {
  auto setScale = FLAT(kyxAudio_SetUnitScale);
  auto getPosition = FLAT(kyxAudio_GetAudioSourcePos);
  auto getListener = FLAT(kyxAudio_GetListenerVectors);
  ASSERT_EQ(FLAT(kyxAudio_SetAudioSourcePos)(context, 0, 1, 1, 1), 0);
  ASSERT_EQ(FLAT(kyxAudio_SetListenerVectors)(context, 1, 1, 1, 0, 0, -1, 0, 1, 0), 0);
  readsBesideWriter(
      5000, 100, [&](int i) { return setScale(context, i % 2 ? 0.5f : 2.0f) == 0; },
      [&] {
        float x = 0, y = 0, z = 0, v[9] = {};
        const int failed = (getPosition(context, 0, &x, &y, &z) != 0) +
                           (getListener(context, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]) != 0);
        return Read{failed, (x != y || y != z) + (v[0] != v[1] || v[1] != v[2])};
      });
}

}  // namespace
