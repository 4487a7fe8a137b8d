#pragma once

#include <memory>
#include <optional>

#include "kyxAvatar2/kyxAvatar2_Behavior.h"
#include "core/names/string_table.h"

namespace avatar::behavior {
struct HierarchyAppBinding;
}

namespace animation {

// What registering a host hierarchy came to.
enum class AppHierarchyRegistration { Registered, NameTaken, Refused };

// A host pose callback with its user data.
struct AppPoseFunction {
  kyxAvatar2AppPoseFunc callback = nullptr;
  void* userData = nullptr;
};

// The host's pose callbacks and hierarchy bindings by the behaviour library's id of their
// name, process-wide, for "appPose" nodes to find. Main thread; no locks.
bool registerAppPoseFunction(StringTable::Id name, kyxAvatar2AppPoseFunc callback, void* userData);
bool unregisterAppPoseFunction(StringTable::Id name);
std::optional<AppPoseFunction> findAppPoseFunction(StringTable::Id name);
// Builds a hierarchy and its binding from the description; Refused (after logging) when
// it makes none: null texts or arrays where a count is positive, or parents out of order.
AppHierarchyRegistration registerAppHierarchy(StringTable::Id name, const kyxAvatar2AppHierarchy& description);
bool unregisterAppHierarchy(StringTable::Id name);
std::shared_ptr<avatar::behavior::HierarchyAppBinding> findAppHierarchyBinding(StringTable::Id name);
// Enters a binding made by a node; false, leaving the entry, when the name is taken.
bool registerAppHierarchyBinding(StringTable::Id name, std::shared_ptr<avatar::behavior::HierarchyAppBinding> binding);

}  // namespace animation
