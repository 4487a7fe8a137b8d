#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "testkit/glb_writer.h"
#include "testkit/temp_dir.h"

namespace {

constexpr int32_t kClientLoad = 6, kSuccess = 7;

// A document of one node showing a quad: one mesh of one primitive, two triangles.
testkit::GlbWriter quadModel() {
  testkit::GlbWriter writer;
  const std::vector<float> positions = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
  const int position = writer.addAccessor(positions, 5126, "VEC3", 3);
  writer.document()["accessors"][static_cast<size_t>(position)]["min"] = {-0.5, -0.5, 0.0};
  writer.document()["accessors"][static_cast<size_t>(position)]["max"] = {0.5, 0.5, 0.0};
  const std::vector<std::uint16_t> indices = {0, 1, 2, 0, 2, 3};
  const int index = writer.addAccessor(indices, 5123, "SCALAR", 1);
  nlohmann::json primitive = {{"attributes", {{"POSITION", position}}}, {"indices", index}, {"mode", 4}};
  writer.addMesh({{"name", "Body"}, {"primitives", nlohmann::json::array({primitive})}});
  writer.addNode({{"name", "Body"}, {"mesh", 0}});
  writer.addScene({0});
  return writer;
}

struct ModelCase {
  const char* name;
  std::function<void(testkit::GlbWriter&)> change;
};

// Changes of the quad after which nothing is a triangle: the host has nothing to get
// ready and is never told of the model, so the load ends without it.
const ModelCase kModelsWithoutTriangles[] = {
    {"points only", [](testkit::GlbWriter& w) { w.document()["meshes"][0]["primitives"][0]["mode"] = 0; }},
    {"lines only", [](testkit::GlbWriter& w) { w.document()["meshes"][0]["primitives"][0]["mode"] = 1; }},
    {"line strips and loops",
     [](testkit::GlbWriter& w) {
       auto& primitives = w.document()["meshes"][0]["primitives"];
       primitives[0]["mode"] = 3;
       primitives.push_back(primitives[0]);
       primitives[1]["mode"] = 2;
     }},
    {"no scenes and no meshes",
     [](testkit::GlbWriter& w) {
       for (const char* member : {"scenes", "scene", "meshes"}) w.document().erase(member);
       w.document()["nodes"][0].erase("mesh");
     }},
    {"no meshes",
     [](testkit::GlbWriter& w) {
       w.document().erase("meshes");
       w.document()["nodes"][0].erase("mesh");
     }},
    // The parser drops a primitive whose attributes are no object, and so the mesh.
    {"a mesh the parser drops",
     [](testkit::GlbWriter& w) { w.document()["meshes"][0]["primitives"][0]["attributes"] = 5; }},
};

// A host that only pumps updates (the runtime's workers do the tasks) and never says
// that a resource is ready to render.
class ModelsWithoutTriangles : public Avatar2Abi {
 protected:
  void SetUp() override {
    Avatar2Abi::SetUp();
    kyxAvatar2InitializeInfo info = defaultInfo();
    info.normalWorkerCount = 1;
    info.resourceCallback = &Avatar2Abi::onResource;
    info.resourceContext = &resources;
    ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
    kyxAvatar2EntityCreateInfo entityInfo{};
    entityInfo.features = kyxAvatar2EntityFeature_Rendering_Prims;
    ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Create)(&entityInfo, &entity), kyxAvatar2Result_Success);
  }

  // Starts loading the model from a file, then pumps.
  int32_t load(const testkit::GlbWriter& writer, bool untilResource = false) {
    const auto bytes = writer.bytes();
    fileName = "model" + std::to_string(++loads) + ".glb";
    const auto path = temp.write(fileName, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    loadUri(entity, ("file://" + path.string()).c_str());
    return pump(untilResource);
  }

  // Pumps updates until the request leaves the loading states (or, with
  // untilResource, the model's resource arrives) or 30 s pass; answers the request's
  // state.
  int32_t pump(bool untilResource) {
    auto requestInfo = AVATAR2_EXPORT(kyxAvatar2Asset_GetLoadRequestInfo);
    kyxAvatar2LoadRequestInfo info{};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
      EXPECT_EQ(update(1.0f / 60.0f), kyxAvatar2Result_Success);
      EXPECT_EQ(requestInfo(loadRequest, &info), kyxAvatar2Result_Success);
      if (info.state >= kSuccess || (untilResource && modelResource() != 0)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return info.state;
  }

  // The resource announced for the model last loaded, or 0 (start-up announces the
  // built-in models' resources too).
  kyxAvatar2ResourceId modelResource() {
    for (const kyxAvatar2ResourceId resource : resources) {
      char name[512] = {};
      if (AVATAR2_EXPORT(kyxAvatar2Asset_GetName)(resource, name, sizeof name) == kyxAvatar2Result_Success &&
          std::string_view(name).ends_with(fileName))
        return resource;
    }
    return 0;
  }

  testkit::TempDir temp;
  kyxAvatar2EntityId entity = 0;
  int loads = 0;
  std::string fileName;
};

TEST_F(ModelsWithoutTriangles, EndAndAGoodModelLoadsAfterThem) {
  for (const ModelCase& model : kModelsWithoutTriangles) {
    testkit::GlbWriter writer = quadModel();
    model.change(writer);
    const int32_t state = load(writer);
    EXPECT_EQ(state, kSuccess) << model.name;
    EXPECT_EQ(modelResource(), 0u) << model.name << ": a resource without primitives was announced";
  }

  ASSERT_EQ(load(quadModel(), true), kClientLoad);
  ASSERT_EQ(AVATAR2_EXPORT(kyxAvatar2Asset_ResourceReadyToRender)(modelResource()), kyxAvatar2Result_Success);
  EXPECT_EQ(pump(false), kSuccess);
}

}  // namespace
