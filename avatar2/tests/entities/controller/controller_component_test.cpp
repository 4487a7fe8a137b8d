/*
 * Simulates a host that reports held controllers and checks which models, node halves and events
 * the controller service produces. A test sets the fixture's tracking, calls frame, and then reads
 * the component's shown type, the enabled nodes and the recorded events. Models are registered by
 * hand through the controller's own tables, so a test decides which types have a name, a URI, a
 * loaded model or side nodes. Event handlers write into the fixture, which therefore has to
 * destroy its entities and unsubscribe before its members go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entity_fixture.h"
#include "model_fixture.h"
#include "entities/controller/controller.h"
#include "entities/controller/controller_events.h"
#include "entities/model_component.h"
#include "tracking/input/pose_provider_component.h"

namespace {

using avatar::controller::ControllerComponent;
namespace controller_events = avatar::controller::events;

// The host's body tracking: which sides hold a controller, and its type.
struct Tracking {
  // The defaults describe a host that answers but reports no controller in either hand and no type
  // (-1).
  bool answer = true;
  std::uint8_t left = 0;
  std::uint8_t right = 0;
  std::int32_t type = -1;

  // The context is the Tracking object itself. The fields are filled in even when answer is false,
  // so the return value alone tells the caller that there is no tracking data.
  static bool state(kyxAvatar2TrackingState* state, void* context) {
    const auto* self = static_cast<Tracking*>(context);
    state->controllerActive[0] = self->left;
    state->controllerActive[1] = self->right;
    state->input.controllerType = self->type;
    return self->answer;
  }
};

// One event as the test saw it: its name and the sides and types it carried.
struct Seen {
  std::string name;
  // Show and hide events store side and type; a type change stores side, previous type and new
  // type. Side 0 is left and 1 is right.
  std::vector<std::int32_t> fields;
  bool operator==(const Seen&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failed comparison prints a
// name and numbers instead of raw bytes.
void PrintTo(const Seen& seen, std::ostream* os) {
  *os << seen.name;
  for (std::int32_t f : seen.fields) *os << ' ' << f;
}

class ControllerComponentTest : public EntityFixture {
 protected:
  static constexpr const char* kUri = "builtin://controller_palmet.glb";

  ControllerComponentTest() {
    watch<controller_events::ControllerInfo>("OnShowControllers",
                                             [](const auto& p) { return std::vector<std::int32_t>{p.side, p.controllerType}; });
    watch<controller_events::ControllerInfo>("OnHideControllers",
                                             [](const auto& p) { return std::vector<std::int32_t>{p.side, p.controllerType}; });
    watch<controller_events::ControllerTypeChangedInfo>("OnControllerTypeChange", [](const auto& p) {
      return std::vector<std::int32_t>{p.side, p.previousType, p.newType};
    });
  }
  // The entities go first: their components leave the services of this fixture.
  ~ControllerComponentTest() override {
    for (avatar::Entity* entity : liveEntities()) entity->destroy();
    // The handlers capture this fixture and append to seen, so they must be detached while it is
    // still whole.
    for (auto& subscription : subscriptions_) subscription.unsubscribe();
  }

  // Payload must be the type the named event really carries; fields turns it into the integers
  // that are compared. Both name and fields are captured by value because the handler runs long
  // after this call has returned.
  template <class Payload, class Fields>
  void watch(const std::string& name, Fields fields) {
    subscriptions_.push_back(events::EventDeclaration(name, controller_events::kPayloadType)
                                 .subscribeFunction<Payload>([this, name, fields](events::EventId, const Payload& p) {
                                   seen.push_back({name, fields(p)});
                                 }));
    subscriptions_.back().subscribe();
  }

  // An entity that shows controllers, tracked by the test's host.
  avatar::Entity& trackedEntity() {
    avatar::Entity& entity = create(kyxAvatar2EntityFeature_ControllerModels);
    // The record points at the fixture's tracking member, so a test changes what the host reports
    // by assigning to it, even after the entity exists.
    const kyxAvatar2TrackingDataContext record{&tracking, &Tracking::state, nullptr, nullptr};
    input.setBodyTrackingContext(entity, &record);
    return entity;
  }

  // A loaded model for the type whose nodes 1 and 2 are its left half and 3 its right.
  std::shared_ptr<asset::ItemCollection> loadedModel(std::int32_t type) {
    const std::string uri = "builtin://controller_" + std::to_string(type) + ".glb";
    // Each entry is a name and its parent's index: left is node 1 with left_child (2) below it,
    // and right is node 3.
    auto model = model_test::nodes(uri, {{"root"}, {"left", 0}, {"left_child", 1}, {"right", 0}});
    controller.assetUris()[type] = uri;
    controller.assetNames()[type] = "controller_" + std::to_string(type);
    controller.onAssetLoaded(uri, model);
    // The outer index is the side, so nodes 1 and 2 go to side 0 and node 3 to side 1.
    controller.sideNodes()[type] = {{{1, 2}, {3}}};
    return model;
  }

  // Clearing seen first means that a test sees the events of the latest frame only. Input is
  // updated before the controller so that the controller works from this frame's tracking.
  void frame() {
    seen.clear();
    input.update(0.016f);
    controller.update(0.016f);
  }

  // Node 0, the root, is left out, so element 0 is node 1; for loadedModel the three flags are
  // left, left_child and right. A model that is not attached gives an empty list, so three false
  // values also prove that it is still attached.
  static std::vector<bool> enabled(const avatar::Entity& entity, const asset::ItemCollection& model) {
    const auto* models = entity.getComponent<entities::ModelComponent>();
    for (std::uint32_t i = 0; i < models->modelCount(); ++i) {
      const entities::ModelEntry& entry = models->model(i);
      if (entry.collection().get() != &model) continue;
      std::vector<bool> out;
      for (std::uint32_t node = 1; node < entry.nodeCount(); ++node) out.push_back(entry.isNodeEnabled(node));
      return out;
    }
    return {};
  }

  static std::uint32_t modelCount(const avatar::Entity& entity) {
    return entity.getComponent<entities::ModelComponent>()->modelCount();
  }

  // The controller is constructed from the manifest, so the manifest has to be declared before it.
  asset::specification::Manifest manifest;
  input::Input input;
  avatar::controller::Controller controller{manifest};
  Tracking tracking;
  std::vector<Seen> seen;

 private:
  std::vector<events::EventSubscription> subscriptions_;
};

TEST_F(ControllerComponentTest, OnlyEntitiesAskingForControllersGetAComponent) {
  avatar::Entity& plain = create(0);
  avatar::Entity& asking = create(kyxAvatar2EntityFeature_ControllerModels);
  EXPECT_EQ(plain.getComponent<ControllerComponent>(), nullptr);
  ControllerComponent* component = asking.getComponent<ControllerComponent>();
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(controller.components().count(component), 1u);
  EXPECT_FALSE(component->isShown(ControllerComponent::Left));
  EXPECT_FALSE(component->isShown(ControllerComponent::Right));
  asking.destroy();
  // Destroying the entity takes its component out of the service's set, so the component pointer
  // must not be used from here on.
  EXPECT_TRUE(controller.components().empty());
}

// Both hands want type 1: the model is attached once; the first side hides the other
// half and shows its own, the second then shows its half.
TEST_F(ControllerComponentTest, BothSidesShareOneAttachedModel) {
  avatar::Entity& entity = trackedEntity();
  const auto model = loadedModel(1);
  tracking = {true, 1, 1, 1};
  frame();
  auto& component = *entity.getComponent<ControllerComponent>();
  EXPECT_EQ(component.shownType(ControllerComponent::Left), 1);
  EXPECT_EQ(component.shownType(ControllerComponent::Right), 1);
  EXPECT_EQ(modelCount(entity), 1u);
  EXPECT_TRUE(controller.isControllerCollection(*model));
  EXPECT_EQ(enabled(entity, *model), (std::vector<bool>{true, true, true}));
  // The type in these events is the one the side showed before the change. Nothing was shown yet,
  // hence -1 here, while the hide events further down carry 1.
  EXPECT_EQ(seen, (std::vector<Seen>{{"OnHideControllers", {1, -1}},
                                     {"OnShowControllers", {0, -1}},
                                     {"OnShowControllers", {1, -1}}}));

  // Without tracking data both sides hide what they show.
  tracking.answer = false;
  frame();
  EXPECT_FALSE(component.isShown(ControllerComponent::Left));
  EXPECT_EQ(enabled(entity, *model), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(seen, (std::vector<Seen>{{"OnHideControllers", {0, 1}}, {"OnHideControllers", {1, 1}}}));
  // Once both sides are hidden, another frame without tracking has nothing to change and sends no
  // events.
  frame();
  EXPECT_TRUE(seen.empty());
}

TEST_F(ControllerComponentTest, AFlagWithoutATypeWantsNone) {
  avatar::Entity& entity = trackedEntity();
  // With a model for type 1 loaded, a missing model cannot be the reason that nothing is shown.
  loadedModel(1);
  tracking = {true, 1, 0, -1};
  frame();
  EXPECT_FALSE(entity.getComponent<ControllerComponent>()->isShown(ControllerComponent::Left));
  EXPECT_TRUE(seen.empty());
}

// Switching a hand to another attached type shows the new half and hides the old one.
TEST_F(ControllerComponentTest, SwitchingTypesInOneHandHidesTheOldModel) {
  avatar::Entity& entity = trackedEntity();
  const auto first = loadedModel(1);
  const auto third = loadedModel(3);
  // Type 3, then 1, then 3 again: by the third frame both models are attached, so the last switch
  // only has to change which nodes are enabled.
  tracking = {true, 1, 0, 3};
  frame();
  tracking.type = 1;
  frame();
  EXPECT_EQ(enabled(entity, *first)[0], true);
  tracking.type = 3;
  frame();
  EXPECT_EQ(entity.getComponent<ControllerComponent>()->shownType(ControllerComponent::Left), 3);
  // The change event carries side 0 and the types 1 and 3; the show event that follows still
  // carries the previous type, 1. The old half is hidden without a hide event.
  EXPECT_EQ(seen, (std::vector<Seen>{{"OnControllerTypeChange", {0, 1, 3}}, {"OnShowControllers", {0, 1}}}));
  EXPECT_EQ(enabled(entity, *third)[0], true);
  EXPECT_EQ(enabled(entity, *first), (std::vector<bool>{false, false, false}));
}

TEST_F(ControllerComponentTest, ATypeWithoutAssetNameIsNeverShownAndWarnedOnce) {
  avatar::Entity& entity = trackedEntity();
  tracking = {true, 1, 0, 7};
  frame();
  frame();
  EXPECT_FALSE(entity.getComponent<ControllerComponent>()->isShown(ControllerComponent::Left));
  // The failed lookup leaves this marker in the URI table, and the second frame adds no further
  // warning. frame clears seen but not the log, so the count covers both frames.
  EXPECT_EQ(controller.assetUris()[7], "unknown");
  int warnings = 0;
  for (const auto& line : log.lines())
    if (line.text.find("Missing asset name for controller type 7") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
}

TEST_F(ControllerComponentTest, AModelNotYetLoadedIsWaitedFor) {
  avatar::Entity& entity = trackedEntity();
  controller.assetUris()[2] = "builtin://controller_merrow.glb";
  tracking = {true, 0, 1, 2};
  frame();
  EXPECT_FALSE(entity.getComponent<ControllerComponent>()->isShown(ControllerComponent::Right));
  controller.assetNames()[2] = "controller_merrow";
  // The load is reported under the URI entered for type 2. The model has only a root and the test
  // sets no side nodes, yet isShown becomes true: it reports the side's type, not visible nodes.
  controller.onAssetLoaded("builtin://controller_merrow.glb", model_test::nodes("m", {{"root"}}));
  frame();
  EXPECT_TRUE(entity.getComponent<ControllerComponent>()->isShown(ControllerComponent::Right));
}

}  // namespace
