/*
 * Exposes the model component's filter values (LOD, manifestation, view, sub-mesh and quality) as
 * C exports. Two templates hold the shared work, and a member function pointer picks the accessor
 * at compile time. The macros stamp out one extern "C" function per accessor, so a call runs from
 * the export through readFilter or writeFilter into withEntity and on to the ModelComponent.
 */
#include "entities/model_component.h"
#include "entities/entity_api.h"

namespace {

using entities::ModelComponent;

// The getters answer BadParameter with the check text for a null output.
template <std::uint32_t (ModelComponent::*Read)() const>
kyxAvatar2Result readFilter(const char* exportName, const char* check, kyxAvatar2EntityId id, uint32_t* out) {
  // withEntity looks the id up before the lambda tests out, so an unknown id with a null output
  // answers InvalidEntity, not BadParameter.
  return entities::api::withEntity(exportName, id, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    if (out == nullptr) return avatarSystem::badParameter(exportName, check);
    *out = (entity.getComponent<ModelComponent>()->*Read)();
    return kyxAvatar2Result_Success;
  });
}

template <void (ModelComponent::*Write)(std::uint32_t)>
kyxAvatar2Result writeFilter(const char* exportName, kyxAvatar2EntityId id, uint32_t value) {
  // The value goes to the component as given; no range or availability check is made at this
  // level.
  return entities::api::withEntity(exportName, id, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    (entity.getComponent<ModelComponent>()->*Write)(value);
    return kyxAvatar2Result_Success;
  });
}

}  // namespace

// #exportName turns the symbol into the name used in messages, so the two can't drift apart.
#define KYXA_FILTER_GETTER(exportName, read, check)                                                 \
  extern "C" KYXAVATAR2_API kyxAvatar2Result exportName(kyxAvatar2EntityId id, uint32_t* out) {     \
    return readFilter<&ModelComponent::read>(#exportName, check, id, out);                          \
  }
#define KYXA_FILTER_SETTER(exportName, write)                                                       \
  extern "C" KYXAVATAR2_API kyxAvatar2Result exportName(kyxAvatar2EntityId id, uint32_t value) {    \
    return writeFilter<&ModelComponent::write>(#exportName, id, value);                             \
  }

// The available flags have getters only; the host can't write them through these exports.
KYXA_FILTER_GETTER(kyxAvatar2Entity_GetAvailableLodFlags, availableLodFlags, "lodFlags")
KYXA_FILTER_GETTER(kyxAvatar2Entity_GetLodFlags, lodFlags, "lodFlags")
KYXA_FILTER_SETTER(kyxAvatar2Entity_SetLodFlags, setLodFlags)
KYXA_FILTER_GETTER(kyxAvatar2Entity_GetAvailableManifestationFlags, availableManifestationFlags, "manifestationFlags")
KYXA_FILTER_GETTER(kyxAvatar2Entity_GetManifestationFlags, manifestationFlags, "manifestationFlags")
KYXA_FILTER_SETTER(kyxAvatar2Entity_SetManifestationFlags, setManifestationFlags)
KYXA_FILTER_GETTER(kyxAvatar2Entity_GetAvailableViewFlags, availableViewFlags, "viewFlags")
KYXA_FILTER_GETTER(kyxAvatar2Entity_GetViewFlags, viewFlags, "viewFlags")
KYXA_FILTER_SETTER(kyxAvatar2Entity_SetViewFlags, setViewFlags)
KYXA_FILTER_GETTER(kyxAvatar2Entity_GetSubMeshInclusionFlags, subMeshInclusionFlags, "subMeshInclusionFlags")
KYXA_FILTER_SETTER(kyxAvatar2Entity_SetSubMeshInclusionFlags, setSubMeshInclusionFlags)
KYXA_FILTER_GETTER(kyxAvatar2Entity_GetQuality, quality, "qualityLevel")
KYXA_FILTER_SETTER(kyxAvatar2Entity_SetQuality, setQuality)
