#include <string_view>

#include "animation/hierarchy.h"
#include "assets/morph_target_buffer_item.h"
#include "entities/render/render.h"

namespace avatar::render {
namespace {

constexpr std::string_view kChannelPrefix = "anim_";
// Morph target names are short; a longer one is left without a channel.
constexpr std::size_t kMaxTargetName = 1024;

// The channel name of a morph target: its name from the last "anim_" on, or all of it.
std::string_view channelKey(std::string_view targetName) {
  const std::size_t at = targetName.rfind(kChannelPrefix);
  return at == std::string_view::npos ? targetName : targetName.substr(at);
}

}  // namespace

MorphChannelMap Render::buildMorphChannelMap(const ::asset::MorphTargetBufferItem& buffer,
                                             const animation::Hierarchy* skeleton) {
  MorphChannelMap map;
  if (skeleton == nullptr) return map;
  char name[kMaxTargetName];
  for (std::uint32_t t = 0; t < buffer.targetCount(); ++t) {
    if (!buffer.getMorphTargetName(t, sizeof name, name).isOk()) continue;
    const std::int32_t channel = skeleton->findFloatIndex(channelKey(name));
    if (channel >= 0) map.push_back({static_cast<std::int32_t>(t), channel});
  }
  return map;
}

}  // namespace avatar::render
