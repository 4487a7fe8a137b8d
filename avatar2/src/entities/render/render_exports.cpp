/*
 * Exposes the render component's state to the host through C functions that turn each outcome into
 * a result code. Most exports pass through withRenderComponent, which finds the entity, checks the
 * output pointer and finds the component before running the export's own work. The batch export
 * makes these checks itself because it has two pointers to check. Component queries return a
 * RenderResult, which toResult translates, logging the sizes when a buffer is too small.
 */
#include <cstddef>

#include "core/entry_frame.h"
#include "kyxAvatar2/kyxAvatar2_Render.h"
#include "core/profiling/source_log.h"
#include "entities/entity_api.h"
#include "entities/render/render_component.h"

using avatar::render::RenderError;
using avatar::render::RenderErrorKind;
using avatar::render::RenderResult;

// The host reads these structures by their binary layout, so a changed size or a moved field must
// stop the build here instead of shifting the values the host reads.
static_assert(sizeof(kyxAvatar2Transform) == 40);
static_assert(sizeof(kyxAvatar2RenderState) == 80 && offsetof(kyxAvatar2RenderState, allNodeIds) == 56 &&
              offsetof(kyxAvatar2RenderState, visibleNodeCount) == 76);
// The offsets are checked as well as the size, since swapping two fields of equal size would leave
// the total of 184 unchanged.
static_assert(sizeof(kyxAvatar2PrimitiveRenderState) == 184 &&
              offsetof(kyxAvatar2PrimitiveRenderState, instanceTransform) == 52 &&
              offsetof(kyxAvatar2PrimitiveRenderState, nodeLocalTransforms) == 104 &&
              offsetof(kyxAvatar2PrimitiveRenderState, morphTargetCount) == 136 &&
              offsetof(kyxAvatar2PrimitiveRenderState, worldTransform) == 140);

namespace {

constexpr const char* kSource = "Render";

// The entity's render component; null after the "not found" message.
const avatar::render::Component* renderComponent(const avatar::Entity& entity, const char* exportName) {
  // Only logs and returns null; each caller chooses the result code, which is Unsupported in both
  // places that use it.
  const auto* component = entity.getComponent<avatar::render::Component>();
  if (component == nullptr) KYX_LOG_AS(logger::Level::Error, kSource, "%s: Render component not found.", exportName);
  return component;
}

// bufferSize serves only the BufferTooSmall message; exports without a caller-sized buffer pass 0.
kyxAvatar2Result toResult(const RenderResult& result, std::uint32_t bufferSize) {
  if (result) return kyxAvatar2Result_Success;
  const RenderError& error = result.error();
  // A missing render state and a primitive without morph targets both become NotFound, so the host
  // cannot tell them apart by the code, while a primitive without a skin gets Unsupported. The
  // switch has no default label, which lets compilers warn when a new kind is not handled.
  switch (error.kind) {
    case RenderErrorKind::IndexOutOfRange:
      return kyxAvatar2Result_IndexOutOfRange;
    case RenderErrorKind::RenderStateNotFound:
    case RenderErrorKind::NoMorphTargets:
      return kyxAvatar2Result_NotFound;
    case RenderErrorKind::NoSkin:
      return kyxAvatar2Result_Unsupported;
    case RenderErrorKind::BufferTooSmall:
      KYX_LOG_AS(logger::Level::Error, kSource, "Buffer size: %d is smaller than: %d", static_cast<int>(bufferSize),
                 static_cast<int>(error.needed));
      return kyxAvatar2Result_BufferTooSmall;
  }
  // Reached only for a kind value outside the enumerators above.
  return kyxAvatar2Result_Unknown;
}

// The entry frame, the entity, the output parameter and the render component, in that order.
template <class Work>
kyxAvatar2Result withRenderComponent(const char* exportName, kyxAvatar2EntityId id, const void* output,
                                     const char* outputName, Work&& work) {
  // The entity is looked up before the lambda runs, so work receives a live component and a
  // non-null output and need not check either.
  return entities::api::withEntity(exportName, id, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    // Comes before the component lookup, so a null output is reported as a bad parameter even for
    // an entity that has no render component.
    if (output == nullptr) return avatarSystem::badParameter(exportName, outputName);
    const avatar::render::Component* component = renderComponent(entity, exportName);
    if (component == nullptr) return kyxAvatar2Result_Unsupported;
    return work(*component);
  });
}

}  // namespace

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Render_QueryRenderState(kyxAvatar2EntityId entity,
                                                                             kyxAvatar2RenderState* state) {
  constexpr const char* kName = "kyxAvatar2Render_QueryRenderState";
  // The defaults are written before any check, so the host gets defined values even when the call
  // fails. The null test is needed here because withRenderComponent reports a null state only
  // later.
  if (state != nullptr) {
    *state = {};
    // Zeroing alone would leave an all-zero quaternion, which is no rotation, and a zero scale,
    // which collapses everything under the root. With w and the scale at 1 the root transform is
    // the identity.
    state->rootTransform.orientation.w = 1.0f;
    state->rootTransform.scale = {1.0f, 1.0f, 1.0f};
  }
  return withRenderComponent(kName, entity, state, "state", [&](const avatar::render::Component& component) {
    // Until the component has a valid state the host gets Pending together with the defaults
    // written above, and can ask again after a later update.
    if (!component.renderStateValid()) {
      KYX_LOG_AS(logger::Level::Warn, kSource, "%s: Render data pending.", kName);
      return kyxAvatar2Result_Pending;
    }
    *state = component.renderState();
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Render_GetPrimitiveRenderStateByIndex(
    kyxAvatar2EntityId entity, uint32_t index, kyxAvatar2PrimitiveRenderState* state) {
  constexpr const char* kName = "kyxAvatar2Render_GetPrimitiveRenderStateByIndex";
  return withRenderComponent(kName, entity, state, "state", [&](const avatar::render::Component& component) {
    // Only adds a message with both numbers; the result code comes from the component's query
    // below. With 3 render states, index 3 is logged and indices 0 to 2 are not.
    if (index >= component.getPrimitiveRenderStateCount()) {
      KYX_LOG_AS(logger::Level::Error, kSource, "index: %u is not less than the number of render states: %zu", index,
                 static_cast<std::size_t>(component.getPrimitiveRenderStateCount()));
    }
    return toResult(component.getPrimitiveRenderStateByIndex(index, *state), 0);
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Render_GetPrimitiveRenderStatesByIndex(
    kyxAvatar2EntityId entity, const uint32_t* primitiveRenderStateIndices, kyxAvatar2PrimitiveRenderState* states,
    uint32_t count) {
  constexpr const char* kName = "kyxAvatar2Render_GetPrimitiveRenderStatesByIndex";
  // Here both pointers are checked before the entity is looked up, so a null array with an unknown
  // entity gives the bad parameter result, whereas withRenderComponent looks up the entity first.
  // A null array is refused even when count is 0.
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    if (primitiveRenderStateIndices == nullptr) return avatarSystem::badParameter(kName, "primitiveRenderStateIndices");
    if (states == nullptr) return avatarSystem::badParameter(kName, "states");
    const avatar::Entity* found = entities::api::findEntity(entity);
    if (found == nullptr) return kyxAvatar2Result_InvalidEntity;
    const avatar::render::Component* component = renderComponent(*found, kName);
    if (component == nullptr) return kyxAvatar2Result_Unsupported;
    // count sets the length of the index span and nothing carries the length of states, so the
    // host must provide room for count records.
    return toResult(component->getPrimitiveRenderStatesByIndex({primitiveRenderStateIndices, count}, states), 0);
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Render_GetSkinTransforms(kyxAvatar2EntityId entity,
                                                                              uint32_t renderStateId,
                                                                              float* jointTransforms,
                                                                              uint32_t bufferSize,
                                                                              bool interleaveNormalMatrices) {
  // bufferSize goes on as a byte count, although the pointer is to float: an array of 32 floats is
  // passed as 128. The same number goes to toResult, so the message about a small buffer shows
  // what the host passed.
  return withRenderComponent("kyxAvatar2Render_GetSkinTransforms", entity, jointTransforms, "jointTransforms",
                             [&](const avatar::render::Component& component) {
                               return toResult(component.getSkinTransforms(renderStateId, jointTransforms, bufferSize,
                                                                           interleaveNormalMatrices),
                                               bufferSize);
                             });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Render_GetMorphTargetWeights(kyxAvatar2EntityId entity,
                                                                                  uint32_t renderStateId,
                                                                                  float* morphTargetWeights,
                                                                                  uint32_t bufferSize) {
  return withRenderComponent(
      "kyxAvatar2Render_GetMorphTargetWeights", entity, morphTargetWeights, "morphTargetWeights",
      [&](const avatar::render::Component& component) {
        // The size is in bytes here too, so room for 8 weights is passed as 32.
        return toResult(component.getMorphTargetWeights(renderStateId, morphTargetWeights, bufferSize), bufferSize);
      });
}
