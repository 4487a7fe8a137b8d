/*
 * Gives the two material parameter sets shared ownership of their materials: each non-null slot is
 * retained on construction and released, last slot first, on destruction.
 */
#include "messages/avatar_specification.h"

#include "assets/avatar_asset.h"
#include "materials/material_texture_ids.h"

namespace kyxavatar {
namespace {

template <class Array>
void retainAll(const Array& objects) {
  for (auto* object : objects)
    if (object != nullptr) object->retain();
}

template <class Array>
void releaseAllInReverse(const Array& objects) {
  for (auto object = objects.rbegin(); object != objects.rend(); ++object)
    if (*object != nullptr) (*object)->release();
}

}  // namespace

// References are counted per slot, so a material that fills three slots is retained three times
// here and released three times by the destructor.
AvatarMaterialV1Parameters::AvatarMaterialV1Parameters(const Materials& materials, const Fades& fades)
    : materials_(materials), fades_(fades) {
  retainAll(materials_);
}

AvatarMaterialV1Parameters::~AvatarMaterialV1Parameters() { releaseAllInReverse(materials_); }

AvatarMaterialV2Parameters::AvatarMaterialV2Parameters(const Materials& materials) : materials_(materials) {
  retainAll(materials_);
}

AvatarMaterialV2Parameters::~AvatarMaterialV2Parameters() { releaseAllInReverse(materials_); }

// Adds to ids without clearing it first, so a caller can gather the textures of several
// specifications in one set.
void AvatarMaterialV2Parameters::CollectReferencedTextures(std::set<std::uint64_t>& ids) const {
  for (const AvatarPBRMaterial* material : materials_)
    if (material != nullptr) CollectPBSMaterialTextureIds(material->data(), ids);
}

AvatarPBRMaterial* CopyPBRMaterial(const AvatarPBRMaterial& material) { return new AvatarPBRMaterial(material.data()); }

}  // namespace kyxavatar
