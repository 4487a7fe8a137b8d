#pragma once

#include <string>

#include "behavior/node_instance.h"

namespace avatar::behavior {

// The float animation tag "id" that the input pose carries, or "defaultValue".
class GetFloatAnimTagFromPoseNode : public NodeInstance {
 public:
  NodeInputLink inputPose;
  NodeOutputLink output;
  std::string id;
  float defaultValue = 0.0f;
};

}  // namespace avatar::behavior
