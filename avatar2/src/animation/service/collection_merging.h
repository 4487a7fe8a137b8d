#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <typeindex>

namespace asset {
class ItemCollection;
}

namespace animation {

class AnimTableRegistry;

// The part of an item name after its last slash or backslash.
std::string_view itemFileName(std::string_view name);

// The target itself when it has every rig graph and skeleton encoding of the source
// (by exact name); otherwise a new collection "Copy of <target>" holding the target's
// items and the missing rig items of the source. The target is never changed.
// A new collection gets its animation table, so the clips it shares stay findable
// under its own asset id.
std::shared_ptr<const asset::ItemCollection> mergeRigItems(const std::shared_ptr<const asset::ItemCollection>& target,
                                                           const asset::ItemCollection& source,
                                                           AnimTableRegistry& tables);

// A copy of the target in which every item of the type whose file name matches an
// incoming item of that type is replaced by it; empty when nothing matched (logged).
// The copy gets its animation table like a merged collection.
std::shared_ptr<const asset::ItemCollection> updateMatchingItems(const asset::ItemCollection& target,
                                                                 const asset::ItemCollection& incoming,
                                                                 std::type_index type, std::int32_t entityId,
                                                                 AnimTableRegistry& tables);

}  // namespace animation
