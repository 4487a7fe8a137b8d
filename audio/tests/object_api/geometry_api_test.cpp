// Geometries, materials and control volumes through the library's exports.

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "object_api/api_fixture.h"
#include "support/test_geometry.h"
#include "testkit/temp_dir.h"

namespace {

// Adds one mesh geometry (type 0) and one sphere geometry (type 1) to the fixture's context, and a
// temporary directory for files. The helpers work on the mesh handle, so a test can upload or read
// into it several times and check what it holds after each step.
class GeometryApi : public ObjectApi {
 protected:
  void SetUp() override {
    // The creates below need the symbol table and the context that this call sets up.
    ObjectApi::SetUp();
    ASSERT_EQ(KYXA(kyxAudio_CreateGeometry)(context, 0, &mesh), 0);
    ASSERT_EQ(KYXA(kyxAudio_CreateGeometry)(context, 1, &sphere), 0);
  }

  // Uploads the test mesh: four floats a vertex, one triangle group.
  std::int32_t upload(const TestMesh& input, const kyxa::kyxAudioMeshSimplificationParameters* parameters) {
    // The single group covers the triangles from 0 to the end and is uploaded with a null
    // material. The parameters may be null too, as several tests pass them.
    const kyxAudioMeshGroup group{0, input.triangleCount(), 0, nullptr};
    return KYXA(kyxAudio_GeometryUploadMeshArrays)(mesh, input.positions.data(), 0, input.vertexCount(),
                                                    4 * sizeof(float), KYX_AUDIO_SCALAR_FLOAT32,
                                                    input.triangles.data(), 0, input.triangles.size(),
                                                    KYX_AUDIO_SCALAR_UINT32, &group, 1, parameters);
  }

  // A new scene holding one object of the mesh geometry.
  void addMeshScene(kyxAudioScene_*& scene) {
    ASSERT_EQ(KYXA(kyxAudio_CreateScene)(context, &scene, nullptr), 0);
    kyxAudioObject_* object = nullptr;
    ASSERT_EQ(KYXA(kyxAudio_CreateObject)(context, &object, nullptr), 0);
    ASSERT_EQ(KYXA(kyxAudio_ObjectSetGeometry)(object, mesh), 0);
    ASSERT_EQ(KYXA(kyxAudio_SceneAddObject)(scene, object), 0);
  }

  std::uint32_t triangleCount() {
    std::uint32_t vertices = 0, triangles = 0;
    // With null arrays the call reports just the counts.
    EXPECT_EQ(KYXA(kyxAudio_GeometryGetMesh)(mesh, nullptr, &vertices, nullptr, &triangles), 0);
    return triangles;
  }

  kyxAudioGeometry_* mesh = nullptr;
  kyxAudioGeometry_* sphere = nullptr;
  testkit::TempDir directory;
};

TEST_F(GeometryApi, OperationsRefuseTheOtherGeometryType) {
  // An empty description is refused with 2018 on a mesh but with 2001 on the sphere, so the
  // geometry's type is checked before the arrays.
  const kyxAudioMesh description{};
  const std::string path = (directory.path() / "sphere.mesh").string();
  struct Case {
    const char* what;
    std::int32_t code;
    std::int32_t result;
  };
  // The calls run as the array is filled and are compared afterwards. Sphere data with a last
  // value of -4 is accepted, and a mesh file that does not exist gives 2001, not the 2018 of a
  // file with bad contents.
  const Case cases[] = {
      {"sphere data on a mesh", 2001, KYXA(kyxAudio_GeometryUploadSphere)(mesh, 0, 0, 0, 1)},
      {"mesh upload on a sphere", 2001, KYXA(kyxAudio_GeometryUploadMesh)(sphere, &description, nullptr)},
      {"mesh of a sphere", 2001, KYXA(kyxAudio_GeometryGetMesh)(sphere, nullptr, nullptr, nullptr, nullptr)},
      {"mesh file of a sphere", 2001, KYXA(kyxAudio_GeometryWriteMeshFile)(sphere, path.c_str())},
      {"OBJ of a sphere", 2001, KYXA(kyxAudio_GeometryWriteMeshFileObj)(sphere, path.c_str())},
      {"upload without arrays", 2018, KYXA(kyxAudio_GeometryUploadMesh)(mesh, &description, nullptr)},
      {"sphere data", 0, KYXA(kyxAudio_GeometryUploadSphere)(sphere, 1, 2, 3, -4)},
      {"missing mesh file", 2001, KYXA(kyxAudio_GeometryReadMeshFile)(mesh, "/nonexistent/room.mesh")},
      {"memory without data", 2001, KYXA(kyxAudio_GeometryReadMeshMemory)(mesh, nullptr, 4)},
      {"stream without reader", 2001, KYXA(kyxAudio_GeometryReadMeshData)(mesh, nullptr)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.code) << c.what;
}

TEST_F(GeometryApi, RefusedWriteToASphereLeavesTheFileAlone) {
  const auto path = directory.path() / "kept.txt";
  // The stream is a temporary, so the text is flushed and the file closed at the end of this
  // statement, before the library is given the path.
  std::ofstream(path) << "keep me";
  EXPECT_EQ(KYXA(kyxAudio_GeometryWriteMeshFile)(sphere, path.c_str()), 2001);
  // The 7 bytes of the text are still there, so the sphere was refused before the file was opened
  // for writing or replaced.
  EXPECT_EQ(std::filesystem::file_size(path), 7u);
  EXPECT_EQ(KYXA(kyxAudio_GeometryReadMeshFile)(mesh, path.c_str()), 2018);  // not a mesh file
}

TEST_F(GeometryApi, MeshFilesRoundTripThroughTheExports) {
  const float lo[3] = {0, 0, 0};
  const float hi[3] = {1, 1, 1};
  // Each of the six faces has 2 x 2 quads of two triangles, 48 in all; in general a box of n
  // subdivisions has 12 x n x n.
  ASSERT_EQ(upload(closedBox(lo, hi, 2), nullptr), 0);
  EXPECT_EQ(triangleCount(), 48u);
  const std::string file = (directory.path() / "box.mesh").string();
  const std::string obj = (directory.path() / "box.obj").string();
  ASSERT_EQ(KYXA(kyxAudio_GeometryWriteMeshFile)(mesh, file.c_str()), 0);
  ASSERT_EQ(KYXA(kyxAudio_GeometryWriteMeshFileObj)(mesh, obj.c_str()), 0);
  EXPECT_GT(std::filesystem::file_size(obj), 0u);

  kyxAudioGeometry_* copy = nullptr;
  ASSERT_EQ(KYXA(kyxAudio_CreateGeometry)(context, 0, &copy), 0);
  ASSERT_EQ(KYXA(kyxAudio_GeometryReadMeshFile)(copy, file.c_str()), 0);
  std::uint32_t vertices = 0, triangles = 0;
  ASSERT_EQ(KYXA(kyxAudio_GeometryGetMesh)(copy, nullptr, &vertices, nullptr, &triangles), 0);
  EXPECT_EQ(triangles, 48u);

  std::ifstream in(file, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The copy already holds the mesh from the file, so this also shows that a read may go into a
  // geometry that is in use.
  ASSERT_EQ(KYXA(kyxAudio_GeometryReadMeshMemory)(copy, bytes.data(), bytes.size()), 0);
  // One byte short is enough for the whole read to be refused.
  EXPECT_EQ(KYXA(kyxAudio_GeometryReadMeshMemory)(copy, bytes.data(), bytes.size() - 1), 2018);
  ASSERT_EQ(KYXA(kyxAudio_GeometryGetMesh)(copy, nullptr, &vertices, nullptr, &triangles), 0);
  EXPECT_EQ(triangles, 48u);  // the failed read left the geometry as it was
}

// Every file writer replaces its file only by a whole new one: a reader (or a process
// that ends mid-write) finds the old file or the new one, never a part of either, and
// no temporary file is left behind.
TEST_F(GeometryApi, FileWritersReplaceTheirFileWhole) {
  const float lo[3] = {0, 0, 0};
  const float hi[3] = {1, 1, 1};
  // 40 subdivisions make 19,200 triangles, which gives each writer a good deal to put out while
  // the reader thread is looking.
  ASSERT_EQ(upload(closedBox(lo, hi, 40), nullptr), 0);
  kyxAudioScene_* scene = nullptr;
  ASSERT_NO_FATAL_FAILURE(addMeshScene(scene));
  const auto path = directory.path() / "written";
  // The four writers share one path and are run one after the other, each starting again from the
  // old three-byte file.
  const std::pair<const char*, std::function<std::int32_t()>> writers[] = {
      {"mesh file", [&] { return KYXA(kyxAudio_GeometryWriteMeshFile)(mesh, path.c_str()); }},
      {"mesh OBJ", [&] { return KYXA(kyxAudio_GeometryWriteMeshFileObj)(mesh, path.c_str()); }},
      {"scene mesh file", [&] { return KYXA(kyxAudio_SceneWriteMeshFileInternal)(scene, path.c_str()); }},
      {"scene OBJ", [&] { return KYXA(kyxAudio_SceneWriteMeshFileObj)(scene, path.c_str()); }},
  };
  for (const auto& [what, write] : writers) {
    SCOPED_TRACE(what);
    std::ofstream(path) << "old";
    std::atomic<bool> writing{true};
    std::vector<std::uintmax_t> seen;
    std::thread reader([&] {
      while (writing) {
        std::error_code error;
        // The overload with an error code does not throw when the size cannot be read; an
        // exception leaving the thread function would end the process. Such a look is skipped.
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        // Repeated sizes are dropped, so the list holds the changes in the order they were seen.
        // It belongs to this thread until the join, which is why it needs no lock.
        if (!error && (seen.empty() || seen.back() != size)) seen.push_back(size);
      }
    });
    // The result is kept and checked after the join: an assertion that returned from here would
    // destroy a thread that is still joinable, which ends the process.
    const std::int32_t written = write();
    writing = false;
    reader.join();
    ASSERT_EQ(written, 0);
    const std::uintmax_t final = std::filesystem::file_size(path);
    // 3 is the length of the old text. Any other size than that or the final one is a file caught
    // half written.
    for (std::uintmax_t size : seen) EXPECT_TRUE(size == 3 || size == final) << size << " of " << final;
    // The directory holds the written file and nothing else, so a temporary file left behind would
    // make this 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 1);
  }
}

// A slope of 150 x 100 quads (30,000 triangles) over x, y in [-5, 5] at height
// gradient x: slopes of opposite gradients have the same bounds.
TestMesh slope(float gradient) {
  // Both loops include their upper bound, so the grid has 151 x 101 vertices for its 150 x 100
  // quads.
  TestMesh mesh;
  constexpr std::uint32_t kAcross = 150, kAlong = 100;
  for (std::uint32_t j = 0; j <= kAlong; ++j)
    for (std::uint32_t i = 0; i <= kAcross; ++i) {
      const float x = -5 + 10 * float(i) / kAcross, y = -5 + 10 * float(j) / kAlong;
      mesh.addVertex(x, y, gradient * x);
    }
  // A row has one vertex more than it has quads, so the row step is 151: at(2, 1) is 153.
  const auto at = [](std::uint32_t i, std::uint32_t j) { return j * (kAcross + 1) + i; };
  for (std::uint32_t j = 0; j < kAlong; ++j)
    for (std::uint32_t i = 0; i < kAcross; ++i) {
      // Both triangles share the diagonal from (i, j) to (i + 1, j + 1) and wind anticlockwise
      // seen from above. The first quad gives 0, 1, 152 and 0, 152, 151.
      mesh.addTriangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
      mesh.addTriangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  return mesh;
}

// One thread uploads two slopes in turn while another casts rays down onto them: each
// cast finds the mesh in place before or after a swap, never a mix of the two or a
// mesh being freed, so every ray hits one of the slopes.
TEST_F(GeometryApi, RayCastsBesideUploadsHitTheMeshBeforeOrAfterEachSwap) {
  constexpr float kGradient = 0.2f;
  const TestMesh slopes[2] = {slope(kGradient), slope(-kGradient)};
  ASSERT_EQ(slopes[0].triangleCount(), 30000u);
  kyxa::kyxAudioMeshSimplificationParameters parameters;
  ASSERT_EQ(KYXA(kyxAudio_GeometryInitializeMeshSimplificationParameters)(&parameters), 0);
  parameters.threadCount = 1;
  ASSERT_EQ(upload(slopes[0], &parameters), 0);
  kyxAudioScene_* scene = nullptr;
  ASSERT_NO_FATAL_FAILURE(addMeshScene(scene));
  ASSERT_EQ(KYXA(kyxAudio_SceneUpdate)(scene, 0.1f), 0);

  // Looked up once on this thread, so that the casting thread uses the plain pointer and stays out
  // of the fixture's symbol table.
  auto cast = KYXA(kyxAudio_SceneTraceRayFirstHit);
  std::atomic<bool> casting{false}, uploading{true};
  // Plain counters are enough: the casting thread alone changes them, and they are read here after
  // the join.
  long casts = 0, misses = 0, elsewhere = 0;
  std::thread caster([&] {
    std::uint32_t state = 12345;
    const auto next = [&state] {  // in [-4.9, 4.9]
      state = state * 1664525u + 1013904223u;
      // Dropping the low 8 bits leaves 24, which a float holds exactly. The points stay about 0.1
      // inside the slopes' border at 5, so a miss cannot come from a ray passing beside the mesh.
      return -4.9f + 9.8f * float(state >> 8) / float(1u << 24);
    };
    // The uploads wait for this flag, so that the swaps do not run before the casting thread has
    // started.
    casting = true;
    while (uploading.load(std::memory_order_relaxed)) {
      kyxAudioRayData ray{};
      ray.origin[0] = next();
      ray.origin[1] = next();
      // The ray starts at height 10 and goes straight down. The slopes stay between -1 and 1, well
      // within the distance of 100.
      ray.origin[2] = 10;
      ray.direction[2] = -1;
      ray.maximumDistance = 100;
      // Set to -1 before the cast, so that a ray without a hit still reads as a miss afterwards.
      ray.hitPrimitive = -1;
      cast(scene, &ray);
      ++casts;
      // A hit shortens maximumDistance to the distance travelled. At x = 2 the first slope is at
      // height 0.4 and gives 9.6, while the opposite one is at -0.4 and gives 10.4.
      const float height = 10 - ray.maximumDistance, slopeHeight = kGradient * ray.origin[0];
      if (ray.hitPrimitive < 0) {
        // The height has to fit one slope or the other within 1e-3. Near x = 0 the two cross and
        // both fit, so such rays tell little about a mixed mesh.
        ++misses;
      } else if (std::abs(height - slopeHeight) > 1e-3f && std::abs(height + slopeHeight) > 1e-3f) {
        ++elsewhere;
      }
    }
  });
  while (!casting) std::this_thread::yield();
  constexpr int kSwaps = 40;
  // The mesh in place is slope 0, so starting at swap 1 makes each upload bring in the other slope
  // instead of the same one again.
  for (int swap = 1; swap <= kSwaps; ++swap) ASSERT_EQ(upload(slopes[swap % 2], &parameters), 0) << swap;
  uploading = false;
  caster.join();
  // Fewer casts than swaps would mean that the two threads hardly overlapped, and zero misses
  // would then prove little.
  EXPECT_GT(casts, kSwaps);
  EXPECT_EQ(misses, 0) << "of " << casts;
  EXPECT_EQ(elsewhere, 0) << "of " << casts;
}

TEST_F(GeometryApi, SimplifyingUploadReturnsTheReducedMesh) {
  const float lo[3] = {-1, -1, -1};
  const float hi[3] = {1, 1, 1};
  const TestMesh box = closedBox(lo, hi, 24);  // 6912 triangles, past the mesh worker threshold
  kyxa::kyxAudioMeshSimplificationParameters parameters;
  ASSERT_EQ(KYXA(kyxAudio_GeometryInitializeMeshSimplificationParameters)(&parameters), 0);
  parameters.tolerance = 0.01f;
  parameters.threadCount = 2;

  ASSERT_EQ(upload(box, &parameters), 0);  // flags 0: converted as it is
  EXPECT_EQ(triangleCount(), box.triangleCount());
  // Flag 1 asks for simplification. The tolerance was also set for the upload before, but without
  // the flag it left the triangle count unchanged.
  parameters.flags = 1;
  ASSERT_EQ(upload(box, &parameters), 0);
  const std::uint32_t reduced = triangleCount();
  // A box needs at least two triangles for each of its six faces. The upper limit leaves the
  // simplifier some room, since the exact count is not fixed here.
  EXPECT_GE(reduced, 12u);
  EXPECT_LE(reduced, 100u);

  std::vector<float> vertices(3 * 1024);
  // The count goes in as the room in the array, 1024 vertices, and comes back as the number
  // written. Read vertices are three floats each, unlike the four of an upload.
  std::uint32_t vertexCount = 1024, triangles = 0;
  ASSERT_EQ(KYXA(kyxAudio_GeometryGetMesh)(mesh, vertices.data(), &vertexCount, nullptr, &triangles), 0);
  // Simplifying may move vertices, but not out of the box from -1 to 1 by more than a small
  // rounding slack.
  for (std::uint32_t v = 0; v < vertexCount; ++v)
    for (int a = 0; a < 3; ++a) EXPECT_LE(std::abs(vertices[3 * v + a]), 1.0f + 1e-4f);
}

TEST_F(GeometryApi, CurveFamiliesOfMaterialsAndControlVolumes) {
  kyxAudioMaterial_* material = nullptr;
  kyxAudioControlVolume_* volume = nullptr;
  ASSERT_EQ(KYXA(kyxAudio_CreateMaterial)(context, &material), 0);
  ASSERT_EQ(KYXA(kyxAudio_CreateControlVolume)(context, &volume), 0);
  float value = 0;
  ASSERT_EQ(KYXA(kyxAudio_MaterialGetFrequency)(material, 0, 500.0f, &value), 0);
  EXPECT_FLOAT_EQ(value, 0.1f);  // a one-point curve is flat

  // Holds the curve calls of one kind with the handle as void*, so that a single loop can drive
  // materials and control volumes alike. The last valid property is 2 for a material and 1 for a
  // control volume.
  struct Family {
    const char* what;
    void* handle;
    std::int32_t lastProperty;
    std::int32_t (*get)(void*, std::int32_t, float, float*);
    std::int32_t (*count)(void*, std::int32_t, std::uint64_t*);
    std::int32_t (*data)(void*, std::int32_t, std::uint64_t, float*, float*);
    std::int32_t (*set)(void*, std::int32_t, float, float);
    std::int32_t (*reset)(void*, std::int32_t);
  };
// Kind is pasted into the export names before KYXA is expanded, so KYXA sees and looks up the
// finished name: Material gives kyxAudio_MaterialGetFrequency. KYXA is a member lookup, so the
// macro works just inside a fixture's test.
#define KYXA_CURVES(Kind, handle, last)                                                                     \
  Family {                                                                                                  \
    #Kind, handle, last,                                                                                    \
        reinterpret_cast<std::int32_t (*)(void*, std::int32_t, float, float*)>(KYXA(kyxAudio_##Kind##GetFrequency)), \
        reinterpret_cast<std::int32_t (*)(void*, std::int32_t, std::uint64_t*)>(                             \
            KYXA(kyxAudio_##Kind##GetFrequencyCount)),                                                       \
        reinterpret_cast<std::int32_t (*)(void*, std::int32_t, std::uint64_t, float*, float*)>(              \
            KYXA(kyxAudio_##Kind##GetFrequencyData)),                                                        \
        reinterpret_cast<std::int32_t (*)(void*, std::int32_t, float, float)>(KYXA(kyxAudio_##Kind##SetFrequency)), \
        reinterpret_cast<std::int32_t (*)(void*, std::int32_t)>(KYXA(kyxAudio_##Kind##Reset))               \
  }
  const Family families[] = {KYXA_CURVES(Material, material, 2), KYXA_CURVES(ControlVolume, volume, 1)};
#undef KYXA_CURVES
  for (const Family& family : families) {
    SCOPED_TRACE(family.what);
    for (std::int32_t property = 0; property <= family.lastProperty; ++property) {
      // A new curve may already hold a point, as the material's did above, so it is emptied before
      // points are counted.
      ASSERT_EQ(family.reset(family.handle, property), 0);
      // The higher frequency is set first. Index 0 must still read 1000 below, which shows that
      // points are kept in order of frequency and not of insertion.
      ASSERT_EQ(family.set(family.handle, property, 2000.0f, 0.8f), 0);
      ASSERT_EQ(family.set(family.handle, property, 1000.0f, 0.4f), 0);
      std::uint64_t count = 0;
      ASSERT_EQ(family.count(family.handle, property, &count), 0);
      EXPECT_EQ(count, 2u);
      float frequency = 0;
      ASSERT_EQ(family.data(family.handle, property, 0, &frequency, &value), 0);
      EXPECT_EQ(frequency, 1000.0f);
      EXPECT_EQ(value, 0.4f);
      // Two points have the indices 0 and 1, so an index equal to the count is already refused.
      EXPECT_EQ(family.data(family.handle, property, 2, &frequency, &value), 2001);
      // 1500 lies halfway between the points, so the value is halfway too: 0.4 + 0.5 x (0.8 - 0.4)
      // = 0.6.
      ASSERT_EQ(family.get(family.handle, property, 1500.0f, &value), 0);
      EXPECT_FLOAT_EQ(value, 0.6f);
      ASSERT_EQ(family.reset(family.handle, property), 0);
      ASSERT_EQ(family.get(family.handle, property, 1500.0f, &value), 0);
      EXPECT_EQ(value, 0.0f);  // an empty curve
    }
    // The first property past the end, 3 for materials and 2 for control volumes; the reset below
    // tries the other side with -1.
    const std::int32_t outside = family.lastProperty + 1;
    std::uint64_t count = 0;
    EXPECT_EQ(family.get(family.handle, outside, 1.0f, &value), 2001);
    EXPECT_EQ(family.count(family.handle, outside, &count), 2001);
    EXPECT_EQ(family.set(family.handle, outside, 1.0f, 1.0f), 2001);
    EXPECT_EQ(family.reset(family.handle, -1), 2001);
    EXPECT_EQ(family.get(nullptr, 0, 1.0f, &value), 2001);
    EXPECT_EQ(family.get(family.handle, 0, 1.0f, nullptr), 2001);
  }
}

TEST_F(GeometryApi, ControlVolumeShape) {
  kyxAudioControlVolume_* volume = nullptr;
  ASSERT_EQ(KYXA(kyxAudio_CreateControlVolume)(context, &volume), 0);
  ASSERT_EQ(KYXA(kyxAudio_ControlVolumeSetBox)(volume, 4, 2, 6), 0);
  float x = 0, y = 0, z = 0;
  ASSERT_EQ(KYXA(kyxAudio_ControlVolumeGetBox)(volume, &x, &y, &z), 0);
  EXPECT_EQ(x, 4.0f);
  EXPECT_EQ(y, 2.0f);
  EXPECT_EQ(z, 6.0f);
  // Each out pointer may be null on its own, and the others are still served.
  ASSERT_EQ(KYXA(kyxAudio_ControlVolumeGetBox)(volume, nullptr, &y, nullptr), 0);

  ASSERT_EQ(KYXA(kyxAudio_ControlVolumeSetFadeDistance)(volume, 1, 2, 3), 0);
  // One bad distance refuses the whole call. The values read back are still 1, 2 and 3, so the
  // valid fives beside the -1 and the NaN were not stored either.
  EXPECT_EQ(KYXA(kyxAudio_ControlVolumeSetFadeDistance)(volume, 5, -1, 5), 2001);
  EXPECT_EQ(KYXA(kyxAudio_ControlVolumeSetFadeDistance)(volume, 5, 5, NAN), 2001);
  float a = 0, b = 0, c = 0;
  ASSERT_EQ(KYXA(kyxAudio_ControlVolumeGetFadeDistance)(volume, &a, &b, &c), 0);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 2.0f);
  EXPECT_EQ(c, 3.0f);

  // The translation sits in elements 12 to 14. The last element goes in as 0 and has to read back
  // as 1, so the matrix is not stored exactly as given.
  const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 0};
  ASSERT_EQ(KYXA(kyxAudio_ControlVolumeSetTransform)(volume, matrix), 0);
  float read[16] = {};
  ASSERT_EQ(KYXA(kyxAudio_ControlVolumeGetTransform)(volume, read), 0);
  EXPECT_EQ(read[12], 7.0f);
  EXPECT_EQ(read[15], 1.0f);
  EXPECT_EQ(KYXA(kyxAudio_ControlVolumeGetTransform)(volume, nullptr), 2001);
  EXPECT_EQ(KYXA(kyxAudio_ControlVolumeSetBox)(nullptr, 1, 1, 1), 2001);
}

}  // namespace

namespace {

// A KYXAMESH file built byte by byte: one triangle with one material, a diffraction
// mesh of one quad and `edges` edges whose first lists the neighbours.
struct MeshFileBytes {
  std::vector<unsigned char> bytes;

  template <class T>
  void put(T value) {
    // Copies the value as it lies in memory, without padding between values, so the file takes the
    // byte order of the machine running the test.
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
  }
  // Writes 16 bytes: the eight letters, a zero of two bytes, the version at bytes 10 and 11, and a
  // zero of four bytes. Tests that read or change byte 10 depend on this layout.
  void header(std::uint16_t version) {
    for (char c : std::string("KYXAMESH")) put(c);
    put(std::uint16_t(0));
    put(version);
    put(std::uint32_t(0));
  }
  void plainBody() {
    // Three vertices, one triangle and one material, followed by the nine position floats, then
    // the three corners and the triangle's material index.
    for (std::uint32_t count : {3u, 1u, 1u}) put(count);
    for (float f : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) put(f);
    for (std::uint32_t i : {0u, 1u, 2u, 0u}) put(i);
    // The material's three curves are written with no points.
    for (int curve = 0; curve < 3; ++curve) put(std::uint32_t(0));
    put(343.0f);
    put(1.2f);
    put(std::uint32_t(0));
  }
  // Neighbour entries are written `width` bytes wide.
  void diffraction(std::uint32_t edges, const std::vector<std::uint32_t>& neighbours, std::size_t width,
                   std::uint32_t quadCorner = 3) {
    // Four vertices and two triangles form the quad. A quadCorner of 4 would name a fifth vertex,
    // which is how one of the malformed files is made.
    put(4u);
    put(2u);
    for (float f : {0.f, 0.f, 0.f, 0.f, 3.f, 0.f, 0.3f, 3.f, 0.f, 0.3f, 0.f, 0.f}) put(f);
    for (std::uint32_t i : {0u, 1u, 2u, 2u, quadCorner, 0u}) put(i);
    put(edges);
    for (std::uint32_t e = 0; e < edges; ++e) {
      // Each value depends on the edge and on its place, so shifted fields change the bytes: edge
      // 2 has 3.5 in place 3.
      for (int f = 0; f < 21; ++f) put(float(e) + 0.5f * float(f));
      put(1.5f);
      // The first edge owns the whole neighbour list and the others have empty ones. The length is
      // the middle of the three words.
      const std::uint32_t count = e == 0 ? std::uint32_t(neighbours.size()) : 0;
      for (std::uint32_t w : {0u, count, 0u}) put(w);
    }
    put(std::uint32_t(neighbours.size()));
    for (std::uint32_t n : neighbours) {
      // The width is not stored in the file. It has to match the one that follows from the edge
      // count, or the entries would be read at the wrong size.
      if (width == 1) put(std::uint8_t(n));
      if (width == 2) put(std::uint16_t(n));
      if (width == 4) put(n);
    }
  }
};

// Version 2 files carry the diffraction section after the plain body; a version 1 file ends with
// that body.
MeshFileBytes diffractionFile(std::uint32_t edges, const std::vector<std::uint32_t>& neighbours, std::size_t width) {
  MeshFileBytes file;
  file.header(2);
  file.plainBody();
  file.diffraction(edges, neighbours, width);
  return file;
}

// Write callback of the serializer, whose last field is the vector passed in as user. It appends,
// so a vector used for a second write must be cleared first. Returning the full count reports that
// everything was taken.
std::uint64_t appendBytes(void* user, const void* source, std::uint64_t bytes) {
  auto* out = static_cast<std::vector<unsigned char>*>(user);
  const auto* p = static_cast<const unsigned char*>(source);
  out->insert(out->end(), p, p + bytes);
  return bytes;
}

}  // namespace

TEST_F(GeometryApi, DiffractionMeshFilesRoundTripWithEveryNeighbourWidth) {
  struct Case {
    std::uint32_t edges;
    std::size_t width;
  };
  // The width goes by the edge count itself, not by the largest index: 256 edges take two bytes
  // although index 255 would fit in one. The pairs lie on both sides of each change, at 255 and
  // 256 and at 65535 and 65536.
  for (const Case& c : {Case{1, 1}, Case{255, 1}, Case{256, 2}, Case{65535, 2}, Case{65536, 4}}) {
    // The list includes the last edge, the highest index that is valid and the one that needs the
    // most bytes.
    const MeshFileBytes file = diffractionFile(c.edges, {c.edges - 1, 0, c.edges / 2}, c.width);
    ASSERT_EQ(KYXA(kyxAudio_GeometryReadMeshMemory)(mesh, file.bytes.data(), file.bytes.size()), 0) << c.edges;
    std::vector<unsigned char> written;
    const kyxAudioSerializer out{nullptr, appendBytes, nullptr, &written};
    ASSERT_EQ(KYXA(kyxAudio_GeometryWriteMeshData)(mesh, &out), 0);
    // Equal bytes show that the read kept each field and that the writer chose the same entry
    // width.
    EXPECT_EQ(written, file.bytes) << c.edges;
  }
  std::vector<float> vertices(12);
  std::vector<std::uint32_t> indices(6);
  // The counts go in as the room in the arrays, four vertices and two triangles, and come back as
  // what was written.
  std::uint32_t vertexCount = 4, triangleCount = 2;
  ASSERT_EQ(KYXA(kyxAudio_GeometryGetDiffractionMesh)(mesh, vertices.data(), &vertexCount, indices.data(),
                                                      &triangleCount),
            0);
  EXPECT_EQ(vertexCount, 4u);
  EXPECT_EQ(triangleCount, 2u);
  // Element 7 is the y of the third vertex.
  EXPECT_EQ(vertices[7], 3.0f);
  EXPECT_EQ(indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));
}

TEST_F(GeometryApi, PlainMeshFilesKeepTheDiffractionMesh) {
  std::vector<unsigned char> written;
  const kyxAudioSerializer out{nullptr, appendBytes, nullptr, &written};
  const float lo[3] = {0, 0, 0};
  const float hi[3] = {1, 1, 1};
  // Without parameters the upload builds no diffraction edges, so the writer falls back to the
  // older version.
  ASSERT_EQ(upload(closedBox(lo, hi, 1), nullptr), 0);
  ASSERT_EQ(KYXA(kyxAudio_GeometryWriteMeshData)(mesh, &out), 0);
  EXPECT_EQ(written[10] | written[11] << 8, 1);  // no edge: version 1

  const MeshFileBytes withEdges = diffractionFile(2, {1}, 1);
  ASSERT_EQ(KYXA(kyxAudio_GeometryReadMeshMemory)(mesh, withEdges.bytes.data(), withEdges.bytes.size()), 0);
  MeshFileBytes plain;
  plain.header(1);
  plain.plainBody();
  // A version 1 file replaces the triangles but says nothing about diffraction, so the quads and
  // edges read before have to stay.
  ASSERT_EQ(KYXA(kyxAudio_GeometryReadMeshMemory)(mesh, plain.bytes.data(), plain.bytes.size()), 0);
  std::uint32_t vertexCount = 0, triangleCount = 0;
  ASSERT_EQ(KYXA(kyxAudio_GeometryGetDiffractionMesh)(mesh, nullptr, &vertexCount, nullptr, &triangleCount), 0);
  EXPECT_EQ(vertexCount, 4u);
  EXPECT_EQ(triangleCount, 2u);
  // The serializer still points at this vector, and the callback would append to the first file's
  // bytes.
  written.clear();
  ASSERT_EQ(KYXA(kyxAudio_GeometryWriteMeshData)(mesh, &out), 0);
  EXPECT_EQ(written, withEdges.bytes);  // the version-1 read kept the edges
}

TEST_F(GeometryApi, MalformedDiffractionSectionsLeaveTheGeometryAsItWas) {
  // The geometry starts from a valid file, and after each refused read it must still write exactly
  // these bytes.
  const MeshFileBytes good = diffractionFile(3, {1, 2}, 1);
  ASSERT_EQ(KYXA(kyxAudio_GeometryReadMeshMemory)(mesh, good.bytes.data(), good.bytes.size()), 0);
  // Builds a valid header and body and leaves the diffraction section to the edit, so the damage
  // is confined to that section.
  auto broken = [](auto edit) {
    MeshFileBytes file;
    file.header(2);
    file.plainBody();
    edit(file);
    return file;
  };
  struct Case {
    const char* what;
    MeshFileBytes file;
  };
  // Three edges have the indices 0 to 2, so a neighbour of 3 is one too far, as is corner 4 of a
  // quad with four vertices.
  const Case cases[] = {
      {"neighbour beyond the edges", broken([](MeshFileBytes& f) { f.diffraction(3, {1, 3}, 1); })},
      {"quad corner beyond its vertices", broken([](MeshFileBytes& f) { f.diffraction(3, {1, 2}, 1, 4); })},
      {"list beyond the entries", broken([](MeshFileBytes& f) {
         f.diffraction(3, {1, 2}, 1);
         // Removes the four-byte entry count and the two one-byte entries. The first edge still
         // claims two neighbours, but the new ending holds one.
         f.bytes.resize(f.bytes.size() - 6);  // N says 2 -> rewrite as 1 entry
         f.put(std::uint32_t(1));
         f.put(std::uint8_t(1));
       })},
      {"truncated entries", broken([](MeshFileBytes& f) {
         f.diffraction(3, {1, 2}, 1);
         f.bytes.pop_back();
       })},
      {"edge count beyond the bytes", broken([](MeshFileBytes& f) {
         f.diffraction(0, {}, 1);
         // Without edges or entries the section ends in two four-byte counts. Both are removed and
         // a huge edge count is put in their place with no bytes behind it, so the count has to be
         // checked against what is left.
         f.bytes.resize(f.bytes.size() - 8);
         f.put(std::uint32_t(0xFFFFFFFF));
       })},
      {"version 3", [] {
         MeshFileBytes f = diffractionFile(3, {1, 2}, 1);
         // Byte 10 is the low byte of the version.
         f.bytes[10] = 3;
         return f;
       }()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KYXA(kyxAudio_GeometryReadMeshMemory)(mesh, c.file.bytes.data(), c.file.bytes.size()), 2018) << c.what;
    std::vector<unsigned char> written;
    const kyxAudioSerializer out{nullptr, appendBytes, nullptr, &written};
    ASSERT_EQ(KYXA(kyxAudio_GeometryWriteMeshData)(mesh, &out), 0);
    EXPECT_EQ(written, good.bytes) << c.what;
  }
  std::uint32_t vertexCount = 0;
  EXPECT_EQ(KYXA(kyxAudio_GeometryGetDiffractionMesh)(mesh, nullptr, &vertexCount, nullptr, nullptr), 2018);
  EXPECT_EQ(vertexCount, 4u);  // without a triangle count: the vertices, then false
  // On a sphere the type is what gets refused, so the code differs from that of the missing
  // triangle count above.
  EXPECT_EQ(KYXA(kyxAudio_GeometryGetDiffractionMesh)(sphere, nullptr, &vertexCount, nullptr, nullptr), 2001);
}

TEST_F(GeometryApi, SceneMeshFilesMergeTheEdgesAndRenumberTheirLists) {
  kyxAudioScene_* scene = nullptr;
  ASSERT_EQ(KYXA(kyxAudio_CreateScene)(context, &scene, nullptr), 0);
  kyxAudioGeometry_* second = nullptr;
  ASSERT_EQ(KYXA(kyxAudio_CreateGeometry)(context, 0, &second), 0);
  const MeshFileBytes twoEdges = diffractionFile(2, {1}, 1);
  const MeshFileBytes threeEdges = diffractionFile(3, {1, 2}, 1);
  ASSERT_EQ(KYXA(kyxAudio_GeometryReadMeshMemory)(mesh, twoEdges.bytes.data(), twoEdges.bytes.size()), 0);
  ASSERT_EQ(KYXA(kyxAudio_GeometryReadMeshMemory)(second, threeEdges.bytes.data(), threeEdges.bytes.size()), 0);
  // The order matters: the edges of the geometry added first keep their numbers, and those of the
  // second move up by two.
  for (kyxAudioGeometry_* geometry : {mesh, second}) {
    kyxAudioObject_* object = nullptr;
    ASSERT_EQ(KYXA(kyxAudio_CreateObject)(context, &object, nullptr), 0);
    ASSERT_EQ(KYXA(kyxAudio_ObjectSetGeometry)(object, geometry), 0);
    ASSERT_EQ(KYXA(kyxAudio_SceneAddObject)(scene, object), 0);
  }
  const std::string path = (directory.path() / "scene.mesh").string();
  ASSERT_EQ(KYXA(kyxAudio_SceneWriteMeshFileInternal)(scene, path.c_str()), 0);
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The header alone takes 16 bytes, so past this check the version byte and the tail below can be
  // read.
  ASSERT_GT(bytes.size(), 16u);
  EXPECT_EQ(bytes[10], 2);
  // Five edges, the second geometry's list starting after the first's entry and
  // pointing past its two edges: entries 1, 3 and 4, one byte each.
  const std::vector<unsigned char> tail(bytes.end() - 7, bytes.end());
  // The first four bytes are the entry count of 3. The first geometry's entry 1 stays, and the
  // second's 1 and 2 become 3 and 4. Five edges still fit entries of one byte.
  EXPECT_EQ(tail, (std::vector<unsigned char>{3, 0, 0, 0, 1, 3, 4}));
  kyxAudioGeometry_* merged = nullptr;
  ASSERT_EQ(KYXA(kyxAudio_CreateGeometry)(context, 0, &merged), 0);
  ASSERT_EQ(KYXA(kyxAudio_GeometryReadMeshFile)(merged, path.c_str()), 0);  // lists within their entries
  // Started at 1, so that the zeros below must have been written by the call.
  std::uint32_t vertexCount = 1, triangleCount = 1;
  ASSERT_EQ(KYXA(kyxAudio_GeometryGetDiffractionMesh)(merged, nullptr, &vertexCount, nullptr, &triangleCount), 0);
  EXPECT_EQ(vertexCount, 0u);  // the quads are not merged
  EXPECT_EQ(triangleCount, 0u);
}

TEST_F(GeometryApi, UploadsBuildTheDiffractionMeshOnRequest) {
  const float lo[3] = {0, 0, 0};
  const float hi[3] = {2, 3, 1};
  kyxa::kyxAudioMeshSimplificationParameters parameters;
  ASSERT_EQ(KYXA(kyxAudio_GeometryInitializeMeshSimplificationParameters)(&parameters), 0);
  // Counts the triangles of the diffraction quads, two for each quad.
  auto quadTriangles = [&] {
    std::uint32_t vertexCount = 0, triangleCount = 0;
    EXPECT_EQ(KYXA(kyxAudio_GeometryGetDiffractionMesh)(mesh, nullptr, &vertexCount, nullptr, &triangleCount), 0);
    return triangleCount;
  };
  auto written = [&] {
    std::vector<unsigned char> bytes;
    const kyxAudioSerializer out{nullptr, appendBytes, nullptr, &bytes};
    EXPECT_EQ(KYXA(kyxAudio_GeometryWriteMeshData)(mesh, &out), 0);
    return bytes;
  };
  struct Case {
    const char* what;
    std::uint32_t flags;
    std::uint32_t subdivisions;
  };
  // Flag 1 simplifies and flag 2 builds the diffraction mesh, so 3 does both. The order matters:
  // the last case asks for neither and finds the quads that the case before it left in place.
  const Case cases[] = {
      {"diffraction from the converted mesh", 2, 1},
      {"diffraction from the simplified mesh", 3, 6},
      {"no diffraction asked: the quads stay", 0, 1},
  };
  for (const Case& c : cases) {
    parameters.flags = c.flags;
    ASSERT_EQ(upload(closedBox(lo, hi, c.subdivisions), &parameters), 0) << c.what;
    EXPECT_EQ(quadTriangles(), 24u) << c.what;  // one quad for each of the box's 12 edges
    EXPECT_EQ(written()[10], 2) << c.what;      // edges: version 2
  }
  parameters.flags = 2;
  ASSERT_EQ(upload(closedBox(lo, hi, 1), &parameters), 0);
  // The size without neighbour lists, to compare with the same box uploaded again with flag 16
  // added.
  const std::size_t unlinked = written().size();
  parameters.flags = 2 | 16;
  ASSERT_EQ(upload(closedBox(lo, hi, 1), &parameters), 0);
  EXPECT_GT(written().size(), unlinked);  // the graph filled neighbour lists
  // A box on a floor slab: the slab's 8 long edges (its 4 short ones are below the
  // minimum length) and the box's 12, one quad each; the refined edges (flag 8)
  // leave out the box's four foot edges.
  parameters.flags = 2;
  ASSERT_EQ(upload(boxOnFloor(), &parameters), 0);
  // 20 edges make 20 quads of two triangles each. Without the four foot edges 16 quads remain,
  // which is the 32 below.
  EXPECT_EQ(quadTriangles(), 40u);
  parameters.flags = 2 | 8;
  ASSERT_EQ(upload(boxOnFloor(), &parameters), 0);
  EXPECT_EQ(quadTriangles(), 32u);
  parameters.flags = 2;
  parameters.diffractionAngle = 180;  // no box edge bends that far
  ASSERT_EQ(upload(closedBox(lo, hi, 1), &parameters), 0);
  // Asking for diffraction and finding no edge clears the earlier quads, unlike an upload that
  // does not ask for it. With no edges left the file goes back to version 1.
  EXPECT_EQ(quadTriangles(), 0u);
  EXPECT_EQ(written()[10], 1);
}
