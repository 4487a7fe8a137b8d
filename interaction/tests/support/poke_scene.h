#pragma once

#include <memory>
#include <vector>

#include "interaction/make_interactable.h"
#include "interaction/poke_interactable.h"
#include "interaction/poke_interactor.h"
#include "interaction/surface/clipped_plane_surface.h"
#include "support/manual_time.h"

namespace tacx::testing {

using interaction::InteractableState;
using interaction::InteractorState;
using interaction::PointerEventType;

// A 10 cm square button on the plane z = 0 facing +z, and a fingertip that the
// test walks along a path, one frame per position, with every pointer event the
// button receives recorded.
class PokeScene {
 public:
  explicit PokeScene(interaction::PokeInteractable::Config config = defaultConfig()) {
    button = addButton(std::move(config), {0, 0, 0});
    finger = std::make_unique<interaction::PokeInteractor>(nullptr, nullptr, nullptr, nullptr, time.provider());
  }

  static interaction::PokeInteractable::Config defaultConfig() { return {}; }

  std::shared_ptr<interaction::PokeInteractable> addButton(interaction::PokeInteractable::Config config,
                                                           KYX::Vector3 center) {
    auto plane = std::make_shared<interaction::surface::PointablePlane>(
        KYX::Pose{{}, center}, interaction::surface::PlaneSize{100, 100});
    std::vector<interaction::surface::ClippedPlaneSurface::ClipBox> boxes{{plane, {0, 0, 0}, {0.1f, 0.1f, 0.02f}}};
    auto patch = std::make_shared<interaction::surface::ClippedPlaneSurface>(plane, std::move(boxes));
    auto made = interaction::makeRegisteredInteractable<interaction::PokeInteractable>(std::move(config), patch,
                                                                                       nullptr);
    made->pointerEventHandlers.add([this](const interaction::PointerEvent& e) { events.push_back(e.type); });
    return made;
  }

  // One frame with the fingertip at (x, y, z); 10 ms pass.
  void frame(float z, float x = 0, float y = 0) {
    time.advance(0.01f);
    finger->setPointTransform({{}, {x, y, z}});
    finger->update();
  }

  std::vector<PointerEventType> takeEvents() { return std::exchange(events, {}); }

  // Declared so that the finger goes first and the record last.
  ManualTime time;
  std::vector<PointerEventType> events;
  std::shared_ptr<interaction::PokeInteractable> button;
  std::unique_ptr<interaction::PokeInteractor> finger;
};

}  // namespace tacx::testing
