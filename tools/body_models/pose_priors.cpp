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
  if (has("arm_ry") || (has("arm_rz") && !has("forearm"))) return 0.2f;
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

// A component: a mean with independent spreads about it, optionally stretched
// along one direction (a motion between two poses), whose covariance is then
// diag(spread^2) + along along^T.
struct Component {
  PoseValues mean;
  bool bentLegs;
  PoseValues along;
};

float valueOf(const PoseValues& values, const std::string& name) {
  auto found = values.find(name);
  return found == values.end() ? 0.0f : found->second;
}

// The inverse covariance, column-major; the stretch is folded in with the
// Sherman-Morrison formula.
std::vector<float> inverseCovariance(const std::vector<std::string>& names, const Component& c) {
  const size_t d = names.size();
  std::vector<float> precision(d * d, 0.0f);
  std::vector<double> scaled(d);  // diag(spread^-2) along
  double stretch = 1.0;           // 1 + along^T diag(spread^-2) along
  for (size_t i = 0; i < d; ++i) {
    const double s = spread(names[i], c.bentLegs);
    precision[i * d + i] = static_cast<float>(1.0 / (s * s));
    scaled[i] = valueOf(c.along, names[i]) / (s * s);
    stretch += scaled[i] * valueOf(c.along, names[i]);
  }
  for (size_t col = 0; col < d; ++col)
    for (size_t row = 0; row < d; ++row) precision[col * d + row] -= static_cast<float>(scaled[row] * scaled[col] / stretch);
  return precision;
}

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
    for (float value : inverseCovariance(names, c)) append(out, value);
  for (size_t dim = 0; dim < d; ++dim)
    for (const Component& c : components) append(out, valueOf(c.mean, names[dim]));
  return out;
}

Component component(const std::string& pose, bool bentLegs) { return {plausiblePose(pose), bentLegs, {}}; }

bool isLeg(const std::string& name) {
  return name.find("leg") != std::string::npos || name.find("talocrural") != std::string::npos;
}

// Halfway between two poses, its upper body stretched so that the whole way from
// one to the other stays likely. The legs keep their spreads: a stretch there would
// reach on past standing into knees bent backwards.
Component motion(const std::string& from, const std::string& to, bool bentLegs) {
  const PoseValues& a = plausiblePose(from);
  const PoseValues& b = plausiblePose(to);
  const PoseValues halfWay = blendPoses(a, b, 0.5f);
  PoseValues along;
  for (const auto& [name, value] : halfWay)
    if (!isLeg(name)) along[name] = 0.5f * (valueOf(b, name) - valueOf(a, name));
  return {halfWay, bentLegs, along};
}

}  // namespace

std::vector<uint8_t> writeMainPosePrior() {
  return writePrior(priorNames(false),
                    {component("stand", false), component("tpose", false), component("reach_forward", false),
                     component("reach_up", false), component("reach_side", false), component("crouch", true),
                     component("sit", true), motion("stand", "reach_forward", false), motion("stand", "reach_up", false),
                     motion("stand", "crouch", true), motion("stand", "sit", true)});
}

std::vector<uint8_t> writeCompactPosePrior() {
  return writePrior(priorNames(true), {component("stand", false), component("sit", true),
                                       motion("stand", "reach_forward", false), motion("stand", "reach_up", false),
                                       component("tpose", false), component("reach_side", false),
                                       motion("stand", "crouch", true)});
}

}  // namespace body_models
