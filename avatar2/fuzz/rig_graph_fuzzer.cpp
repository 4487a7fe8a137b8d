// Rig graphs (".riggraph" JSON) as the rig resolver takes them: the text read into a
// behaviour definition, then compiled by createRigGraphRetargeter for the runtime rig
// onto the default avatar (with the default reproportion pose) and for a small chain
// onto itself, and each compiled retargeter run once over its source's rest pose.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/serialization/serialization.h"
#include "animation_packages.h"
#include "behavior/behavior_def.h"
#include "logger/logger.h"
#include "rig_fixtures.h"
#include "rig_graph_json.h"
#include "rig_skeleton.h"
#include "rtrig_package.h"
#include "rig/rig_graph_retargeter.h"
#include "assets/animation_items.h"
#include "assets/rig_items_parser.h"

namespace {

struct RigPair {
  std::shared_ptr<const animation::Hierarchy> source;
  std::shared_ptr<const animation::Hierarchy> target;
  std::shared_ptr<const animation::Pose> offset;
  bool verbose;
};

// Made once: the rig types registered, the messages formatted but dropped, the pairs.
struct Setup {
  Setup() {
    logger::start();
    logger::setSink([](logger::Level, const char*, const char*, std::int32_t) {});
    logger::setThreshold(logger::Level::Verbose);
    rig_test::registerRigTypes();
    const Skeleton avatar = defaultAvatarSkeleton();
    const auto hierarchy = hierarchyAsset(avatar);
    const std::shared_ptr<const animation::Hierarchy> avatarHierarchy =
        animation::deserializeHierarchy(hierarchy.data(), static_cast<std::int32_t>(hierarchy.size()));
    const auto clip = reproportionClipAsset(runtimeRigSkeleton(), avatar);
    const auto reproportion =
        asset::makeReproportionItem(clip.data(), static_cast<std::uint32_t>(clip.size()), "runtime_rig_to_avatar", 1);
    pairs[0] = {animation::getRtRigHierarchy(), avatarHierarchy, reproportion->pose(), false};
    const std::shared_ptr<const animation::Hierarchy> chain = rig_test::chainRig();
    pairs[1] = {chain, chain, nullptr, true};
  }
  RigPair pairs[2];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Setup setup;
  const auto definition =
      avatar::behavior::buildBehaviorDefFromJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (definition == nullptr) return 0;
  for (const RigPair& pair : setup.pairs) {
    const auto retargeter =
        runtime_rig::createRigGraphRetargeter(definition, *pair.source, *pair.target, pair.offset, pair.verbose);
    if (retargeter == nullptr) continue;
    animation::Pose source(pair.source);
    source.copyFrom(*pair.source->defaultPose);
    animation::Pose target(pair.target);
    retargeter->retarget(source, target);
  }
  return 0;
}
