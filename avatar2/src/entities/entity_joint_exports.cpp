/*
 * Maps joint types to node ids of an entity's model by joining two tables on the joint's name. The
 * hierarchy turns a type into a joint index and that into a name; the model's merged names turn
 * the name into a position, and the position gives the node id. The export first makes sure both
 * tables exist, then resolves the array entry by entry.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "animation/hierarchy.h"
#include "logger/logger.h"
#include "animation/service/assets_component.h"
#include "assets/animation_items.h"
#include "entities/model_component.h"
#include "entities/entity_api.h"

namespace {

constexpr std::int32_t kJointTypeCount = 64;

// The node id whose merged name is the hierarchy's name of joint type t, or 0.
std::int32_t nodeForJointType(entities::ModelComponent& model, const std::vector<std::string>& names,
                              const animation::Hierarchy& hierarchy, std::int32_t type) {
  // Types 0 to 63 pass; -1 or 64 gives 0 without a message.
  if (type < 0 || type >= kJointTypeCount) return 0;
  const std::int32_t joint = hierarchy.indexer.getRetargetJointIndex(type);
  if (joint < 0 || static_cast<std::uint64_t>(joint) >= hierarchy.getJointCount()) return 0;
  const std::string& jointName = hierarchy.indexer.jointNames[static_cast<std::size_t>(joint)];
  const auto found = std::find(names.begin(), names.end(), jointName);
  // The joint is in the hierarchy but not in the model, the one miss that is logged.
  if (found == names.end()) {
    KYX_ENTITY_LOG(logger::Level::Warn, "Unable to find nodeId for jointType %d (%.*s)", type,
            static_cast<int>(jointName.size()), jointName.data());
    return 0;
  }
  // The position in names doubles as the index for nodeIdAt: a match at names[5] asks for
  // nodeIdAt(5), so both must keep the same order.
  return model.nodeIdAt(found - names.begin());
}

}  // namespace

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_QueryJointTypeNodes(kyxAvatar2EntityId id,
                                                                                const int32_t* jointTypes,
                                                                                uint32_t jointTypeCount,
                                                                                int32_t* nodeIds) {
  static constexpr const char* kName = "kyxAvatar2Entity_QueryJointTypeNodes";
  return entities::api::withEntity(kName, id, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, jointTypes);
    KYXA_REQUIRE(kName, jointTypeCount);
    KYXA_REQUIRE(kName, nodeIds);
    auto& model = *entity.getComponent<entities::ModelComponent>();
    if (!model.hasNodes()) return entities::api::noNodes();
    const auto* assets = entity.getComponent<animation::AssetsComponent>();
    const auto& item = assets != nullptr ? assets->hierarchyItem() : nullptr;
    const animation::Hierarchy* hierarchy = item != nullptr ? item->hierarchy().get() : nullptr;
    if (hierarchy == nullptr) {
      KYX_ENTITY_LOG(logger::Level::Warn, "Entity model has no render hierarchy");
      return kyxAvatar2Result_NotFound;
    }
    const std::vector<std::string>& names = model.mergedNames();
    // An unresolved type writes 0 and the loop goes on, so Success doesn't mean that each type was
    // found.
    for (uint32_t i = 0; i < jointTypeCount; ++i)
      nodeIds[i] = nodeForJointType(model, names, *hierarchy, jointTypes[i]);
    return kyxAvatar2Result_Success;
  });
}
