/*
 * Runs one frame by calling the context's services in a fixed order on the calling thread, passing
 * the same frame time to those that take one. Event, task and asset work comes before entities and
 * input, and rendering comes after behavior and animation.
 */
#include "core/system_lifecycle.h"
#include "core/bridges.h"
#include "core/system_state.h"
#include "sdk/events/event_system.h"
#include "task_system/task_system.h"
#include "runtime_rig/rt_rig_facet.h"
#include "sdk/animation/animation.h"
#include "sdk/asset/asset_loader.h"
#include "sdk/asset/asset_manager.h"
#include "sdk/behavior_legacy/behavior.h"
#include "sdk/controller/controller.h"
#include "sdk/entity/entity_bridge.h"
#include "sdk/http_request/manager.h"
#include "sdk/importance/importance_controller.h"
#include "sdk/input/input.h"
#include "sdk/render/render.h"
#include "sdk/streaming/streaming.h"

namespace avatarSystem {

namespace {

// The facet offering I is the per-frame service F.
template <class F>
void updateFacet(const avatar::context::Context& context, float frameTime) {
  // The downcast is unchecked: the facet registered under F's interface_type must really be an F,
  // or the behavior is undefined.
  static_cast<F&>(context.getFacet<typename F::interface_type>()).update(frameTime);
}

}  // namespace

void update(float frameTime) {
  // A context must exist before this call, since the pointer is dereferenced without a check.
  avatar::context::Context& context = *getContext();
  context.getFacet<events::EventSystem_facetBridge>();
  (void)::events::update(frameTime);
  updateFacet<avatar::importance::ImportanceController>(context, frameTime);
  context.getFacet<avatar::task::ITaskSystem>().update(frameTime);
  asset_loader::updateNetworkStats();
  updateFacet<asset::AssetManager>(context, frameTime);
  context.getFacet<entity::Entity_facetBridge>();
  avatar::Entity::updateAll(frameTime);
  updateFacet<input::Input>(context, frameTime);
  updateFacet<avatar::controller::Controller>(context, frameTime);
  // The two streaming calls bracket behavior, animation and rendering, so keep those between them.
  // Their results are discarded, and a failure reported there does not stop the frame.
  auto& streaming = context.getFacet<avatar::streaming::IStreaming>();
  (void)avatar::streaming::toKyxAvatar2Result(streaming.preUpdate(frameTime));
  updateFacet<avatar::behavior_legacy::Behavior>(context, frameTime);
  updateFacet<animation::Animation>(context, frameTime);
  updateFacet<avatar::render::Render>(context, frameTime);
  (void)avatar::streaming::toKyxAvatar2Result(streaming.postUpdate(frameTime));
  // HTTP requests are updated here just when the context's info asks for it, after the other
  // services have run.
  if (context.info().httpPump) context.getFacet<avatar::http_request::IManager>().update();
}

}  // namespace avatarSystem
