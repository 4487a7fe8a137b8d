/*
 * Parses an animation state machine definition from JSON and answers it as the only item of a new
 * collection. The definition takes its name from the URI and its id from the id source. If the
 * JSON parser gives no item, no collection is made.
 */
#include "loading/parsers/asset_parser_anim_state_machine.h"

#include <array>

#include "animation/state_machine/anim_state_machine_json.h"
#include "assets/animation_items.h"
#include "assets/item_collection.h"

namespace loading::parsers {

namespace {

constexpr std::array<std::string_view, 1> kExtensions = {".animstatemachine"};

// The text between the last "/" and the last "."; empty without both in that order.
std::string_view definitionName(std::string_view uri) {
  // For "rigs/walk.animstatemachine" the slash is at 4 and the dot at 9, so the 4 characters from
  // 5 on give "walk". Without a slash, "walk.animstatemachine" gives an empty name.
  const std::size_t slash = uri.rfind('/');
  const std::size_t dot = uri.rfind('.');
  if (slash == std::string_view::npos || dot == std::string_view::npos || dot < slash) return {};
  return uri.substr(slash + 1, dot - slash - 1);
}

}  // namespace

NameList AssetParserAnimStateMachine::extensions() const { return kExtensions; }

std::shared_ptr<asset::ItemCollection> AssetParserAnimStateMachine::parse(std::string_view uri,
                                                                          const std::uint8_t* data, std::size_t size,
                                                                          const LoadInfo&) const {
  const std::uint32_t id = idSource().nextAssetId();
  auto item = animation::parseAnimStateMachineDef(reinterpret_cast<const char*>(data), size, definitionName(uri), id);
  if (!item) return {};
  auto collection = std::make_shared<asset::ItemCollection>(&idSource());
  collection->getOrCreateContainer(typeid(asset::AnimStatMachineDefItem));
  collection->addTypedItem(item);
  return collection;
}

}  // namespace loading::parsers
