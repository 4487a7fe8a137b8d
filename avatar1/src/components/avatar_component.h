#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "kyxAvatar.h"
#include "render/render_part.h"

namespace kyxavatar {

class AvatarMaterial;
class AvatarPBRMaterial;

using AssetIdSet = std::set<std::uint64_t>;

// One piece of an avatar: the render parts it owns and the record the host reads.
class AvatarComponent {
 public:
  explicit AvatarComponent(const char* name);
  AvatarComponent(const AvatarComponent&) = delete;
  AvatarComponent& operator=(const AvatarComponent&) = delete;
  virtual ~AvatarComponent();

  virtual void setActive(bool on) = 0;
  // Only the body acts on these.
  virtual void swapRenderPart(std::int32_t, std::uint64_t, const AvatarMaterialData&) {}
  virtual void swapRenderPartV2(std::int32_t, std::uint64_t, const AvatarPBSMaterialData&) {}
  virtual void setMaterialV2(std::uint32_t, const AvatarPBSMaterialData&) {}
  virtual void removeRenderPart(std::uint32_t) {}

  const AvatarComponentRecord& record() const { return record_; }
  AvatarComponentRecord& record() { return record_; }
  const std::vector<AvatarRenderPart*>& renderParts() const { return parts_; }

 protected:
  // Takes ownership; answers the part.
  template <class Part>
  Part* appendRenderPart(std::unique_ptr<Part> part) {
    Part* raw = part.release();
    parts_.push_back(raw);
    syncRecord();
    return raw;
  }
  // Removes the part from the list and destroys it.
  void destroyRenderPart(AvatarRenderPart* part);

 private:
  void syncRecord();

  AvatarComponentRecord record_;
  std::vector<AvatarRenderPart*> parts_;
};

// Material records of a specification's materials; a zeroed record for a missing one.
AvatarMaterialData materialData(const AvatarMaterial* material);
AvatarPBSMaterialData pbsMaterialData(const AvatarPBRMaterial* material);
// Adds the id unless it is 0.
void addId(AssetIdSet& ids, std::uint64_t id);

}  // namespace kyxavatar
