#pragma once

#include <memory>

#include "kyxAvatar2/kyxAvatar2_Behavior.h"
#include "string_table/string_table.h"

namespace animation {

class Hierarchy;

// What registering a host hierarchy came to.
enum class AppHierarchyRegistration { Registered, NameTaken, Refused };

// The host's pose callbacks and hierarchies by the behaviour library's id of their name,
// process-wide, for "appPose" nodes to find. Main thread.
bool registerAppPoseFunction(StringTable::Id name, kyxAvatar2AppPoseFunc callback, void* userData);
bool unregisterAppPoseFunction(StringTable::Id name);
// Builds a hierarchy from the description; Refused (after logging) when it makes none.
AppHierarchyRegistration registerAppHierarchy(StringTable::Id name, const kyxAvatar2AppHierarchy& description);
bool unregisterAppHierarchy(StringTable::Id name);
std::shared_ptr<const Hierarchy> findAppHierarchy(StringTable::Id name);

}  // namespace animation
