#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The entity headers come before the glTF headers (see the render component's sources).
#include "entity_fixture.h"

#include "assets/gltf/gltf_item_collection.h"
#include "default_archive_entries.h"
#include "entities/controller/controller.h"
#include "entities/model_component.h"
#include "tracking/input/pose_provider_component.h"
#include "loading/specification/manifest_assets.h"
#include "entities/render/render_component.h"

namespace {

using avatar::controller::ControllerComponent;
using render_test::archiveEntry;
using render_test::Bytes;

// The default archive's manifest, loading its models as parsed GLBs that arrive with
// the next frame. The host declares them ready to render as soon as they arrive.
class ArchiveManifest final : public asset::specification::IManifest {
 public:
  ArchiveManifest() {
    const Bytes manifest = archiveEntry("Manifest_Avatar2.json");
    assets_.apply(std::string_view(reinterpret_cast<const char*>(manifest.data()), manifest.size()), "archive");
  }

  std::int32_t pendingCount() const override { return 0; }
  bool isReady() const override { return true; }
  bool loadManifest(std::string_view) override { return false; }
  const asset::specification::AssetEntries& assetEntries(std::string_view name) const override {
    return assets_.entries(name);
  }
  bool loadByName(std::string_view name, loading::LoadCallback callback, const loading::LoadInfo& info, bool) override {
    const std::string uri = assetUri(name);
    const std::string prefix = "zip://";
    std::shared_ptr<asset::GltfItemCollection> collection;
    if (uri.starts_with(prefix)) {
      const Bytes glb = archiveEntry(uri.substr(prefix.size()));
      collection = asset::loadGltfItemCollection(name, glb.data(), glb.size(), false, {1, 1, 1}, &ids_, info);
      if (collection) collection->setReadyToRender();
    }
    ++loads;
    arriving_.push_back([=] { callback(uri, collection, info); });
    return true;
  }
  // Hands the loads asked for so far to their callbacks.
  void deliver() {
    for (const auto& arrive : std::exchange(arriving_, {})) arrive();
  }
  bool loadByNameForEntity(std::string_view, const loading::LoadInfo&) override { return false; }
  void withAssetNames(asset::specification::AssetNamesCallback callback) override { callback(assets_.names()); }
  std::string assetValue(std::string_view name, std::string_view key) const override {
    return assets_.value(name, key);
  }
  std::string assetUri(std::string_view name) const override { return assets_.value(name, "latest_uri"); }
  std::string assetZipUri(std::string_view name) const override { return assets_.value(name, "zip_uri"); }

  int loads = 0;

 private:
  asset::specification::ManifestAssets assets_;
  asset::AssetIdCounter ids_;
  std::vector<std::function<void()>> arriving_;
};

// The host's body tracking: which hands hold a controller, and its type.
struct TrackingStub {
  bool answer = true;
  std::array<std::uint8_t, 2> held{0, 0};
  std::int32_t type = -1;

  static bool state(kyxAvatar2TrackingState* state, void* context) {
    const auto* self = static_cast<TrackingStub*>(context);
    state->controllerActive[0] = self->held[0];
    state->controllerActive[1] = self->held[1];
    state->input.controllerType = self->type;
    return self->answer;
  }
};

class DefaultControllers : public EntityFixture {
 protected:
  static constexpr std::uint32_t kFeatures = kyxAvatar2EntityFeature_ControllerModels |
                                             kyxAvatar2EntityFeature_Rendering_Prims |
                                             kyxAvatar2EntityFeature_Rendering_SkinningMatrices;

  // The entities go first: their components leave the services of this fixture.
  ~DefaultControllers() override {
    for (avatar::Entity* entity : liveEntities()) entity->destroy();
  }

  avatar::Entity& trackedEntity() {
    kyxAvatar2EntityCreateInfo info{};
    info.features = kFeatures;
    info.lodFlags = 0x1F;
    info.manifestationFlags = 0x1F;
    info.viewFlags = 0x1;
    avatar::Entity& entity = create(info);
    const kyxAvatar2TrackingDataContext record{&tracking, &TrackingStub::state, nullptr, nullptr};
    input_.setBodyTrackingContext(entity, &record);
    return entity;
  }

  // One frame in the system's order: input, controllers, render. The entity module
  // knows the loaded controller models as the running system's controller service does.
  void frame() {
    archive.deliver();
    input_.update(0.016f);
    for (const auto& [uri, model] : controller.loadedModels()) controllers.models.insert(model.get());
    controller.update(0.016f);
    render_.update(0.016f);
  }

  // The controller model of the type in the entity's models, or null.
  const entities::ModelEntry* modelOf(const avatar::Entity& entity, std::int32_t type) {
    const auto found = controller.modelsByType().find(type);
    if (found == controller.modelsByType().end()) return nullptr;
    const auto& models = *entity.getComponent<entities::ModelComponent>();
    for (std::uint32_t i = 0; i < models.modelCount(); ++i)
      if (models.model(i).collection() == found->second) return &models.model(i);
    return nullptr;
  }

  // The names of the visible mesh nodes the host is told to draw.
  static std::vector<std::string> drawn(const avatar::Entity& entity) {
    const kyxAvatar2RenderState& state = entity.getComponent<avatar::render::Component>()->renderState();
    std::vector<std::string> names;
    const auto& models = *entity.getComponent<entities::ModelComponent>();
    for (std::uint32_t m = 0; m < models.modelCount(); ++m) {
      const auto& nodes = models.model(m).collection()->getNodes();
      for (std::uint32_t n = 0; n < nodes.size(); ++n)
        if (std::find(state.visibleNodeIds, state.visibleNodeIds + state.visibleNodeCount, nodes[n]->assetId()) !=
            state.visibleNodeIds + state.visibleNodeCount)
          names.push_back(nodes[n]->name());
    }
    return names;
  }

  ArchiveManifest archive;
  avatar::controller::Controller controller{archive};
  TrackingStub tracking;
};

// The archive's controller models come with the manifest keys that split them in two
// halves, each following the avatar's wrist of its side.
TEST_F(DefaultControllers, EveryTypeHasAModelWithTwoHalves) {
  for (const char* name : {"controller_brunt", "controller_palmet", "controller_merrow", "controller_skarden"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(archive.assetValue(name, "left_dst_node"), "LeftHandWrist_jnt");
    EXPECT_EQ(archive.assetValue(name, "right_dst_node"), "RightHandWrist_jnt");
    EXPECT_FALSE(archive.assetValue(name, "left_src_nodes").empty());
    EXPECT_FALSE(archive.assetValue(name, "right_src_nodes").empty());
  }
}

// The tracking stub reports a controller in one hand, then the other, then another type
// in both, then nothing: each hand shows the half it holds and hides it again.
TEST_F(DefaultControllers, ModelsShowAndHidePerHandAsTrackingReportsControllers) {
  avatar::Entity& entity = trackedEntity();
  auto& component = *entity.getComponent<ControllerComponent>();
  tracking.held = {1, 0};
  tracking.type = 0;
  frame();  // asks for the model
  EXPECT_EQ(archive.loads, 1);
  EXPECT_FALSE(component.isShown(ControllerComponent::Left));
  frame();  // it arrives: attached, prepared and shown
  EXPECT_EQ(component.shownType(ControllerComponent::Left), 0);
  EXPECT_FALSE(component.isShown(ControllerComponent::Right));
  const entities::ModelEntry* brunt = modelOf(entity, 0);
  ASSERT_NE(brunt, nullptr);
  const std::int32_t left = brunt->findNode("LeftHandWrist_jnt");
  const std::int32_t right = brunt->findNode("RightHandWrist_jnt");
  ASSERT_GE(left, 0);
  ASSERT_GE(right, 0);
  EXPECT_EQ(brunt->attachIndex(static_cast<std::uint32_t>(left)), left);
  EXPECT_EQ(drawn(entity), std::vector<std::string>{"brunt_left"});

  tracking.held = {0, 1};
  frame();
  EXPECT_FALSE(component.isShown(ControllerComponent::Left));
  EXPECT_EQ(component.shownType(ControllerComponent::Right), 0);
  EXPECT_EQ(drawn(entity), std::vector<std::string>{"brunt_right"});

  tracking.held = {1, 1};
  tracking.type = 2;
  frame();
  frame();
  EXPECT_EQ(component.shownType(ControllerComponent::Left), 2);
  EXPECT_EQ(component.shownType(ControllerComponent::Right), 2);
  EXPECT_EQ(drawn(entity), (std::vector<std::string>{"merrow_left", "merrow_right"}));
  EXPECT_EQ(archive.loads, 2);

  tracking.answer = false;
  frame();
  EXPECT_FALSE(component.isShown(ControllerComponent::Left));
  EXPECT_FALSE(component.isShown(ControllerComponent::Right));
  EXPECT_TRUE(drawn(entity).empty());
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("Could not find node"), std::string::npos) << line.text;
}

}  // namespace
