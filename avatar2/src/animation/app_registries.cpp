/*
 * Keeps two process-wide tables keyed by string id: host pose callbacks and shared hierarchy
 * bindings. A host's description is checked, copied into a Hierarchy, wrapped in a binding and
 * stored; ready-made bindings enter the same table, so both compete for names. The first
 * registration of a name holds until it is unregistered. Nothing here locks, so calls must not
 * overlap.
 */
#include "animation/app_registries.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "animation/hierarchy.h"
#include "behavior/string_ids.h"
#include "logger/logger.h"
#include "core/memory/allocator.h"
#include "core/profiling/source_log.h"
#include "behavior/nodes/avatar/hierarchy_app_binding.h"

namespace animation {
namespace {

using avatar::behavior::HierarchyAppBinding;

struct Registries {
  std::unordered_map<StringTable::Id, AppPoseFunction, avatar::behavior::IdHash> poseFunctions;
  std::unordered_map<StringTable::Id, std::shared_ptr<HierarchyAppBinding>, avatar::behavior::IdHash> hierarchies;
};

// The tables live as long as the process, whatever the host left registered, so what
// they hold stays out of the leak check.
Registries& registries() {
  // Built on first use and never deleted, so the references handed out stay valid even while other
  // statics are destroyed at exit.
  static Registries* held = [] {
    mem::UntrackedScope untracked;
    return new Registries();
  }();
  return *held;
}

// A null array passes when the count is zero; otherwise the array and each of its texts must be
// present.
bool textsPresent(const char* const* texts, std::uint32_t count) {
  if (count == 0) return true;
  if (texts == nullptr) return false;
  for (std::uint32_t i = 0; i < count; ++i)
    if (texts[i] == nullptr) return false;
  return true;
}

// The description's rest transforms are taken as they are (no client-axes conversion);
// its rest-pose space, counts, flags and floats are not read.
std::shared_ptr<Hierarchy> buildHierarchy(std::string_view name, const kyxAvatar2AppHierarchy& description) {
  const std::uint32_t joints = description.jointCount;
  const kyxAvatar2AppPose& rest = description.restPose;
  // These checks must come before the copies below, since building a std::string from a null
  // pointer is undefined. With zero joints, null parents and rest joints are accepted.
  if (!textsPresent(description.jointNames, joints) || !textsPresent(description.floatNames, description.floatCount) ||
      (joints > 0 && (description.parents == nullptr || rest.joints == nullptr)))
    return nullptr;
  // Names, parents and transforms are all copied, so the result does not point into the
  // description's arrays.
  std::vector<std::string> jointNames(description.jointNames, description.jointNames + joints);
  std::vector<std::string> floatNames(description.floatNames, description.floatNames + description.floatCount);
  std::vector<std::int32_t> parents(description.parents, description.parents + joints);
  std::vector<math::Transform> transforms(joints);
  for (std::uint32_t j = 0; j < joints; ++j) {
    const kyxAvatar2Transform& from = rest.joints[j];
    transforms[j].translation = glm::vec4(from.position.x, from.position.y, from.position.z, 1.0f);
    // The glm::quat constructor takes w first, unlike the x, y, z, w order of most layouts.
    transforms[j].rotation = glm::quat(from.orientation.w, from.orientation.x, from.orientation.y, from.orientation.z);
    transforms[j].scale = glm::vec4(from.scale.x, from.scale.y, from.scale.z, 1.0f);
  }
  return Hierarchy::create(std::string(name), 0, std::move(jointNames), std::move(floatNames), std::move(parents),
                           std::move(transforms), PoseSpace::Local);
}

}  // namespace

bool registerAppPoseFunction(StringTable::Id name, kyxAvatar2AppPoseFunc callback, void* userData) {
  mem::UntrackedScope untracked;
  // try_emplace leaves an existing entry alone, so a second registration returns false and the
  // first callback and user data stay.
  return registries().poseFunctions.try_emplace(name, AppPoseFunction{callback, userData}).second;
}

bool unregisterAppPoseFunction(StringTable::Id name) { return registries().poseFunctions.erase(name) > 0; }

std::optional<AppPoseFunction> findAppPoseFunction(StringTable::Id name) {
  const auto found = registries().poseFunctions.find(name);
  if (found == registries().poseFunctions.end()) return std::nullopt;
  // Returned by value, so the result outlives a later unregistration; what userData points to
  // remains the host's concern.
  return found->second;
}

AppHierarchyRegistration registerAppHierarchy(StringTable::Id name, const kyxAvatar2AppHierarchy& description) {
  Registries& held = registries();
  // Tested before anything is built, so a taken name is reported as NameTaken even when the
  // description is unusable.
  if (held.hierarchies.contains(name)) return AppHierarchyRegistration::NameTaken;
  const std::string_view text = avatar::behavior::stringOf(name);
  // Opened before the build, so the hierarchy, its binding and the table entry are all allocated
  // inside the scope.
  mem::UntrackedScope untracked;
  std::shared_ptr<Hierarchy> hierarchy = buildHierarchy(text, description);
  if (hierarchy == nullptr) {
    // The text is a string_view and need not end in a null, hence the explicit length.
    KYX_LOG_AS(logger::Level::Critical, "AppRegistries",
        "Failed to create app hierarchy %.*s", static_cast<int>(text.size()), text.data());
    return AppHierarchyRegistration::Refused;
  }
  held.hierarchies.emplace(name, avatar::behavior::makeHierarchyAppBinding(std::move(hierarchy)));
  return AppHierarchyRegistration::Registered;
}

// Drops only the table's reference; a binding that others still share lives on until they let go.
bool unregisterAppHierarchy(StringTable::Id name) { return registries().hierarchies.erase(name) > 0; }

std::shared_ptr<HierarchyAppBinding> findAppHierarchyBinding(StringTable::Id name) {
  const auto found = registries().hierarchies.find(name);
  return found != registries().hierarchies.end() ? found->second : nullptr;
}

bool registerAppHierarchyBinding(StringTable::Id name, std::shared_ptr<HierarchyAppBinding> binding) {
  mem::UntrackedScope untracked;
  return registries().hierarchies.try_emplace(name, std::move(binding)).second;
}

}  // namespace animation
