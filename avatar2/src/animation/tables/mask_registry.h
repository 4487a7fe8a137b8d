#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace animation {

class Hierarchy;
struct HierarchyMask;

struct MaskDefinition {
  std::string name;
  std::vector<std::string> jointNames;
  std::vector<std::string> floatNames;

  bool operator==(const MaskDefinition&) const = default;
};

// Named mask definitions, built into a mask for any hierarchy on request. The last
// definition registered under a name wins.
class MaskRegistry {
 public:
  void registerMask(MaskDefinition definition);
  // A new mask on every call; empty for an unknown name.
  std::shared_ptr<HierarchyMask> getMask(const std::shared_ptr<const Hierarchy>& hierarchy, const std::string& name) const;

 private:
  std::unordered_map<std::string, MaskDefinition> masks_;
};

}  // namespace animation
