// A host that writes a mesh while the audio thread renders with propagation on: the
// writer's serializer blocks in its first write until the test lets it go, and every
// audio block must still return meanwhile. The hold ends by itself after a deadline,
// so that a writer that keeps the audio thread waiting fails the test rather than
// hanging it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "QuenbyXRAudio.h"
#include "QuenbyXRAudioObjects.h"
#include "flat_api/flat_context.h"
#include "geometric/geometric_audio_context.h"
#include "support/held_gate.h"
#include "support/test_geometry.h"

namespace {

using namespace std::chrono_literals;
using Preprocessor = kyxa::GeometricAudioContext::GeometricAudioMeshPreprocessor;

// Collects what is written; the first write waits until released or the deadline.
class HeldSink {
 public:
  kyxAudioSerializer serializer() { return {nullptr, &HeldSink::write, nullptr, this}; }
  bool waitUntilHeld() { return gate_.waitUntilHeld(30s); }
  // Lets the writer go; true when it was still held, not freed by the deadline.
  bool release() { return gate_.release(); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  static std::uint64_t write(void* user, const void* source, std::uint64_t count) {
    HeldSink& sink = *static_cast<HeldSink*>(user);
    sink.gate_.pass();
    const auto* first = static_cast<const std::uint8_t*>(source);
    sink.bytes_.insert(sink.bytes_.end(), first, first + count);
    return count;
  }

  HeldGate gate_{3s};
  std::vector<std::uint8_t> bytes_;  // the writer's alone until it is joined
};

// Collects what is written, with no hold.
std::uint64_t collect(void* user, const void* source, std::uint64_t count) {
  auto& bytes = *static_cast<std::vector<std::uint8_t>*>(user);
  const auto* first = static_cast<const std::uint8_t*>(source);
  bytes.insert(bytes.end(), first, first + count);
  return count;
}

class MeshWriterStall : public ::testing::Test {
 protected:
  void SetUp() override {
    const kyxAudioFlatConfiguration configuration{20, 2, 48000, 256, 0};
    ASSERT_EQ(kyxAudio_CreateContext(&context, &configuration), 0);
    // A 6 x 3 x 4 room, faces inwards, its walls and its floor and ceiling two groups.
    const float lo[3] = {-3, -1, -2}, hi[3] = {3, 2, 2};
    room = shoebox(lo, hi);
    const kyxAudioMeshGroup groups[2] = {{0, 8, 0, nullptr}, {24, 4, 0, nullptr}};
    ASSERT_EQ(kyxAudio_CreateAudioGeometry(context, &flatGeometry), 0);
    ASSERT_EQ(kyxAudio_AudioGeometryUploadMeshArrays(flatGeometry, room.positions.data(), 0, room.vertexCount(),
                                                     4 * sizeof(float), KYX_AUDIO_SCALAR_FLOAT32,
                                                     room.triangles.data(), 0, room.triangles.size(),
                                                     KYX_AUDIO_SCALAR_UINT32, groups, 2),
              0);
    kyxAudioObject_* object = nullptr;
    ASSERT_EQ(kyxa::kyxAudio_SceneGetObject(context->scene, 0, &object), 0);
    ASSERT_EQ(kyxa::kyxAudio_ObjectGetGeometry(object, &geometry), 0);
    ASSERT_EQ(kyxAudio_SetAudioSourcePos(context, 0, 1, 0, -1), 0);
    ASSERT_TRUE(context->propagationActive());
    for (int b = 0; b < 4; ++b) ASSERT_EQ(block(), 0);
  }
  void TearDown() override {
    if (flatGeometry) kyxAudio_DestroyAudioGeometry(flatGeometry);
    kyxAudio_DestroyContext(context);
  }
  int32_t block() {
    uint32_t status = 0;
    return kyxAudio_SpatializeMonoSourceLR(context, 0, &status, left.data(), right.data(), input.data());
  }
  Preprocessor& preprocessor() { return context->scene->context->meshPreprocessor(); }

  kyxAudioFlatContext* context = nullptr;
  kyxAudioFlatGeometry* flatGeometry = nullptr;
  kyxAudioGeometry_* geometry = nullptr;
  TestMesh room;
  std::vector<float> left = std::vector<float>(256), right = std::vector<float>(256),
                     input = std::vector<float>(256, 0.3f);
};

using Writer = std::function<bool(Preprocessor&, kyxAudioGeometry_*, kyxAudioScene_*, const kyxAudioSerializer*)>;

struct WriterCase {
  const char* name;
  Writer write;
};

const WriterCase kWriters[] = {
    {"mesh file", [](Preprocessor& p, kyxAudioGeometry_* g, kyxAudioScene_*,
                     const kyxAudioSerializer* s) { return p.writeMeshData(g, s); }},
    {"mesh OBJ", [](Preprocessor& p, kyxAudioGeometry_* g, kyxAudioScene_*,
                    const kyxAudioSerializer* s) { return p.writeMeshObj(g, s); }},
    {"scene OBJ", [](Preprocessor& p, kyxAudioGeometry_*, kyxAudioScene_* scene,
                     const kyxAudioSerializer* s) { return p.writeSceneMeshObj(scene, s); }},
    {"scene mesh file", [](Preprocessor& p, kyxAudioGeometry_*, kyxAudioScene_* scene,
                           const kyxAudioSerializer* s) { return p.writeSceneMeshInternal(scene, s); }},
};

TEST_F(MeshWriterStall, TheAudioThreadRendersWhileAWritersCallbackIsHeld) {
  for (const WriterCase& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    HeldSink sink;
    const kyxAudioSerializer held = sink.serializer();
    bool written = false;
    std::thread host([&] { written = writer.write(preprocessor(), geometry, context->scene, &held); });
    ASSERT_TRUE(sink.waitUntilHeld());
    const std::uint32_t updatesBefore = context->scene->update.updateCount;
    int rendered = 0;
    for (int b = 0; b < 200; ++b) rendered += block() == 0;
    const std::uint32_t updatesDuring = context->scene->update.updateCount - updatesBefore;
    EXPECT_TRUE(sink.release()) << "the audio thread waited for the writer";
    host.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(rendered, 200);
    EXPECT_GT(updatesDuring, 0u);  // the blocks took their updates meanwhile

    // What the held writer wrote while updates ran is what a quiet write gives.
    std::vector<std::uint8_t> quiet;
    const kyxAudioSerializer collecting{nullptr, collect, nullptr, &quiet};
    ASSERT_TRUE(writer.write(preprocessor(), geometry, context->scene, &collecting));
    EXPECT_EQ(sink.bytes(), quiet);
  }
}

TEST_F(MeshWriterStall, AMeshFileWrittenWhileUpdatesRunReadsBackEqual) {
  std::vector<std::uint8_t> file;
  const kyxAudioSerializer collecting{nullptr, collect, nullptr, &file};
  bool written = false;
  std::thread host([&] { written = preprocessor().writeMeshData(geometry, &collecting); });
  for (int b = 0; b < 50; ++b) ASSERT_EQ(block(), 0);
  host.join();
  ASSERT_TRUE(written);

  kyxAudioGeometry_* readBack = nullptr;
  ASSERT_EQ(kyxa::kyxAudio_CreateGeometry(context->internalContext, KYX_AUDIO_GEOMETRY_MESH, &readBack), 0);
  ASSERT_EQ(kyxa::kyxAudio_GeometryReadMeshMemory(readBack, file.data(), file.size()), 0);
  const kyxa::MeshGeometryData& original = static_cast<const kyxa::MeshGeometry*>(geometry)->mesh;
  const kyxa::MeshGeometryData& read = static_cast<const kyxa::MeshGeometry*>(readBack)->mesh;
  ASSERT_EQ(read.vertices.size(), original.vertices.size());
  for (std::size_t i = 0; i < read.vertices.size(); ++i) EXPECT_EQ(read.vertices[i], original.vertices[i]) << i;
  ASSERT_EQ(read.triangles.size(), original.triangles.size());
  for (std::size_t t = 0; t < read.triangles.size(); ++t) {
    EXPECT_EQ(read.triangles[t], original.triangles[t]) << t;
    EXPECT_EQ(read.triangleMaterials[t], original.triangleMaterials[t]) << t;
  }
  EXPECT_EQ(read.materialCopies.size(), original.materialCopies.size());
  kyxa::kyxAudio_DestroyGeometry(readBack);
}

}  // namespace
