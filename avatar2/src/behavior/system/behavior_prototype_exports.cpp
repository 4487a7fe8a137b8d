/*
 * Exposes C entry points that register and unregister an app's pose callbacks and hierarchies by
 * name, and that list the behaviours loaded for an entity. The registering half turns the name
 * into a string id and hands it to the animation registries, whose answer becomes a result code;
 * it takes no entity. The listing half works on the entity's component, handed to it by
 * withComponent. A caller reads the list in two steps: ask for the size, then pass an array of
 * exactly that many pointers.
 */
#include <vector>

#include "animation/app_registries.h"
#include "behavior/system/behavior_entry.h"
#include "behavior/string_ids.h"

namespace {

using avatarSystem::Frame;
using avatarSystem::runEntry;
using avatar::behavior::system::BehaviorComponent;
using avatar::behavior::system::api::viewOf;
using avatar::behavior::system::api::withComponent;

StringTable::Id idOf(const kyxAvatar2StringView& name) { return avatar::behavior::getStringId(viewOf(name)); }

// The unregistering entry points: NotFound when nothing was registered under the name.
kyxAvatar2Result unregisterByName(const char* exportName, kyxAvatar2StringView name,
                                  bool (*unregister)(StringTable::Id)) {
  // Both name checks come before idOf, so a null or empty name is not turned into an id. The
  // registry is chosen by the function pointer, which lets both kinds of name share these checks.
  return runEntry(exportName, Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(exportName, name.data != nullptr);
    KYXA_REQUIRE(exportName, name.size > 0);
    return unregister(idOf(name)) ? kyxAvatar2Result_Success : kyxAvatar2Result_NotFound;
  });
}

}  // namespace

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Prototype_Behavior_RegisterPoseNodeFunc(
    kyxAvatar2StringView name, kyxAvatar2AppPoseFunc callback, void* userData) {
  static constexpr const char* kName = "kyxAvatar2Prototype_Behavior_RegisterPoseNodeFunc";
  return runEntry(kName, Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, name.data != nullptr);
    KYXA_REQUIRE(kName, name.size > 0);
    KYXA_REQUIRE(kName, callback != nullptr);
    // A false answer from the registry is reported as AlreadyExists. userData is passed on
    // unchecked, so null is accepted here, unlike a null callback.
    return animation::registerAppPoseFunction(idOf(name), callback, userData) ? kyxAvatar2Result_Success
                                                                              : kyxAvatar2Result_AlreadyExists;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Prototype_Behavior_UnregisterPoseNode(kyxAvatar2StringView name) {
  return unregisterByName("kyxAvatar2Prototype_Behavior_UnregisterPoseNode", name,
                          animation::unregisterAppPoseFunction);
}

extern "C" KYXAVATAR2_API kyxAvatar2Result
kyxAvatar2Prototype_Behavior_RegisterHierarchy(kyxAvatar2StringView name, const kyxAvatar2AppHierarchy* hierarchy) {
  static constexpr const char* kName = "kyxAvatar2Prototype_Behavior_RegisterHierarchy";
  return runEntry(kName, Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, name.data != nullptr);
    KYXA_REQUIRE(kName, name.size > 0);
    KYXA_REQUIRE(kName, hierarchy != nullptr);
    // Refused is the one listed case that does not return: it breaks out to the bad-parameter
    // result below, so the caller can tell a hierarchy that was turned down from a name clash.
    switch (animation::registerAppHierarchy(idOf(name), *hierarchy)) {
      case animation::AppHierarchyRegistration::Registered:
        return kyxAvatar2Result_Success;
      case animation::AppHierarchyRegistration::NameTaken:
        return kyxAvatar2Result_AlreadyExists;
      case animation::AppHierarchyRegistration::Refused:
        break;
    }
    return avatarSystem::badParameter(kName, "a hierarchy the description makes");
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Prototype_Behavior_UnregisterHierarchy(kyxAvatar2StringView name) {
  return unregisterByName("kyxAvatar2Prototype_Behavior_UnregisterHierarchy", name, animation::unregisterAppHierarchy);
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Prototype_Behavior_GetBehaviorsListSize(kyxAvatar2EntityId entity,
                                                                                             uint32_t* size) {
  static constexpr const char* kName = "kyxAvatar2Prototype_Behavior_GetBehaviorsListSize";
  return withComponent(kName, entity, kyxAvatar2Result_Unsupported,
                       [&](BehaviorComponent& component) -> kyxAvatar2Result {
                         KYXA_REQUIRE(kName, size != nullptr);
                         *size = static_cast<uint32_t>(component.loadedBehaviorItems().size());
                         return kyxAvatar2Result_Success;
                       });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Prototype_Behavior_GetBehaviorsList(kyxAvatar2EntityId entity,
                                                                                         uint32_t count,
                                                                                         const char** names) {
  static constexpr const char* kName = "kyxAvatar2Prototype_Behavior_GetBehaviorsList";
  return withComponent(kName, entity, kyxAvatar2Result_Unsupported,
                       [&](BehaviorComponent& component) -> kyxAvatar2Result {
                         // The list is fetched anew, so a size read earlier no longer fits if
                         // items were loaded or unloaded in between.
                         const auto items = component.loadedBehaviorItems();
                         // The count must match exactly, not just be large enough: with 3 items,
                         // both 2 and 4 return BufferTooSmall and names stays untouched.
                         if (count != items.size()) return kyxAvatar2Result_BufferTooSmall;
                         // Here count equals the number of items, so a null array passes only when
                         // there is nothing to write.
                         KYXA_REQUIRE(kName, names != nullptr || count == 0);
                         std::size_t next = 0;
                         // Stores pointers without copying characters, so the caller must not free
                         // them. next stops at count, which keeps the writes inside the array.
                         for (const auto& [assetId, item] : items) names[next++] = item->name().c_str();
                         return kyxAvatar2Result_Success;
                       });
}
