// libQuenbyXRAudioUnity: one flat engine context, made at start-up, and the states a
// host leaves the library in: a voice spatialised, propagation updating over geometry,
// object-API scenes with traced updates in flight, a scene impulse-response computation
// running, the profiler link on, a mesh file being written, and hosts whose own exit
// handler or static destructor calls the library once more while the process ends.
#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "QuenbyXRAudio.h"
#include "QuenbyXRAudioObjects.h"
#include "library_driver.h"
#include "testkit/export_check.h"

namespace lifecycle {
namespace {

constexpr int kBlock = 256;

// Everything the driver made: kept to the end of the process (never destroyed), as a
// host keeps what it never releases.
struct Made {
  kyxAudioFlatContext* flat = nullptr;
  kyxAudioFlatGeometry* flatGeometry = nullptr;
  kyxAudioContext_* objects = nullptr;  // an object-API context of its own
  kyxAudioScene_* scene = nullptr;
  kyxAudioGeometry_* room = nullptr;
  kyxAudioSceneIR_* sceneIR = nullptr;
  kyxAudioSceneIRParameters sceneIRParameters{};
  // A computation or a writer the host runs on a thread of its own (detached: it may
  // have ended long before the process does), and the host's flags to it.
  std::atomic<bool> hostThreadRuns{false};
  std::atomic<bool> stopHostThread{false};
  std::filesystem::path writeDirectory;  // of the mesh files, while written
  // What the host's exit handler and static destructor call, found while the library
  // was loaded.
  decltype(&kyxa::kyxAudio_SceneUpdateAsync) sceneUpdate = nullptr;
  decltype(&kyxa::kyxAudio_SceneFinishUpdate) sceneFinish = nullptr;
  decltype(&kyxAudio_UpdateRoomModelAsync) roomUpdate = nullptr;
  decltype(&kyxAudio_DestroyAudioGeometry) destroyFlatGeometry = nullptr;
  decltype(&kyxAudio_DestroyContext) destroyFlat = nullptr;
};

Made& made() {
  static Made* kept = new Made;
  return *kept;
}

// The object API's exports are C++ functions: found by their names without parameters.
template <class Function>
Function objectExport(const platform::DynamicLibrary& library, const std::string& name) {
  static auto* symbols = new std::map<std::string, std::string>;
  if (symbols->empty()) {
    Dl_info info{};
    require(dladdr(exportOf<void*>(library, "kyxAudio_CreateContext"), &info) != 0 && info.dli_fname != nullptr,
            "cannot find the library's file");
    auto exported = testkit::exportedSymbols(info.dli_fname);
    require(exported.has_value(), "cannot list the library's exports");
    for (const std::string& symbol : *exported) (*symbols)[testkit::sourceName(symbol)] = symbol;
  }
  const auto found = symbols->find("kyxa::" + name);
  require(found != symbols->end(), "missing export kyxa::" + name);
  return exportOf<Function>(library, found->second.c_str());
}

#define FLAT(name) exportOf<decltype(&::name)>(library, #name)
#define OBJECTS(name) objectExport<decltype(&kyxa::name)>(library, #name)

// A closed room 10 x 7 x 3 whose faces are n x n grids of quads facing in.
struct Room {
  std::vector<float> vertices;  // x, y, z, w
  std::vector<std::uint32_t> triangles;
  explicit Room(std::uint32_t n) {
    const float size[3] = {10, 7, 3};
    for (int axis = 0; axis < 3; ++axis) {
      for (int side = 0; side < 2; ++side) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        const auto base = std::uint32_t(vertices.size() / 4);
        for (std::uint32_t i = 0; i <= n; ++i) {
          for (std::uint32_t j = 0; j <= n; ++j) {
            float p[3];
            p[axis] = side ? size[axis] : 0.0f;
            p[u] = size[u] * float(i) / float(n);
            p[v] = size[v] * float(j) / float(n);
            vertices.insert(vertices.end(), {p[0], p[1], p[2], 0.0f});
          }
        }
        for (std::uint32_t i = 0; i < n; ++i) {
          for (std::uint32_t j = 0; j < n; ++j) {
            const std::uint32_t a = base + i * (n + 1) + j, b = a + n + 1;
            if (side) {
              triangles.insert(triangles.end(), {a, b, a + 1, a + 1, b, b + 1});
            } else {
              triangles.insert(triangles.end(), {a, a + 1, b, a + 1, b + 1, b});
            }
          }
        }
      }
    }
  }
  std::uint64_t vertexCount() const { return vertices.size() / 4; }
  std::uint64_t triangleCount() const { return triangles.size() / 3; }
};

void start(const platform::DynamicLibrary& library) {
  const kyxAudioFlatConfiguration configuration{sizeof(kyxAudioFlatConfiguration), 4, 48000, kBlock, 0};
  require(FLAT(kyxAudio_CreateContext)(&made().flat, &configuration) == 0, "kyxAudio_CreateContext failed");
}

void spatialize(const platform::DynamicLibrary& library, int blocks) {
  const auto render = FLAT(kyxAudio_SpatializeMonoSourceLR);
  std::array<float, kBlock> voice{}, left{}, right{};
  voice[0] = 1.0f;
  for (int block = 0; block < blocks; ++block) {
    std::uint32_t status = 0;
    require(render(made().flat, 0, &status, left.data(), right.data(), voice.data()) == 0,
            "kyxAudio_SpatializeMonoSourceLR failed");
  }
}

void enterFlatSpatializing(const platform::DynamicLibrary& library) {
  require(FLAT(kyxAudio_SetAudioSourcePos)(made().flat, 0, 0.0f, 0.0f, -3.0f) == 0,
          "kyxAudio_SetAudioSourcePos failed");
  spatialize(library, 20);
}

void enterProfilerOn(const platform::DynamicLibrary& library) {
  require(FLAT(kyxAudio_SetProfilerPort)(made().flat, 0) == 0, "kyxAudio_SetProfilerPort failed");
  require(FLAT(kyxAudio_SetProfilerEnabled)(made().flat, 1) == 0, "kyxAudio_SetProfilerEnabled failed");
  enterFlatSpatializing(library);
}

// The flat context's propagation over a room, with an update in flight.
void enterFlatPropagation(const platform::DynamicLibrary& library, std::uint32_t model) {
  Made& m = made();
  require(FLAT(kyxAudio_CreateAudioGeometry)(m.flat, &m.flatGeometry) == 0, "kyxAudio_CreateAudioGeometry failed");
  const Room room(4);
  const kyxAudioMeshGroup group{0, room.triangleCount(), 0, nullptr};
  require(FLAT(kyxAudio_AudioGeometryUploadMeshArrays)(m.flatGeometry, room.vertices.data(), 0, room.vertexCount(),
                                                       4 * sizeof(float), KYX_AUDIO_SCALAR_FLOAT32,
                                                       room.triangles.data(), 0, room.triangles.size(),
                                                       KYX_AUDIO_SCALAR_UINT32, &group, 1) == 0,
          "kyxAudio_AudioGeometryUploadMeshArrays failed");
  require(FLAT(kyxAudio_SetReflectionModel)(m.flat, model) == 0, "kyxAudio_SetReflectionModel failed");
  // Host vectors look along -z: the room's inside lies at z from 0 to -3.
  require(FLAT(kyxAudio_SetListenerVectors)(m.flat, 5.0f, 3.5f, -1.5f, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f) == 0,
          "kyxAudio_SetListenerVectors failed");
  for (int voice = 0; voice < 4; ++voice)
    require(FLAT(kyxAudio_SetAudioSourcePos)(m.flat, voice, 1.0f + 2.0f * float(voice), 5.5f, -1.5f) == 0,
            "kyxAudio_SetAudioSourcePos failed");
  spatialize(library, 4);
  m.roomUpdate = FLAT(kyxAudio_UpdateRoomModelAsync);
  m.destroyFlatGeometry = FLAT(kyxAudio_DestroyAudioGeometry);
  m.destroyFlat = FLAT(kyxAudio_DestroyContext);
  require(m.roomUpdate(m.flat, 0, 0) == 0, "kyxAudio_UpdateRoomModelAsync failed");
}

void enterFlatModel2(const platform::DynamicLibrary& library) { enterFlatPropagation(library, 2); }
void enterFlatModel3(const platform::DynamicLibrary& library) { enterFlatPropagation(library, 3); }

// A frame of the host: a block rendered, then the room model updated.
void busyFlatPropagation(const platform::DynamicLibrary& library) {
  spatialize(library, 1);
  require(made().roomUpdate(made().flat, 0, 0) == 0, "kyxAudio_UpdateRoomModelAsync failed");
}

// An object-API context with its pools running, tracing threads, and one scene in a
// room of the given detail.
void makeScene(const platform::DynamicLibrary& library, float tracingThreads, std::uint32_t detail) {
  Made& m = made();
  kyxAudioContextConfiguration configuration;
  require(OBJECTS(kyxAudio_InitializeContextConfiguration)(&configuration) == 0,
          "kyxAudio_InitializeContextConfiguration failed");
  require(OBJECTS(kyxAudio_CreateContext2)(&m.objects, &configuration) == 0, "kyxAudio_CreateContext2 failed");
  require(OBJECTS(kyxAudio_ContextSetPropertyf)(m.objects, 1, tracingThreads) == 0,
          "kyxAudio_ContextSetPropertyf failed");
  require(OBJECTS(kyxAudio_CreateScene)(m.objects, &m.scene, nullptr) == 0, "kyxAudio_CreateScene failed");
  require(OBJECTS(kyxAudio_CreateGeometry)(m.objects, KYX_AUDIO_GEOMETRY_MESH, &m.room) == 0,
          "kyxAudio_CreateGeometry failed");
  const Room room(detail);
  const kyxAudioMeshGroup group{0, room.triangleCount(), 0, nullptr};
  require(OBJECTS(kyxAudio_GeometryUploadMeshArrays)(m.room, room.vertices.data(), 0, room.vertexCount(),
                                                      4 * sizeof(float), KYX_AUDIO_SCALAR_FLOAT32,
                                                      room.triangles.data(), 0, room.triangles.size(),
                                                      KYX_AUDIO_SCALAR_UINT32, &group, 1, nullptr) == 0,
          "kyxAudio_GeometryUploadMeshArrays failed");
  kyxAudioObject_* object = nullptr;
  require(OBJECTS(kyxAudio_CreateObject)(m.objects, &object, nullptr) == 0, "kyxAudio_CreateObject failed");
  require(OBJECTS(kyxAudio_ObjectSetGeometry)(object, m.room) == 0, "kyxAudio_ObjectSetGeometry failed");
  require(OBJECTS(kyxAudio_SceneAddObject)(m.scene, object) == 0, "kyxAudio_SceneAddObject failed");
  m.sceneUpdate = OBJECTS(kyxAudio_SceneUpdateAsync);
  m.sceneFinish = OBJECTS(kyxAudio_SceneFinishUpdate);
}

// Listeners and sources spread over the room, tracing the given share of the rays,
// then a traced update started.
void enterTracedScene(const platform::DynamicLibrary& library, int listeners, int sources, float quality) {
  makeScene(library, 4, 2);
  Made& m = made();
  const auto place = [](float x, float y) {
    return std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 1.5f, 1};
  };
  // First-order ambisonic listeners: no HRTF to prepare for each, so that a context
  // is quick to make and destroy also under the sanitizers.
  kyxAudioListenerConfiguration ambisonic;
  require(OBJECTS(kyxAudio_InitializeListenerConfiguration)(&ambisonic) == 0,
          "kyxAudio_InitializeListenerConfiguration failed");
  ambisonic.layout = {7, 4};
  for (int i = 0; i < listeners; ++i) {
    kyxAudioListener_* listener = nullptr;
    require(OBJECTS(kyxAudio_CreateListener)(m.objects, &listener, &ambisonic) == 0, "kyxAudio_CreateListener failed");
    const auto at = place(1.0f + float(i % 4) * 2.5f, 1.5f + float(i / 4) * 3.0f);
    require(OBJECTS(kyxAudio_ListenerSetTransform)(listener, at.data()) == 0, "kyxAudio_ListenerSetTransform failed");
    require(OBJECTS(kyxAudio_ListenerSetPropertyf)(listener, 9, quality) == 0, "kyxAudio_ListenerSetPropertyf failed");
    require(OBJECTS(kyxAudio_SceneAddListener)(m.scene, listener) == 0, "kyxAudio_SceneAddListener failed");
  }
  for (int i = 0; i < sources; ++i) {
    kyxAudioSource2_* source = nullptr;
    require(OBJECTS(kyxAudio_CreateSource)(m.objects, &source, nullptr) == 0, "kyxAudio_CreateSource failed");
    const auto at = place(1.5f + float(i) * 2.0f, 5.5f);
    require(OBJECTS(kyxAudio_SourceSetTransform)(source, at.data()) == 0, "kyxAudio_SourceSetTransform failed");
    require(OBJECTS(kyxAudio_SceneAddSource)(m.scene, source) == 0, "kyxAudio_SceneAddSource failed");
  }
  require(m.sceneUpdate(m.scene, 0.05f) == 0, "kyxAudio_SceneUpdateAsync failed");
}

// A tenth of the rays: an update still takes tens of milliseconds.
void enterTraced4x4(const platform::DynamicLibrary& library) { enterTracedScene(library, 4, 4, 0.1f); }
void enterTraced8Listeners(const platform::DynamicLibrary& library) { enterTracedScene(library, 8, 4, 0.1f); }

// A frame of the host: the next update, light or full.
void busyTracedScene(const platform::DynamicLibrary&) {
  require(made().sceneUpdate(made().scene, 0.05f) == 0, "kyxAudio_SceneUpdateAsync failed");
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The host's own exit handler makes one more update and waits for it (until the host
// shut the library down).
void lastUpdateAtExit() {
  Made& m = made();
  if (m.scene == nullptr) return;
  m.sceneUpdate(m.scene, 0.05f);
  m.sceneFinish(m.scene);
}

// The exit handler waits for the update in flight: a smaller scene, so that the process
// ends in time also under the sanitizers.
void enterExitHandlerUpdates(const platform::DynamicLibrary& library) {
  enterTracedScene(library, 2, 2, 0.05f);
  static const bool registered = std::atexit(lastUpdateAtExit) == 0;
  require(registered, "atexit failed");
}

// A static of the host whose destructor makes one last room-model update and destroys
// the geometry and the context (unless the host shut the library down first).
struct LastCallsOnDestruction {
  ~LastCallsOnDestruction() {
    Made& m = made();
    if (m.flat == nullptr || m.roomUpdate == nullptr) return;
    m.roomUpdate(m.flat, 0, 0);
    m.destroyFlatGeometry(m.flatGeometry);
    m.destroyFlat(m.flat);
    m.flat = nullptr;
    m.flatGeometry = nullptr;
  }
};

void enterStaticDestructorDestroys(const platform::DynamicLibrary& library) {
  enterFlatModel3(library);
  static LastCallsOnDestruction lastCalls;
}

template <class Work>
void runOnHostThread(Work work) {
  Made& m = made();
  m.stopHostThread = false;
  m.hostThreadRuns = true;
  std::thread([work, &m] {
    work();
    m.hostThreadRuns = false;
  }).detach();
}

// A scene impulse-response computation on a host thread; the host cancels it through
// the progress callback before it shuts down.
void enterSceneIRComputing(const platform::DynamicLibrary& library) {
  makeScene(library, 4, 2);
  Made& m = made();
  require(OBJECTS(kyxAudio_CreateSceneIR)(&m.sceneIR) == 0, "kyxAudio_CreateSceneIR failed");
  require(OBJECTS(kyxAudio_InitializeSceneIRParameters)(&m.sceneIRParameters) == 0,
          "kyxAudio_InitializeSceneIRParameters failed");
  m.sceneIRParameters.threadCount = 4;
  m.sceneIRParameters.userData = &m.stopHostThread;
  m.sceneIRParameters.progressCallback =
      hostCallback<decltype(m.sceneIRParameters.progressCallback)>("audio_scene_ir_progress");
  const auto compute = OBJECTS(kyxAudio_SceneIRCompute);
  runOnHostThread([compute, &m] { compute(m.sceneIR, m.scene, &m.sceneIRParameters); });
}

// The directory of the mesh files: removed by the host's shut-down, or by its exit
// handler when it never shut the library down.
void removeWriteDirectory() {
  std::error_code ignored;
  if (!made().writeDirectory.empty()) std::filesystem::remove_all(made().writeDirectory, ignored);
}

// A host thread writing the room's mesh and scene files, one after the other, until
// the host shuts down.
void enterMeshWriting(const platform::DynamicLibrary& library) {
  makeScene(library, 1, 40);
  Made& m = made();
  std::string pattern = (std::filesystem::temp_directory_path() / "lifecycle-audio-XXXXXX").string();
  require(mkdtemp(pattern.data()) != nullptr, "mkdtemp failed");
  m.writeDirectory = pattern;
  static const bool registered = std::atexit(removeWriteDirectory) == 0;
  require(registered, "atexit failed");
  const auto meshFile = OBJECTS(kyxAudio_GeometryWriteMeshFile);
  const auto meshObj = OBJECTS(kyxAudio_GeometryWriteMeshFileObj);
  const auto sceneFile = OBJECTS(kyxAudio_SceneWriteMeshFileInternal);
  const auto sceneObj = OBJECTS(kyxAudio_SceneWriteMeshFileObj);
  const std::string target = (m.writeDirectory / "room").string();
  runOnHostThread([=, &m] {
    while (!m.stopHostThread) {
      meshObj(m.room, target.c_str());
      meshFile(m.room, target.c_str());
      sceneObj(m.scene, target.c_str());
      sceneFile(m.scene, target.c_str());
    }
  });
}

void stop(const platform::DynamicLibrary& library) {
  Made& m = made();
  m.stopHostThread = true;
  require(pollUntil([&] { return !m.hostThreadRuns; }, std::chrono::seconds(8)), "the host's thread did not end");
  removeWriteDirectory();
  m.writeDirectory.clear();
  if (m.sceneIR) require(OBJECTS(kyxAudio_DestroySceneIR)(m.sceneIR) == 0, "kyxAudio_DestroySceneIR failed");
  m.sceneIR = nullptr;
  if (m.objects) require(OBJECTS(kyxAudio_DestroyContext2)(m.objects) == 0, "kyxAudio_DestroyContext2 failed");
  m.objects = nullptr;
  m.scene = nullptr;
  m.room = nullptr;
  if (m.flatGeometry)
    require(FLAT(kyxAudio_DestroyAudioGeometry)(m.flatGeometry) == 0, "kyxAudio_DestroyAudioGeometry failed");
  m.flatGeometry = nullptr;
  if (m.flat) FLAT(kyxAudio_DestroyContext)(m.flat);
  m.flat = nullptr;
}

constexpr LibraryState kStates[]{
    {"flat_spatializing", true, enterFlatSpatializing},
    {"profiler_on", true, enterProfilerOn},
    {"flat_propagation_model2", false, enterFlatModel2, busyFlatPropagation},
    {"flat_propagation_model3", false, enterFlatModel3, busyFlatPropagation},
    {"traced_update_4x4", false, enterTraced4x4, busyTracedScene},
    {"traced_update_8_listeners", false, enterTraced8Listeners, busyTracedScene},
    {"scene_ir_computing", false, enterSceneIRComputing},
    {"mesh_writing", false, enterMeshWriting},
    // The host's exit handler and static destructor call the library themselves: no
    // other host thread calls it meanwhile.
    {"exit_handler_updates", false, enterExitHandlerUpdates},
    {"static_destructor_destroys", false, enterStaticDestructorDestroys},
};

}  // namespace

extern const LibraryDriver kAudioDriver{"audio", nullptr, start, kStates, stop};

}  // namespace lifecycle
