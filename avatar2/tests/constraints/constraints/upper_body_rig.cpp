/*
 * Supplies the skeleton and the data files shared by the constraint tests. The skeleton is given
 * as parallel arrays of names, parents and local rest transforms, which must stay in step.
 */
#include "upper_body_rig.h"

#include <fstream>
#include <sstream>
#include <vector>
#include "built_paths.h"

namespace constraint_fixtures {

std::shared_ptr<animation::Hierarchy> makeUpperBodyHierarchy() {
  const auto at = [](float x, float y, float z) {
    math::Transform transform;
    transform.translation = glm::vec4(x, y, z, 1.0f);
    return transform;
  };
  std::vector<std::string> names = {"Hips",          "Spine",         "Neck",          "Head",
                                    "LeftShoulder",  "LeftUpperArm",  "LeftLowerArm",  "LeftHand",
                                    "RightShoulder", "RightUpperArm", "RightLowerArm", "RightHand"};
  // Entries are indices into names, with -1 for the root and parents ahead of their children. Both
  // shoulders hang from the neck, index 2.
  std::vector<std::int32_t> parents = {-1, 0, 1, 2, 2, 4, 5, 6, 2, 8, 9, 10};
  // Offsets are relative to the parent: the left hand ends up at x = 0.15 + 0.1 + 0.3 + 0.3 = 0.85
  // and y = 1 + 0.3 + 0.3 = 1.6.
  std::vector<math::Transform> rest = {at(0, 1, 0),      at(0, 0.3f, 0),  at(0, 0.3f, 0),  at(0, 0.15f, 0),
                                       at(0.15f, 0, 0),  at(0.1f, 0, 0),  at(0.3f, 0, 0),  at(0.3f, 0, 0),
                                       at(-0.15f, 0, 0), at(-0.1f, 0, 0), at(-0.3f, 0, 0), at(-0.3f, 0, 0)};
  return animation::Hierarchy::create("UpperBody", 1, std::move(names), {}, std::move(parents), std::move(rest),
                                      animation::PoseSpace::Local);
}

std::string readDataFile(std::string_view name) {
  // A file that cannot be opened gives an empty string and no error here.
  std::ifstream file(std::string(testkit::builtPath(KYX_CONSTRAINT_DATA_DIR)) + "/" + std::string(name), std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace constraint_fixtures
