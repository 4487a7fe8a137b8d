#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "assets/animation_items.h"

namespace asset {

// A tag document's tagged clip: float tags ("float" or "double") as tag ids and values,
// sample-major. Null after "Json validation error: %s" for a document that breaks its
// schema or lacks what the builder reads.
std::shared_ptr<AnimationTaggedClipItem> parseAnimationTaggedClip(const std::uint8_t* data, std::size_t size,
                                                                  std::string_view name, std::uint32_t assetId);

}  // namespace asset
