#include "pose_priors.h"

#include "body_model.h"
#include "body_poses.h"

#include <string>

namespace body_models {
namespace {

// Spread of each parameter about a component's mean, by name.
float spread(const std::string& name, bool bentLegs) {
  auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
  if (has("leg_rz") && !has("upleg")) return bentLegs ? 0.12f : 0.06f;
  if (has("upleg")) return 0.15f;
  if (has("talocrural")) return 0.2f;
  if (has("arm_rz") && !has("forearm")) return 0.14f;
  if (has("arm_ry")) return 0.2f;
  if (has("arm_rx") || has("wrist")) return 0.35f;
  if (has("forearm")) return 0.3f;
  if (has("shoulder") || has("scap")) return 0.12f;
  if (has("head_twist")) return 0.45f;
  if (has("head") || has("neck")) return 0.3f;
  if (has("root")) return 0.15f;
  return 0.1f;  // spine
}

template <typename T>
void append(std::vector<uint8_t>& out, const T& value) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

// The pose parameters of the cobalt model: neither root translation, heading nor scale.
std::vector<std::string> priorNames(bool withRootTilt) {
  std::vector<std::string> names;
  for (const std::string& name : parameterNames(Model::Cobalt)) {
    if (name.rfind("scale_", 0) == 0 || name.rfind("root_t", 0) == 0 || name == "root_rx") continue;
    if (!withRootTilt && name.rfind("root_", 0) == 0) continue;
    names.push_back(name);
  }
  return names;
}

struct Component {
  PoseValues mean;
  bool bentLegs;
};

std::vector<uint8_t> writePrior(const std::vector<std::string>& names, const std::vector<Component>& components) {
  std::vector<uint8_t> out;
  const size_t d = names.size();
  append(out, static_cast<uint64_t>(d));
  append(out, static_cast<uint64_t>(components.size()));
  for (const std::string& name : names) {
    append(out, static_cast<uint64_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
  }
  for (size_t k = 0; k < components.size(); ++k) append(out, 0.0f);
  for (const Component& c : components)
    for (size_t col = 0; col < d; ++col)
      for (size_t row = 0; row < d; ++row) {
        const float s = spread(names[row], c.bentLegs);
        append(out, row == col ? 1.0f / (s * s) : 0.0f);
      }
  for (size_t dim = 0; dim < d; ++dim)
    for (const Component& c : components) {
      auto found = c.mean.find(names[dim]);
      append(out, found == c.mean.end() ? 0.0f : found->second);
    }
  return out;
}

Component component(const std::string& pose, bool bentLegs) { return {plausiblePose(pose), bentLegs}; }
Component between(const std::string& a, const std::string& b, bool bentLegs) {
  return {blendPoses(plausiblePose(a), plausiblePose(b), 0.5f), bentLegs};
}

}  // namespace

std::vector<uint8_t> writeMainPosePrior() {
  return writePrior(priorNames(false),
                    {component("stand", false), component("tpose", false), component("reach_forward", false),
                     component("reach_up", false), component("crouch", true), component("sit", true),
                     between("stand", "reach_forward", false), between("stand", "reach_up", false),
                     between("stand", "crouch", true), between("stand", "sit", true)});
}

std::vector<uint8_t> writeCompactPosePrior() {
  return writePrior(priorNames(true), {component("stand", false), component("sit", true),
                                       component("reach_forward", false), component("reach_up", false),
                                       component("tpose", false)});
}

}  // namespace body_models
