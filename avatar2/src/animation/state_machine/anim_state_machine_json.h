#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace asset {
class AnimStatMachineDefItem;
}

namespace animation {

struct AnimStateMachineDef;

// Reads a state-machine document; empty, after logging why, when the text does not
// parse or does not convert. The text needs no terminating zero.
std::unique_ptr<AnimStateMachineDef> loadAnimStateMachineJson(const char* text, std::size_t length);

// The state-machine item of a document under the given name and asset id; empty when
// the document gives no definition.
std::shared_ptr<asset::AnimStatMachineDefItem> parseAnimStateMachineDef(const char* text, std::size_t length,
                                                                        std::string_view name, std::uint32_t assetId);

}  // namespace animation
