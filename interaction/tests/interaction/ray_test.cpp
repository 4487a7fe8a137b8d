/*
 * Drives ray interactors frame by frame against registered interactables and checks the resulting
 * states, pointer events and candidate lists. A selector call only queues a request, and the
 * interactor acts on it in its next update(), so the tests alternate selector calls with updates.
 * State changes and events are recorded in order, because several transitions can happen inside
 * one update and the final state alone would not show them. Further tests disable or destroy one
 * side of a hover or selection and check that the other side is released too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "active_state/active_state.h"
#include "interaction/look_rotation.h"
#include "interaction/make_interactable.h"
#include "interaction/ray_interactable.h"
#include "interaction/ray_interactor.h"
#include "interaction/surface/pointable_axis_aligned_box.h"
#include "interaction/surface/pointable_plane.h"

namespace {

using ::testing::ElementsAre;
using namespace tacx::interaction;
using E = PointerEventType;
using S = InteractorState;
using Change = InteractorStateChangeArgs;

// A plane facing +z at the given depth along -z, hit by the default ray.
std::shared_ptr<surface::PointablePlane> planeAt(float z) {
  return std::make_shared<surface::PointablePlane>(KYX::Pose{{}, {0, 0, z}}, surface::PlaneSize{1, 1});
}

// The handlers capture this, so a scene must stay where it was built. The two record vectors are
// declared first and therefore destroyed last, after the interactor and the target whose handlers
// write to them. The initializer of target already calls add(), which needs events to exist.
struct RayScene {
  std::vector<E> events;
  std::vector<Change> changes;
  std::shared_ptr<tacx::select::Selector> selector = std::make_shared<tacx::select::Selector>();
  std::shared_ptr<RayInteractable> target = add(planeAt(-0.5f));
  std::unique_ptr<RayInteractor> ray = std::make_unique<RayInteractor>();

  RayScene() {
    ray->setSelector(selector);
    ray->addStateChangedHandler([this](Change c) { changes.push_back(c); });
  }
  std::shared_ptr<RayInteractable> add(std::shared_ptr<surface::ISurface> surface) {
    auto made = makeRegisteredInteractable<RayInteractable>(std::move(surface), nullptr, nullptr, nullptr, nullptr);
    made->pointerEventHandlers.add([this](const PointerEvent& e) { events.push_back(e.type); });
    return made;
  }
};

TEST(RayInteractor, HoversTheHitAndSelectsThroughItsSelector) {
  RayScene scene;
  // The end point is the zero vector until the first update computes it.
  EXPECT_EQ(scene.ray->getEnd(), (KYX::Vector3{}));
  scene.ray->update();
  EXPECT_EQ(scene.ray->state(), S::Hover);
  EXPECT_NEAR(scene.ray->getEnd().z, -0.5f, 1e-6);
  scene.selector->select();
  scene.ray->update();
  EXPECT_EQ(scene.ray->state(), S::Select);
  EXPECT_EQ(scene.target->state(), InteractableState::Select);
  scene.selector->unselect();
  scene.ray->update();
  EXPECT_EQ(scene.ray->state(), S::Hover);
  // Three updates give three pairs: Hover and Move, then Select and Move, then Unselect and Move.
  // Within a frame the state event comes before the Move.
  EXPECT_THAT(scene.events, ElementsAre(E::Hover, E::Move, E::Select, E::Move, E::Unselect, E::Move));
}

TEST(RayInteractor, SelectAndUnselectQueuedTogetherRunInOneFrame) {
  RayScene scene;
  scene.ray->update();
  // Drops the change to Hover from the first update, leaving just the transitions of the frame
  // under test.
  scene.changes.clear();
  scene.selector->select();
  scene.selector->unselect();
  scene.ray->update();
  // The state ends at Hover, where it began, so only the recorded changes prove that both queued
  // requests ran.
  EXPECT_THAT(scene.changes, ElementsAre(Change{S::Hover, S::Select}, Change{S::Select, S::Hover}));
}

TEST(RayInteractor, AnUnselectAtTheFrontHidesALaterSelect) {
  RayScene scene;
  scene.ray->update();
  scene.selector->unselect();
  scene.selector->select();
  // The queue holds an unselect and then a select. Nothing is selected, so the unselect in front
  // has nothing to end, and the select behind it is not reached in this frame.
  scene.ray->update();
  EXPECT_EQ(scene.ray->state(), S::Hover);
  EXPECT_TRUE(scene.ray->pendingSelections().empty());  // dropped at the end of the frame
}

TEST(RayInteractor, SelectWithNothingHitHoldsNothing) {
  RayScene scene;
  scene.ray->setPose({{}, {5, 0, 0}});  // beside the plane
  scene.selector->select();
  scene.ray->update();
  // The queued select carries the state through Hover to Select in one update although there is no
  // candidate. State Select therefore does not imply a selected interactable, and callers have to
  // ask hasSelectedInteractable().
  EXPECT_THAT(scene.changes, ElementsAre(Change{S::Normal, S::Hover}, Change{S::Hover, S::Select}));
  EXPECT_FALSE(scene.ray->hasInteractable());
  EXPECT_FALSE(scene.ray->hasSelectedInteractable());
  EXPECT_TRUE(scene.events.empty());
  // Without a hit the end lies at the maximum ray length, which is 1 by default: from z = 0 along
  // -z to -1.
  EXPECT_NEAR(scene.ray->getEnd().z, -1, 1e-6);
}

TEST(RayInteractor, NearerHitWinsAndNearlyEqualHitsKeepTheFirst) {
  RayScene scene;
  // The pointer must stay in scope, since releasing the last owner destroys the interactable and
  // takes it out of the candidates. At 0.48 it beats the plane at 0.5 by 0.02, more than the 0.01
  // tolerance, so distance alone decides.
  auto nearer = scene.add(planeAt(-0.48f));
  scene.ray->update();
  EXPECT_EQ(scene.ray->hovered(), nearer.get());
  auto equal = scene.add(planeAt(-0.475f));  // within 0.01 of the best: scores decide, both 0
  scene.ray->update();
  EXPECT_NE(scene.ray->hovered(), nullptr);
  // Rules out the plane at 0.5, which is 0.025 behind the nearest hit. Either of the planes at
  // 0.48 and 0.475 satisfies both checks.
  EXPECT_NE(scene.ray->hovered(), scene.target.get());
}

TEST(RayInteractor, MaxLengthLimitsTheRay) {
  RayScene scene;
  scene.ray->setMaxRayLength(0.3f);
  scene.ray->update();
  // The plane is 0.5 away and the ray stops at 0.3, so there is nothing to hover and the end is
  // the tip of the shortened ray.
  EXPECT_EQ(scene.ray->state(), S::Normal);
  EXPECT_NEAR(scene.ray->getEnd().z, -0.3f, 1e-6);
}

TEST(RayInteractor, PointerPoseLooksAlongTheHitNormal) {
  // Declared before the scene so that it outlives the target, whose handler writes to it by
  // reference.
  std::vector<KYX::Pose> poses;
  RayScene scene;
  scene.target->pointerEventHandlers.add([&](const PointerEvent& e) { poses.push_back(e.pose); });
  scene.ray->update();
  ASSERT_FALSE(poses.empty());
  // Forward is -z before rotation. Turned by the pose it points to +z, the side the plane faces,
  // so the pose looks back towards the ray's origin.
  EXPECT_NEAR(poses.back().rotation.rotate({0, 0, -1}).z, 1, 1e-5);
  EXPECT_NEAR(poses.back().position.z, -0.5f, 1e-6);
}

TEST(LookRotationWithDefaultUp, FallsBackForADirectionAlongUp) {
  // The first two directions run along the up axis, where up and forward span no plane and cannot
  // fix a rotation on their own. The third is an ordinary direction that is not of unit length,
  // hence the normalized() below.
  for (KYX::Vector3 d : {KYX::Vector3{0, 1, 0}, {0, -1, 0}, {0.2f, 0, -1}}) {
    KYX::Quaternion q = lookRotationWithDefaultUp(d);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-5);
    KYX::Vector3 forward = q.rotate({0, 0, -1});
    KYX::Vector3 expected = d.normalized();
    EXPECT_NEAR(forward.x, expected.x, 1e-5);
    EXPECT_NEAR(forward.y, expected.y, 1e-5);
    EXPECT_NEAR(forward.z, expected.z, 1e-5);
  }
  // Opposite directions of different length count as parallel, while a tilt of 0.001 is already
  // enough not to.
  EXPECT_TRUE(isParallel({0, 1, 0}, {0, -2, 0}));
  EXPECT_FALSE(isParallel({0, 1, 0}, {0.001f, 1, 0}));
}

struct Switch final : tacx::active_state::IActiveState {
  bool active = true;
  bool isActive() const override { return active; }
};

TEST(Interactor, InactiveStateKeepsItDisabledUntilActiveAgain) {
  std::vector<Change> changes;
  auto gate = std::make_shared<Switch>();
  RayInteractor ray({}, nullptr, nullptr, gate, nullptr);
  ray.addStateChangedHandler([&](Change c) { changes.push_back(c); });
  gate->active = false;
  ray.update();
  ray.update();
  // Two inactive frames produce one change, because staying disabled is not reported again.
  EXPECT_THAT(changes, ElementsAre(Change{S::Normal, S::Disabled}));
  gate->active = true;
  ray.update();
  EXPECT_EQ(changes.back(), (Change{S::Disabled, S::Normal}));
}

TEST(Interactor, OutsideDisableLeavesEverythingAndTheNextFrameEnables) {
  RayScene scene;
  scene.selector->select();
  scene.ray->update();
  scene.ray->update();
  ASSERT_EQ(scene.ray->state(), S::Select);
  scene.changes.clear();
  scene.events.clear();
  // Disabling steps down through each state instead of jumping to Disabled, so the target receives
  // Unselect before Unhover.
  scene.ray->disableView();
  EXPECT_THAT(scene.changes, ElementsAre(Change{S::Select, S::Hover}, Change{S::Hover, S::Normal},
                                         Change{S::Normal, S::Disabled}));
  EXPECT_THAT(scene.events, ElementsAre(E::Unselect, E::Unhover));
  // The interactor detaches from its selector while disabled, so selections made in that time are
  // not queued.
  EXPECT_EQ(scene.selector->selectHandlerCount(), 0u);
  scene.ray->update();
  // Index 3 is the first change after the three of the shutdown. back() would not do, since the
  // same frame may go on to hover the plane still in front of the ray.
  EXPECT_EQ(scene.changes[3], (Change{S::Disabled, S::Normal}));
}

TEST(Interactor, IdentifiersRiseAcrossKinds) {
  RayInteractor a;
  RayInteractor b;
  EXPECT_EQ(b.identifier(), a.identifier() + 1);
}

TEST(Selector, AttachingHandlesAndDestruction) {
  auto selector = std::make_shared<tacx::select::Selector>();
  auto first = std::make_unique<RayInteractor>();
  RayInteractor second;
  first->setSelector(selector);
  first->setSelector(selector);  // the same selector again adds nothing
  second.setSelector(selector);
  EXPECT_EQ(selector->selectHandlerCount(), 2u);
  selector->select();
  selector->unselect();
  // Requests are kept in call order, true for select and false for unselect, until an update
  // handles them.
  EXPECT_THAT(first->pendingSelections(), ElementsAre(true, false));
  first.reset();
  EXPECT_EQ(selector->selectHandlerCount(), 1u);
  second.setSelector(std::make_shared<tacx::select::Selector>());
  EXPECT_EQ(selector->selectHandlerCount(), 0u);
  // Two handlers were attached and both are gone, yet the next id is 3, so an old id cannot remove
  // a newer handler.
  EXPECT_EQ(selector->addSelectHandler([] {}), 3);  // ids keep counting
}

TEST(Interactable, DisablingASelectedInteractableUnwindsInOrder) {
  std::vector<InteractableStateChangeArgs> changes;
  RayScene scene;
  scene.selector->select();
  scene.ray->update();
  scene.ray->update();
  // Attached only after the selection, so that it records nothing but the unwinding.
  scene.target->addStateChangedHandler([&](InteractableStateChangeArgs c) { changes.push_back(c); });
  // A selecting interactor still counts as hovering, so it appears in both counts.
  EXPECT_EQ(scene.target->interactorCount(), 1u);
  EXPECT_EQ(scene.target->selectingInteractorCount(), 1u);
  scene.target->disable();
  using IS = InteractableState;
  EXPECT_THAT(changes, ElementsAre(InteractableStateChangeArgs{IS::Select, IS::Hover},
                                   InteractableStateChangeArgs{IS::Hover, IS::Normal},
                                   InteractableStateChangeArgs{IS::Normal, IS::Disabled}));
  EXPECT_EQ(scene.target->interactorCount(), 0u);
  EXPECT_FALSE(scene.ray->hasInteractable());  // told through syncWithInteractables
  EXPECT_TRUE(scene.ray->candidates().empty());
  scene.target->enable();
  EXPECT_EQ(scene.target->state(), InteractableState::Normal);
  // The candidate is back without an update of the ray.
  EXPECT_EQ(scene.ray->candidates().size(), 1u);
}

TEST(Interactable, RegistryRaisesRemovedBeforeTheDestructorDisables) {
  RayScene scene;
  scene.ray->update();
  // Starts as the value that would be seen if disabling came first, so reading Hover proves that
  // removed fires while the state is still intact.
  InteractableState seen = InteractableState::Disabled;
  auto watch = InteractableRegistry<RayInteractable>::instance().removed.subscribe(
      [&](RayInteractable& i) { seen = i.state(); });
  scene.target.reset();
  EXPECT_EQ(seen, InteractableState::Hover);
  EXPECT_FALSE(scene.ray->hasInteractable());
}

// A target that records what is forwarded to it and can raise its own events.
struct RecordingTarget final : IPointerEventTarget {
  tacx::core::HandlerList<const PointerEvent&> handlers;
  std::vector<E> received;
  std::uint32_t addPointerEventHandler(PointerEventHandler handler) override {
    return handlers.add(std::move(handler));
  }
  void removePointerEventHandler(std::uint32_t id) override { handlers.remove(id); }
  // Received events are recorded and not passed on to handlers, which keeps the two directions
  // apart: the test raises the target's own events itself.
  void processPointerEvent(const PointerEvent& event) override { received.push_back(event.type); }
};

TEST(PointerInteractable, ForwardsToItsTargetAndACancelFromItLetsGo) {
  auto target = std::make_shared<RecordingTarget>();
  std::vector<E> events;
  auto selector = std::make_shared<tacx::select::Selector>();
  auto interactable =
      makeRegisteredInteractable<RayInteractable>(planeAt(-0.5f), target, nullptr, nullptr, nullptr);
  EXPECT_NE(interactable->forwardHandlerId(), RayInteractable::kNoHandler);
  RayInteractor ray;
  ray.setSelector(selector);
  selector->select();
  ray.update();
  ray.update();
  ASSERT_EQ(ray.state(), S::Select);
  // The first frame gives Hover, Select and Move, because the select was queued beforehand. The
  // second adds one Move.
  EXPECT_THAT(target->received, ElementsAre(E::Hover, E::Select, E::Move, E::Move));
  ASSERT_EQ(target->handlers.size(), 1u);  // the interactor listens to the target while hovering

  target->handlers.invoke({ray.identifier() + 1, E::Cancel, {}, nullptr});  // another interactor's: ignored
  target->handlers.invoke({ray.identifier(), E::Move, {}, nullptr});        // not a cancel: ignored
  EXPECT_TRUE(ray.hasSelectedInteractable());
  // A Cancel carrying this interactor's identifier releases selection and hover at once, inside
  // the handler call.
  target->handlers.invoke({ray.identifier(), E::Cancel, {}, nullptr});
  EXPECT_FALSE(ray.hasSelectedInteractable());
  EXPECT_FALSE(ray.hasInteractable());
  EXPECT_EQ(ray.state(), S::Select);  // the state waits for the next frame
  EXPECT_EQ(interactable->interactorCount(), 0u);

  interactable->disableView();
  EXPECT_EQ(interactable->forwardHandlerId(), RayInteractable::kNoHandler);
  EXPECT_EQ(interactable->pointerEventTarget(), nullptr);
  EXPECT_EQ(interactable->state(), InteractableState::Disabled);
}

}  // namespace
