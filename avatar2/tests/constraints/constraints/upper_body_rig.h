#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "animation/hierarchy.h"

namespace constraint_fixtures {

// An upper body: Hips, Spine, Neck, Head and two arms of shoulder, upper arm, lower
// arm and hand, in the character space of the "upper_body.constraints" bodies.
std::shared_ptr<animation::Hierarchy> makeUpperBodyHierarchy();

// The text of a file under the test data directory.
std::string readDataFile(std::string_view name);

}  // namespace constraint_fixtures
